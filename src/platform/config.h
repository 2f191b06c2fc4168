#pragma once
// The app's configuration: one JSON file a person can read and edit (the shipped default is compiled
// in), read by dotted paths such as "framework.host_app".
#include "platform/json.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"

class Config {
public:
    Config() = default;
    explicit Config(nlohmann::ordered_json doc) : doc_(std::move(doc)) {}

    // The shipped configuration, or the file at `path` when one is given. Throws std::runtime_error
    // naming the file and the fault when it cannot be read or is not JSON.
    static Config load(const std::string& path = {});

    // A value that is there but unusable (another type, a colour that is not four bytes, a list with
    // something that is not a number) logs a line naming it and what is used instead.
    std::string text(std::string_view path, std::string_view def = {}) const;
    double number(std::string_view path, double def = 0) const;
    bool flag(std::string_view path, bool def = false) const;
    Rgba color(std::string_view path, Rgba def = {255, 255, 255, 255}) const;  // [r, g, b, a] bytes
    std::vector<float> floats(std::string_view path) const;
    const nlohmann::ordered_json* at(std::string_view path) const;
    const nlohmann::ordered_json& doc() const { return doc_; }

    // Sets a value by dotted path (command-line overrides), creating objects on the way.
    void set(std::string_view path, nlohmann::ordered_json value);

private:
    nlohmann::ordered_json doc_ = nlohmann::ordered_json::object();
};
