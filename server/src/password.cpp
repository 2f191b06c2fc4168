/*
 * Puts the costly libsodium calls behind one process-wide gate. password_init sets the gate's
 * limits and starts libsodium, so it runs first. password_hash and password_verify then hold a
 * Turn until they return, and taking that Turn throws PasswordBusy when no slot frees up in time.
 */
#include "password.h"

#include <sodium.h>

#include <condition_variable>
#include <mutex>

namespace devserver {

namespace {

// A counting gate: at most `limit` holders at once, a caller waits at most `wait` for its turn.
struct Gate {
    std::mutex mu;
    std::condition_variable cv;
    int limit = 2;
    int held = 0;
    std::chrono::milliseconds wait{20000};
};

Gate& gate() {
    static Gate g;
    return g;
}

class Turn {
public:
    Turn() {
        Gate& g = gate();
        std::unique_lock lock(g.mu);
        // A throw here leaves `held` as it was: the destructor does not run after a failed
        // constructor, so a caller that gave up releases no slot.
        if (!g.cv.wait_for(lock, g.wait, [&] { return g.held < g.limit; })) throw PasswordBusy();
        ++g.held;
    }
    ~Turn() {
        Gate& g = gate();
        {
            std::lock_guard lock(g.mu);
            --g.held;
        }
        g.cv.notify_one();
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
};

}  // namespace

bool password_init(int at_once, std::chrono::milliseconds wait) {
    Gate& g = gate();
    {
        std::lock_guard lock(g.mu);
        // With a limit of 0 every caller would wait out its time and fail, so 0 or less becomes 1.
        g.limit = at_once < 1 ? 1 : at_once;
        g.wait = wait;
    }
    return sodium_init() >= 0;
}

std::string password_hash(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    const Turn turn;
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return std::string(out);
}

bool password_verify(const std::string& hash, std::string_view password) {
    // An account without a temporary password stores an empty hash; refusing it here takes no
    // turn.
    if (hash.empty()) return false;
    const Turn turn;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string random_password(size_t length) {
    static constexpr char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // The array's 56th element is the terminating zero, so indexes run from 0 to 54.
    constexpr auto kCount = static_cast<uint32_t>(sizeof(kAlphabet) - 1);
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) out.push_back(kAlphabet[randombytes_uniform(kCount)]);
    return out;
}

}  // namespace devserver
