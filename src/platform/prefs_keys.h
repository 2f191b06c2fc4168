#pragma once
// Which component owns which stored key. Each component declares the keys it writes when it binds, so a
// key has one owner and one rule, and whatever writes keys on someone else's behalf (a language pack
// from the server) can tell a text from a component's data.
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A key a component owns: one name, or, when `numbered`, every key of the name followed by a decimal
// number ("h_bill_" + N).
struct StoredKey {
    std::string_view name;
    bool numbered = false;
};
constexpr StoredKey numbered_key(std::string_view prefix) { return {prefix, true}; }

class KeyOwners {
public:
    // Declares `owner`'s keys. Returns one line for each key that another owner declared already, or
    // that a pattern of another owner covers (the caller reports them: two owners of one key is a fault
    // of the build). The same owner may declare a key again.
    std::vector<std::string> declare(std::string_view owner, std::initializer_list<StoredKey> keys);
    // The owner of the stored key `key`; null when no component declared it.
    const std::string* owner_of(std::string_view key) const;

private:
    struct Pattern {
        std::string prefix, owner;
    };
    std::map<std::string, std::string, std::less<>> names_;
    std::vector<Pattern> patterns_;
};
