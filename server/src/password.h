#pragma once
// Password hashing with libsodium's Argon2id (crypto_pwhash_str): each hash carries its own salt and cost.
#include <string>
#include <string_view>

namespace devserver {

// Must run once before any other call; false when libsodium cannot start.
bool password_init();
// The encoded hash (salt and parameters included); empty when hashing failed (out of memory).
std::string password_hash(std::string_view password);
bool password_verify(const std::string& hash, std::string_view password);
// A fresh random password of `length` characters from an alphabet without look-alike letters.
std::string random_password(size_t length);

}  // namespace devserver
