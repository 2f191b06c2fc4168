#pragma once
// Password hashing with libsodium's Argon2id (crypto_pwhash_str): each hash carries its own salt and cost.
//
// One hash or check takes 64 MiB for a tenth of a second, so a burst of logins could take gigabytes:
// only a few run at once, the rest wait their turn, and one that has waited too long is given up with
// PasswordBusy (the server then answers 503).
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace devserver {

struct PasswordBusy : std::runtime_error {
    PasswordBusy() : std::runtime_error("too many password checks are waiting") {}
};

// Must run once before any other call; false when libsodium cannot start. `at_once` hashes run in
// parallel at most; a caller waits at most `wait` for its turn.
bool password_init(int at_once = 2, std::chrono::milliseconds wait = std::chrono::seconds(20));
// The encoded hash (salt and parameters included); empty when hashing failed (out of memory).
std::string password_hash(std::string_view password);
bool password_verify(const std::string& hash, std::string_view password);
// A fresh random password of `length` characters from an alphabet without look-alike letters.
std::string random_password(size_t length);

}  // namespace devserver
