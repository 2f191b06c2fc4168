#pragma once
// Collects the log lines written while it lives.
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

struct LogCapture {
    LogCapture() : id(Log::instance().add_listener([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~LogCapture() { Log::instance().remove_listener(id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    bool has(std::string_view line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> lines;
    int id;
};
