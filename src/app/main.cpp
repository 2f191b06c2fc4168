// The taxi meter: the GUI app, or with --headless the scripted driver.
#include <QGuiApplication>
#include <QKeyEvent>
#include <fstream>
#include <iostream>

#include "app/driver.h"
#include "app/frame_driver.h"
#include "app/options.h"
#include "app/runtime.h"
#include "platform/log.h"
#include "platform/audio.h"

namespace {
// Keys of the window go to the frame loop, which hands them to the components in the next frame.
class KeyFilter : public QObject {
public:
    explicit KeyFilter(Runtime& rt) : rt_(rt) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (!k->isAutoRepeat()) rt_.loop().keys().press(key_from_qt(k->key()));
        }
        return QObject::eventFilter(o, e);
    }

private:
    Runtime& rt_;
};

int run_gui(Runtime& rt) {
    KeyFilter keys(rt);
    rt.view().installEventFilter(&keys);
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
    if (options->headless) {
        // Offscreen, drawn in software, so it runs on a server with no display or GPU.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
    }
    prefer_ffmpeg_media_backend();
    QGuiApplication qapp(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("taximeter"));
    QGuiApplication::setOrganizationName(QStringLiteral("bramik"));

    std::unique_ptr<Runtime> rt;
    try {
        rt = std::make_unique<Runtime>(*options, options->headless);
    } catch (const std::exception& e) {
        std::cerr << "taximeter: " << e.what() << "\n";
        return 1;
    }
    if (!options->headless) return run_gui(*rt);

    Driver driver(*rt, std::cout);
    if (options->script == "-") return driver.run(std::cin);
    std::ifstream script(options->script);
    if (!script) {
        std::cerr << "taximeter: cannot read the script " << options->script << "\n";
        return 1;
    }
    return driver.run(script);
}
