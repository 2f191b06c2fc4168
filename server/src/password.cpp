#include "password.h"

#include <sodium.h>

namespace devserver {

bool password_init() { return sodium_init() >= 0; }

std::string password_hash(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return std::string(out);
}

bool password_verify(const std::string& hash, std::string_view password) {
    if (hash.empty()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string random_password(size_t length) {
    static constexpr char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr auto kCount = static_cast<uint32_t>(sizeof(kAlphabet) - 1);
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) out.push_back(kAlphabet[randombytes_uniform(kCount)]);
    return out;
}

}  // namespace devserver
