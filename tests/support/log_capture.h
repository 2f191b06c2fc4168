#pragma once
// Collects the log lines written while it lives.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

struct LogCapture {
    LogCapture() : id(Log::instance().add_listener([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~LogCapture() { Log::instance().remove_listener(id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // Whether a line holds `part`.
    bool has(std::string_view part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Whether a line is `line`, whole.
    bool has_line(std::string_view line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines;
    int id;
};
