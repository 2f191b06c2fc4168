#pragma once
// The platform's store for secrets (the Secret Service on Linux, the Android Keystore on phones): where a
// password lives, never in the preferences store or a file of ours.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class Credentials {
public:
    virtual ~Credentials() = default;
    // The value under `key`: read from the platform before the first frame, then kept for the run.
    virtual std::optional<std::string> get(const std::string& key) const = 0;
    // Kept at once for this run; reaching the platform's store happens without blocking a frame.
    virtual void set(const std::string& key, const std::string& value) = 0;
    virtual void erase(const std::string& key) = 0;
    // False where no platform store could be used: values then live only for this run.
    virtual bool lasting() const = 0;
};

// Values in memory for this run only: the headless driver's stand-in and the fallback where the platform
// has no store (never a file in the clear).
class MemoryCredentials : public Credentials {
public:
    std::optional<std::string> get(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, const std::string& value) override { values_[key] = value; }
    void erase(const std::string& key) override { values_.erase(key); }
    bool lasting() const override { return false; }

private:
    std::map<std::string, std::string> values_;
};

// The platform's store through QtKeychain (the Secret Service on Linux, the Android Keystore on
// phones), never its insecure fallback. Entries go under `service`. A key is read from the platform the
// first time it is asked for before the first frame, waiting at most `read_wait_s`; the answer then
// stays for the run. Writes and deletions are kept in memory at once and reach the platform in the
// background, one after another; going away waits at most `read_wait_s` for those still on their way.
// Where no store can be used the values live for the run only, and the log says so once.
// `started` says whether the first frame has begun: from then on nothing waits.
inline constexpr double kSecretStoreWaitS = 5;
std::unique_ptr<Credentials> make_qt_credentials(const std::string& service, std::function<bool()> started,
                                                 double read_wait_s = kSecretStoreWaitS);
