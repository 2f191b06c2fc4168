// The taxi meter: the GUI app, or with --headless the scripted driver.
#include <QGuiApplication>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "app/app_icon.h"
#include "app/driver.h"
#include "app/fonts.h"
#include "app/frame_driver.h"
#include "app/options.h"
#include "app/runtime.h"
#include "platform/log.h"
#include "platform/audio.h"

namespace {
// Until the window system is reached, Qt's own lines about the platform plugin are held back: without a
// display they end in an abort that advises reinstalling, which tells a person nothing. One line saying
// what to do replaces them; once the platform is up, whatever was held goes out as usual.
struct HeldMessage {
    QtMsgType type;
    QString category, text;
};
std::vector<HeldMessage> held_messages;
QtMessageHandler qt_handler = nullptr;

void before_platform(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        std::cerr << "taximeter: no display to open the window on";
        if (const char* d = std::getenv("DISPLAY"); d && *d) std::cerr << " (cannot reach DISPLAY " << d << ")";
        else std::cerr << " (DISPLAY is not set)";
        std::cerr << ": start it on a desktop or phone session, or run it with --headless (see --help)\n";
        std::_Exit(1);
    }
    held_messages.push_back({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

void platform_is_up() {
    qInstallMessageHandler(qt_handler);
    for (const HeldMessage& m : held_messages) {
        const QByteArray category = m.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(m.type, context, m.text);
    }
    held_messages.clear();
}

// Qt wants a private runtime folder and, when the session gives none (a shell over ssh, a container, a
// test), warns on every start before using its own fallback. The same fallback, made private, is set
// here so the warning stays for the cases where something is really wrong with it.
void ensure_runtime_dir() {
    if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d) return;
    const passwd* pw = getpwuid(getuid());
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("runtime-" + std::string(pw ? pw->pw_name : std::to_string(getuid())));
    mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || st.st_uid != getuid() || (st.st_mode & 0777) != 0700) return;
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

// A headless run's end: what holds data or a lock is closed in order (the components, the store, the
// log, the folder), and the output flushed; the scene, the QML engine and Qt's own state hold none, and
// freeing them piece by piece took about 5 ms of a 110 ms run, so they go with the process.
// A window's run ends the usual way: the desktop's clipboard takes what the app copied as Qt shuts down.
// Built with a sanitizer, the run ends the usual way too, so that the leak check sees it all.
int end_headless(std::unique_ptr<Runtime> rt, int status) {
#if defined(__SANITIZE_ADDRESS__)
    rt.reset();
    return status;
#else
    rt->leave_scene_at_exit();
    rt.reset();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
#endif
}

int run_gui(Runtime& rt) {
    FrameDriver frames(rt.loop());
    frames.start(rt.view());
    return QGuiApplication::exec();
}
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = parse_options(argc, argv, error);
    if (!options) {
        std::cerr << "taximeter: " << error << "\n" << usage_text();
        return 2;
    }
    if (options->help) {
        std::cout << usage_text();
        return 0;
    }
    if (options->version) {
        std::cout << "taximeter " TAXIMETER_VERSION "\n";
        return 0;
    }
    ensure_runtime_dir();
    if (options->headless) {
        // Offscreen, drawn in software, so it runs on a server with no display or GPU.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
    }
    prefer_ffmpeg_media_backend();
    qt_handler = qInstallMessageHandler(before_platform);
    QGuiApplication qapp(argc, argv);
    platform_is_up();
    const FontListReader font_list;
    use_app_fonts();
    QGuiApplication::setApplicationName(QStringLiteral("taximeter"));
    QGuiApplication::setOrganizationName(QStringLiteral("bramik"));
    // The window belongs to the installed desktop entry (its app id on Wayland) and wears its icon, drawn
    // from the packed pictures (nothing decoded, no image-format plugin asked). The headless driver's
    // window is never shown to a window manager.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.bramik.taximeter"));
    if (!options->headless) QGuiApplication::setWindowIcon(app_icon());

    std::unique_ptr<Runtime> rt;
    try {
        rt = std::make_unique<Runtime>(*options, options->headless);
    } catch (const std::exception& e) {
        std::cerr << "taximeter: " << e.what() << "\n";
        return 1;
    }
    if (!options->headless) return run_gui(*rt);

    Driver driver(*rt, std::cout);
    if (options->script == "-") return end_headless(std::move(rt), driver.run(std::cin));
    std::ifstream script(options->script);
    // A folder opens as a stream that reads as empty: it would run nothing and report success.
    std::error_code ec;
    if (!script || std::filesystem::is_directory(options->script, ec)) {
        std::cerr << "taximeter: cannot read the script " << options->script << "\n";
        return 1;
    }
    return end_headless(std::move(rt), driver.run(script));
}
