#pragma once
// A request form: named text fields in order, and optional file fields of raw bytes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct FormFile {
    std::string name, file_name, mime;
    std::vector<std::uint8_t> bytes;
};

struct Form {
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<FormFile> files;

    void add(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
    void add_file(FormFile f) { files.push_back(std::move(f)); }
    // The value of the first field of that name, empty when there is none.
    std::string value(const std::string& name) const {
        for (const auto& [n, v] : fields)
            if (n == name) return v;
        return {};
    }
};
