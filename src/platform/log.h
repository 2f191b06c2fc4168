#pragma once
// The platform log: every line goes to standard error and to a log file in the data folder, and to
// whatever listeners are attached (the headless driver collects lines for its dump).
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Log {
public:
    static Log& instance();

    // Opens (appending) the log file, creating it 0600; until then lines go to standard error only. A
    // symbolic link there is not followed (lines would be appended to whatever it points at), nor is
    // anything but a plain file used. The reason when no file is open afterwards, also logged; empty on
    // success.
    std::string open_file(const std::filesystem::path& file);
    void close_file();
    void set_stderr(bool on) { to_stderr_ = on; }

    void write(std::string_view line);

    using Listener = std::function<void(std::string_view)>;
    int add_listener(Listener l);
    void remove_listener(int id);

private:
    Log() = default;
    std::FILE* file_ = nullptr;
    bool to_stderr_ = true;
    bool file_failing_ = false;
    std::vector<std::pair<int, Listener>> listeners_;
    int next_id_ = 1;
};

inline void log_line(std::string_view line) { Log::instance().write(line); }
