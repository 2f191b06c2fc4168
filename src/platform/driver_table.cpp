/*
 * Parses one driver line piece by piece and keeps the table of commands and dump members that such
 * lines can name. Rows are checked as they are added and may be tied to an owner's lifetime;
 * lookups and listings pass over rows that are no longer live.
 */
#include "platform/driver_table.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

std::string DriverLine::word() {
    std::string w;
    in_ >> w;
    return w;
}

// Drops just the one space that word() leaves behind, so further leading spaces survive: after
// "say" is read from "say  hi", this gives " hi".
std::string DriverLine::rest() {
    std::string r;
    std::getline(in_, r);
    if (!r.empty() && r.front() == ' ') r.erase(0, 1);
    return r;
}

// Trailing blanks are accepted; anything else becomes the failure reason.
bool DriverLine::end() {
    std::string more;
    std::getline(in_ >> std::ws, more);
    return more.empty() || fail("unexpected " + more);
}

// Returns false so that a caller can record the reason and return in one expression.
bool DriverLine::fail(std::string reason) {
    reason_ = std::move(reason);
    return false;
}

void DriverTable::add_row(DriverCommand command, const Lifetime* owner) {
    if (command.name.empty() || command.name.find_first_of(" \t#") != std::string::npos || !command.run)
        throw std::logic_error("driver command \"" + command.name + "\" needs a one-word name and an action");
    // Since find() sees live rows only, a name becomes free again once its earlier row is dead.
    if (find(command.name)) throw std::logic_error("two driver commands are named " + command.name);
    Held<DriverCommand> h{std::move(command), {}, owner != nullptr};
    if (owner) h.owner = owner->token();
    commands_.push_back(std::move(h));
}

void DriverTable::add_member_row(DumpMember member, const Lifetime* owner) {
    for (const DumpMember* p : members())
        if (p->member == member.member) throw std::logic_error("two dump members are named " + member.member);
    if (!member.read) throw std::logic_error("dump member " + member.member + " reads nothing");
    Held<DumpMember> h{std::move(member), {}, owner != nullptr};
    if (owner) h.owner = owner->token();
    members_.push_back(std::move(h));
}

// The result points into the table's own storage and is null when no live row matches.
const DriverCommand* DriverTable::find(std::string_view name) const {
    for (const auto& c : commands_)
        if (c.row.name == name && c.live()) return &c.row;
    return nullptr;
}

std::vector<const DriverCommand*> DriverTable::commands() const {
    std::vector<const DriverCommand*> out;
    for (const auto& c : commands_)
        if (c.live()) out.push_back(&c.row);
    return out;
}

std::vector<const DumpMember*> DriverTable::members() const {
    std::vector<const DumpMember*> out;
    for (const auto& p : members_)
        if (p.live()) out.push_back(&p.row);
    return out;
}

std::string DriverTable::help_of(const std::vector<const DriverCommand*>& rows) {
    auto usage = [](const DriverCommand& c) { return c.args.empty() ? c.name : c.name + " " + c.args; };
    std::size_t width = 0;
    for (const DriverCommand* c : rows) width = std::max(width, usage(*c).size());
    std::string out;
    for (const DriverCommand* c : rows) {
        const std::string u = usage(*c);
        // With usages "tap x y" and "quit", width is 7, so "quit" gets 5 spaces and both help
        // texts start at column 9.
        out += u + std::string(width - u.size() + 2, ' ') + c->help + "\n";
    }
    return out;
}
