#pragma once
// The headless driver's table: its commands (a name, the arguments, a help line, what it does) and the
// members of its dump (a name, how to read it). The driver's own commands, each stand-in and any
// component with something to show add their rows from their own files; the driver looks a command up
// by name, `help` prints the table, `dump` prints its members in the order they were added.
// A row given an owner goes with it: a destroyed component leaves no command and no member behind.
#include <charconv>
#include <cmath>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/lifetime.h"

// One command line, as its command reads it: words from left to right, or the rest of the line.
class DriverLine {
public:
    // `args`: the line after the command's name.
    DriverLine(const std::string& args, std::ostream& out) : in_(args), out_(out) {}

    // The next word, "" when no word is left.
    std::string word();
    // The rest of the line after the one space that ends the word before it; may be empty.
    std::string rest();
    // True when no words are left; otherwise the command fails with "unexpected ...". Every command
    // with fixed arguments ends with it.
    bool end();
    // The command fails with this reason (printed as "error: NAME: reason"); false, for
    // `return line.fail(...)`.
    bool fail(std::string reason);
    const std::string& reason() const { return reason_; }
    // Where a command prints what it shows, a line at a time.
    std::ostream& out() { return out_; }

private:
    std::istringstream in_;
    std::ostream& out_;
    std::string reason_;
};

// A whole word as a number; floating point ones must be finite (no nan, no inf).
template <class T>
bool parse_number(std::string_view word, T& out) {
    const char* b = word.data();
    const char* e = b + word.size();
    auto r = std::from_chars(b, e, out);
    if (r.ec != std::errc() || r.ptr != e) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

struct DriverCommand {
    std::string name;
    std::string args;  // as `help` shows them, e.g. "NAME [I]"; "" for none
    std::string help;  // one line: what it does
    // Runs the command; false when it failed (after line.fail()).
    std::function<bool(DriverLine&)> run;
};

struct DumpMember {
    std::string member;
    std::function<nlohmann::ordered_json()> read;
};

class DriverTable {
public:
    // A name taken twice is a wiring fault: std::logic_error naming it.
    void add(DriverCommand command) { add_row(std::move(command), nullptr); }
    void add(const Lifetime& owner, DriverCommand command) { add_row(std::move(command), &owner); }
    // A member name taken twice is a wiring fault too.
    void add_member(std::string member, std::function<nlohmann::ordered_json()> read) {
        add_member_row({std::move(member), std::move(read)}, nullptr);
    }
    void add_member(const Lifetime& owner, std::string member, std::function<nlohmann::ordered_json()> read) {
        add_member_row({std::move(member), std::move(read)}, &owner);
    }

    // The command of that name whose owner lives; null when there is none.
    const DriverCommand* find(std::string_view name) const;
    // The live rows, in the order added.
    std::vector<const DriverCommand*> commands() const;
    std::vector<const DumpMember*> members() const;
    // One line a command: its name and arguments, then its help line, in a column.
    std::string help() const { return help_of(commands()); }
    static std::string help_of(const std::vector<const DriverCommand*>& commands);

private:
    template <class R>
    struct Held {
        R row;
        std::weak_ptr<const void> owner;
        bool owned = false;  // false: the row lives as long as the table
        bool live() const { return !owned || !owner.expired(); }
    };
    void add_row(DriverCommand command, const Lifetime* owner);
    void add_member_row(DumpMember member, const Lifetime* owner);

    std::vector<Held<DriverCommand>> commands_;
    std::vector<Held<DumpMember>> members_;
};
