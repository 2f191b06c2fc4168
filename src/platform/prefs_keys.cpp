/*
 * Keeps a registry of stored keys and their owners, and reports overlaps between owners. Exact
 * names go in a map and numbered prefixes in a list; declare() checks a new key against both kinds
 * before recording it, and owner_of() reads the same two. A clash is only reported: the first
 * owner of a name or prefix keeps it.
 */
#include "platform/prefs_keys.h"

namespace {
// Empty input is refused, so a bare prefix with no number after it does not count as a numbered
// key.
bool digits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// Whether `key` is `prefix` followed by a number.
bool numbered_under(std::string_view key, std::string_view prefix) {
    return key.size() > prefix.size() && key.starts_with(prefix) && digits(key.substr(prefix.size()));
}

// Whether some key is a number after both prefixes: one prefix is the other followed by digits only.
bool patterns_meet(std::string_view a, std::string_view b) {
    if (a.size() < b.size()) std::swap(a, b);
    // "h_" and "h_1" meet, since "h_15" is 15 under one and 5 under the other; "h_" and "h_km_" do
    // not.
    return a.starts_with(b) && (a.size() == b.size() || digits(a.substr(b.size())));
}
}  // namespace

std::vector<std::string> KeyOwners::declare(std::string_view owner, std::initializer_list<StoredKey> keys) {
    std::vector<std::string> clashes;
    for (const StoredKey& k : keys) {
        const std::string shown = std::string(k.name) + (k.numbered ? "N" : "");
        auto clash = [&](const std::string& other) {
            if (other != owner) clashes.push_back(std::string(owner) + " declares the stored key " + shown + ", which " + other + " owns");
        };
        for (const Pattern& p : patterns_)
            if (k.numbered ? patterns_meet(k.name, p.prefix) : numbered_under(k.name, p.prefix)) clash(p.owner);
        if (k.numbered) {
            for (const auto& [name, other] : names_)
                if (numbered_under(name, k.name)) clash(other);
            bool known = false;
            for (const Pattern& p : patterns_) known = known || p.prefix == k.name;
            if (!known) patterns_.push_back({std::string(k.name), std::string(owner)});
        } else if (const auto it = names_.find(k.name); it != names_.end()) {
            clash(it->second);
        } else {
            names_.emplace(std::string(k.name), std::string(owner));
        }
    }
    return clashes;
}

const std::string* KeyOwners::owner_of(std::string_view key) const {
    // An exact name wins over a pattern that also covers it.
    if (const auto it = names_.find(key); it != names_.end()) return &it->second;
    for (const Pattern& p : patterns_)
        if (numbered_under(key, p.prefix)) return &p.owner;
    return nullptr;
}
