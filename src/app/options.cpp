/*
 * Turns the command line into an Options value for main, and holds the help text that main prints.
 * parse_options walks the arguments once from left to right: flags set a field, options with a
 * value take the next argument as well, and the first mistake ends the walk with a message in
 * `error` and no Options. Only the server address and the camera name are judged here; the other
 * values are passed on as given. Options that matter only to a headless run are accepted without
 * --headless too.
 */
#include "app/options.h"

#include <QUrl>
#include <string_view>

// Kept by hand beside parse_options: an option added there shows up in the help only when it gets
// a line here.
const char* usage_text() {
    return "usage: taximeter [--headless] [--script FILE|-] [--data DIR] [--server URL] [--locale NAME]\n"
           "                 [--develop] [--offline] [--keychain] [--game] [--sdl-gamepads] [--config FILE]\n"
           "                 [--location SOURCE] [--camera system] [--version]\n"
           "  --headless     run offscreen with stepped time, reading driver commands from the script\n"
           "  --script FILE  the driver script (default: standard input)\n"
           "  --data DIR     the persistent data folder (preferences, log)\n"
           "  --server URL   the development server's base URL, used instead of the configured server\n"
           "  --locale NAME  the phone's culture, e.g. en_US or vi_VN\n"
           "  --develop      development mode: framework log lines, the meter's test positions and every\n"
           "                 row template checked at start\n"
           "  --offline      headless: start with no network, as `online no` would\n"
           "  --keychain     headless: keep passwords in the platform's secret store, as the window does\n"
           "  --game         run as an app of kind Game: the gamepad runs the meter, background music\n"
           "  --sdl-gamepads headless: the real controllers (SDL) instead of the driver's stand-in pad\n"
           "  --config FILE  a configuration file to use instead of the shipped one\n"
           "  --location SOURCE  the position source: system, gpsd, gpsd://HOST:PORT or nmea:FILE (a recorded\n"
           "                 drive; headless it plays by the stepped time)\n"
           "  --camera system  headless: the real camera instead of the script's stand-in\n"
           "  --version      print the version and stop\n"
           "In a --headless script, the command `help` prints the driver's commands (see the README).\n";
}

namespace {
// The server's base URL must be one the channel can post to; anything else would only show up later as
// requests that fail one by one.
bool usable_server(const std::string& text) {
    // Strict mode makes a malformed address invalid, where Qt's default tolerant mode would try to
    // repair it.
    const QUrl u(QString::fromStdString(text), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty() &&
           !u.hasQuery() && !u.hasFragment() && u.userInfo().isEmpty();
}
}  // namespace

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
    Options o;
    // The struct's default is true, for callers that fill Options themselves; from the command
    // line only --develop turns the check back on.
    o.check_rows = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Moves `i` past the value so the loop does not read it as an option: in `--data /tmp/x
        // --game`, `i` goes from 1 to 2 here and the loop goes on at 3. A value may begin with a
        // dash, as `--script -` needs.
        auto value = [&](std::string& out) {
            // An empty value is a mistake (an unset shell variable), never "the default": an empty
            // --data would quietly use the user's real data folder.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--develop") {
            o.develop = true;
            o.check_rows = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--keychain") {
            o.keychain = true;
        } else if (a == "--game") {
            o.game = true;
        } else if (a == "--sdl-gamepads") {
            o.sdl_gamepads = true;
        } else if (a == "--help" || a == "-h") {
            // The walk goes on, so a mistake after --help is still reported instead of the help.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--data") {
            if (!value(o.data_dir)) return std::nullopt;
        } else if (a == "--server") {
            if (!value(o.server)) return std::nullopt;
            if (!usable_server(o.server)) {
                error = "--server " + o.server + " is not a server address: give its base URL, e.g. http://127.0.0.1:8765";
                return std::nullopt;
            }
        } else if (a == "--locale") {
            // Runtime checks the name and throws for an unknown one, which main reports with exit
            // status 1, not the 2 of a parse error.
            if (!value(o.locale)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--config") {
            if (!value(o.config)) return std::nullopt;
        } else if (a == "--location") {
            if (!value(o.location)) return std::nullopt;
        } else if (a == "--camera") {
            if (!value(o.camera)) return std::nullopt;
            if (o.camera != "system") {
                error = "--camera takes system (the real camera), not " + o.camera;
                return std::nullopt;
            }
        } else {
            // Names must match whole, so `--data=DIR` ends up here.
            error = "unknown option " + std::string(a);
            return std::nullopt;
        }
    }
    return o;
}
