#pragma once
// The headless driver: runs the app offscreen with stepped time and scripted stand-ins, one command a
// line (see the README). Output: one JSON line per dump, "error: ..." lines for commands that failed.
#include <iosfwd>
#include <string>

class Runtime;

class Driver {
public:
    Driver(Runtime& rt, std::ostream& out) : rt_(rt), out_(out) {}
    // Runs every line of the script; stops early when the app quits. Returns the exit status.
    int run(std::istream& script);
    // One command; false when it failed (an error line was printed).
    bool command(const std::string& line);

private:
    bool error(const std::string& msg);
    Runtime& rt_;
    std::ostream& out_;
};
