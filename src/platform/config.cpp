/*
 * Loads one JSON object and answers typed look-ups in it by dotted path. The typed getters go
 * through at(), which walks the tree one path part at a time, and they give their fallback when
 * the path leads nowhere or the value has another type; only load() throws by design. set() walks
 * the same parts but creates the objects it needs. Pointers from at() lead into the document
 * itself, so a later set() can invalidate them.
 */
#include "platform/config.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {
// Empty parts are kept: "a." gives "a" and "", and an empty path gives one empty part.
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
}  // namespace

Config Config::load(const std::string& path) {
    const QString file = path.empty() ? QStringLiteral(":/config/taximeter.json") : QString::fromStdString(path);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the configuration " + file.toStdString());
    const QByteArray data = f.readAll();
    // With exceptions off, a syntax error comes back as a discarded value.
    auto doc = nlohmann::ordered_json::parse(data.begin(), data.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw std::runtime_error("the configuration " + file.toStdString() + " is not a JSON object");
    return Config(std::move(doc));
}

const nlohmann::ordered_json* Config::at(std::string_view path) const {
    const nlohmann::ordered_json* cur = &doc_;
    for (const auto& p : split(path)) {
        if (cur->is_array()) {
            // A numeric part indexes an array: "meter.digit_color_change.2".
            char* end = nullptr;
            const unsigned long i = std::strtoul(p.c_str(), &end, 10);
            // "2x" stops at the x and is refused; an empty part would otherwise pass as 0.
            if (p.empty() || *end != '\0' || i >= cur->size()) return nullptr;
            cur = &(*cur)[i];
            continue;
        }
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(p);
        if (it == cur->end()) return nullptr;
        cur = &*it;
    }
    return cur;
}

std::string Config::text(std::string_view path, std::string_view def) const {
    const auto* v = at(path);
    return v && v->is_string() ? v->get<std::string>() : std::string(def);
}

double Config::number(std::string_view path, double def) const {
    const auto* v = at(path);
    return v && v->is_number() ? v->get<double>() : def;
}

bool Config::flag(std::string_view path, bool def) const {
    const auto* v = at(path);
    return v && v->is_boolean() ? v->get<bool>() : def;
}

Rgba Config::color(std::string_view path, Rgba def) const {
    const auto* v = at(path);
    if (!v || !v->is_array() || v->size() != 4) return def;
    // Called only after the loop below has found four integers: [300, -5, 0, 255] becomes 255, 0,
    // 0, 255.
    auto byte = [&](size_t i) { return static_cast<std::uint8_t>(std::clamp((*v)[i].get<int>(), 0, 255)); };
    for (const auto& e : *v)
        if (!e.is_number_integer()) return def;
    return {byte(0), byte(1), byte(2), byte(3)};
}

std::vector<float> Config::floats(std::string_view path) const {
    std::vector<float> out;
    const auto* v = at(path);
    if (!v || !v->is_array()) return out;
    // Other elements are skipped, so [1, "x", 3] gives two floats.
    for (const auto& e : *v)
        if (e.is_number()) out.push_back(e.get<float>());
    return out;
}

void Config::set(std::string_view path, nlohmann::ordered_json value) {
    nlohmann::ordered_json* cur = &doc_;
    for (const auto& p : split(path)) {
        // A scalar in the way is replaced, losing its value.
        if (!cur->is_object()) *cur = nlohmann::ordered_json::object();
        cur = &(*cur)[p];
    }
    *cur = std::move(value);
}
