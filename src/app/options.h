#pragma once
// Command-line options of the app and of its headless driver.
#include <memory>
#include <optional>
#include <string>

class Credentials;

struct Options {
    bool headless = false;
    std::string data_dir;  // persistent data folder; empty: the user's app data folder
    std::string server;    // overrides the development server base URL (and selects it)
    std::string locale;    // the phone's culture, e.g. vi_VN
    bool develop = false;
    bool sdl_gamepads = false;  // headless: SDL's controllers instead of the driver's stand-in pad
    bool game = false;         // the framework's kind Game for this run (framework.type_app)
    bool offline = false;      // headless: the device starts with no network (the script's `online`)
    bool keychain = false;     // headless: the platform's secret store instead of the in-memory stand-in
    std::string script = "-";  // headless: script file, "-" for standard input
    std::string config;        // another configuration file instead of the shipped one
    std::string scene;         // another scene (a Main.qml file) instead of the shipped one; for tests
    // Each row template is made once at start and bound, so a renamed element in one stops the start.
    // The app started from the command line skips it (a few milliseconds of every start) unless in
    // development mode; a row made from a faulty template then names its problems in the log.
    bool check_rows = true;
    // The position source: system, gpsd, gpsd://HOST:PORT or nmea:FILE. Empty: the system source, and in
    // the headless driver its scripted stand-in.
    std::string location;
    // Tests: a credential store that outlives the run, so that a second run (a restart) reads back what
    // the first one wrote; none: the store backends.cpp chooses.
    std::shared_ptr<Credentials> credentials;
    // "system": the real camera also in the headless driver, instead of its stand-in; for tests.
    std::string camera;
    bool help = false;
    bool version = false;
};

// Nothing, with `error` set, when the arguments are not understood.
std::optional<Options> parse_options(int argc, char** argv, std::string& error);
const char* usage_text();
