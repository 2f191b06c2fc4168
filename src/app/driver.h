#pragma once
// The headless driver: runs the app offscreen with stepped time and scripted stand-ins, one command a
// line (see the README). Output: one JSON line per dump, "error: ..." lines for commands that failed.
// Its commands are rows of a table: its own (what a person does on the scene, time, the dump) and those
// the stand-ins and the components added to the runtime's table.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/driver_table.h"

class Runtime;

class Driver {
public:
    // Throws std::logic_error when a stand-in or a component took the name of one of the driver's own.
    Driver(Runtime& rt, std::ostream& out);
    // Runs every line of the script; stops early when the app quits. Returns the exit status.
    int run(std::istream& script);
    // One command; false when it failed (an error line was printed).
    bool command(const std::string& line);
    // Every command it knows, its own first.
    std::vector<const DriverCommand*> commands() const;
    // What `help` prints: a line a command.
    std::string help() const;

private:
    void add_own_rows();
    Runtime& rt_;
    std::ostream& out_;
    DriverTable own_;
};
