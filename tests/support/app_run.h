#pragma once
// The built app run headless from a driver script, its output read back: the JSON dumps, the error
// lines, the other lines and the exit status. For test targets that define TAXIMETER_BIN.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct AppRun {
    std::vector<nlohmann::json> dumps;
    std::vector<std::string> errors;
    std::vector<std::string> other;
    int status = -1;
};

// Writes the script into the data folder and runs it; `extra` are further options for the app.
inline AppRun run_app(const std::string& data, const std::string& script, const std::string& extra = "") {
    const std::string file = data + "/script.txt";
    std::ofstream(file) << script;
    const std::string cmd = std::string(TAXIMETER_BIN) + " --headless --data " + data + " --script " + file + " " +
                            extra + " 2>/dev/null";
    AppRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string line;
    char buf[65536];
    while (fgets(buf, sizeof buf, p)) {
        line += buf;
        if (line.back() != '\n') continue;
        line.pop_back();
        if (line.rfind("{", 0) == 0) r.dumps.push_back(nlohmann::json::parse(line));
        else if (line.rfind("error: ", 0) == 0) r.errors.push_back(line);
        else r.other.push_back(line);
        line.clear();
    }
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}
