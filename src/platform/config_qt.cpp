/*
 * Answers typed look-ups by dotted path in one JSON object and logs a line when a value is present
 * but cannot be used. load() builds the document or throws; after that each typed getter asks at()
 * for a pointer, checks the type, and on a mismatch reports through unusable() and returns its
 * fallback, or an empty list. A path that leads nowhere falls back silently. set() changes the
 * document in place, so pointers taken from at() earlier may no longer hold.
 */
#include "platform/config.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/json.h"
#include "platform/log.h"

namespace {
// The loop runs once more when start equals the size, which is how a trailing dot yields a last
// empty part.
std::vector<std::string> split(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        if (dot == std::string_view::npos) dot = path.size();
        parts.emplace_back(path.substr(start, dot - start));
        start = dot + 1;
    }
    return parts;
}
// Writes, for example: Configuration: a.b is "x", not a number; using 480.
void unusable(std::string_view path, const nlohmann::ordered_json& v, std::string_view wanted, std::string_view used) {
    log_line("Configuration: " + std::string(path) + " is " + json::dump(v).value_or("a value nested too deep to show") +
             ", not " + std::string(wanted) + "; using " + std::string(used));
}

std::string color_text(Rgba c) {
    return "[" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a) + "]";
}
}  // namespace

Config Config::load(const std::string& path) {
    const QString file = path.empty() ? QStringLiteral(":/config/taximeter.json") : QString::fromStdString(path);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the configuration " + file.toStdString());
    const QByteArray data = f.readAll();
    std::optional<json::Value> doc = json::parse(std::string_view(data.constData(), static_cast<std::size_t>(data.size())),
                                                 "Configuration " + file.toStdString());
    // Text that does not parse and valid JSON of another kind, such as a list, end in the same
    // exception.
    if (!doc || !doc->is_object())
        throw std::runtime_error("the configuration " + file.toStdString() + " is not a JSON object");
    return Config(std::move(*doc));
}

const nlohmann::ordered_json* Config::at(std::string_view path) const {
    const nlohmann::ordered_json* cur = &doc_;
    for (const auto& p : split(path)) {
        if (cur->is_array()) {
            // A numeric part indexes an array: "meter.digit_color_change.2".
            char* end = nullptr;
            const unsigned long i = std::strtoul(p.c_str(), &end, 10);
            // The end pointer must reach the terminator, so "2x" is no index; "-1" wraps to a huge
            // number and fails the size test.
            if (p.empty() || *end != '\0' || i >= cur->size()) return nullptr;
            cur = &(*cur)[i];
            continue;
        }
        // A scalar reached before the path ends has nothing below it.
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(p);
        if (it == cur->end()) return nullptr;
        cur = &*it;
    }
    return cur;
}

std::string Config::text(std::string_view path, std::string_view def) const {
    const auto* v = at(path);
    if (v && v->is_string()) return v->get<std::string>();
    // A null counts as not set and is passed over without a log line.
    if (v && !v->is_null()) unusable(path, *v, "a text", def.empty() ? "none" : "\"" + std::string(def) + "\"");
    return std::string(def);
}

double Config::number(std::string_view path, double def) const {
    const auto* v = at(path);
    if (v && v->is_number()) return v->get<double>();
    // 480, not 480.0: as the person wrote it in the file.
    if (v && !v->is_null() && def == std::floor(def) && std::abs(def) < 1e15) {
        // The 1e15 bound keeps the cast within long long; an infinite or NaN default fails the
        // tests above and takes the general form below.
        unusable(path, *v, "a number", std::to_string(static_cast<long long>(def)));
        return def;
    }
    if (v && !v->is_null()) unusable(path, *v, "a number", json::text_form(json::Value(def)).value_or("0"));
    return def;
}

bool Config::flag(std::string_view path, bool def) const {
    const auto* v = at(path);
    if (v && v->is_boolean()) return v->get<bool>();
    if (v && !v->is_null()) unusable(path, *v, "true or false", def ? "true" : "false");
    return def;
}

Rgba Config::color(std::string_view path, Rgba def) const {
    const auto* v = at(path);
    if (!v) return def;
    bool ok = v->is_array() && v->size() == 4;
    for (size_t i = 0; ok && i < 4; ++i) {
        const auto& e = (*v)[i];
        // Checked as long long before byte() narrows it: a single 256 rejects the whole colour
        // rather than being clamped.
        ok = e.is_number_integer() && e.get<long long>() >= 0 && e.get<long long>() <= 255;
    }
    if (!ok) {
        // Unlike in the getters above, a null is reported here too.
        unusable(path, *v, "a colour [r, g, b, a] of four whole numbers 0-255", color_text(def));
        return def;
    }
    auto byte = [&](size_t i) { return static_cast<std::uint8_t>((*v)[i].get<int>()); };
    return {byte(0), byte(1), byte(2), byte(3)};
}

std::vector<float> Config::floats(std::string_view path) const {
    std::vector<float> out;
    const auto* v = at(path);
    if (!v) return out;
    if (!v->is_array()) {
        unusable(path, *v, "a list of numbers", "none");
        return out;
    }
    for (const auto& e : *v) {
        if (!e.is_number()) {
            unusable(path, *v, "a list of numbers", "none");
            // One bad element drops the whole list, so a caller never gets numbers shifted to
            // other positions.
            return {};
        }
        out.push_back(e.get<float>());
    }
    return out;
}

void Config::set(std::string_view path, nlohmann::ordered_json value) {
    nlohmann::ordered_json* cur = &doc_;
    for (const auto& p : split(path)) {
        if (!cur->is_object()) *cur = nlohmann::ordered_json::object();
        // A missing key is added as null, which the next round turns into an object.
        cur = &(*cur)[p];
    }
    *cur = std::move(value);
}
