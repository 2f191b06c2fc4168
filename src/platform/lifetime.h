#pragma once
// Something actions can be tied to: an action given with an owner does nothing once the owner is gone,
// so a tap, an edit or a stored hook can never reach a destroyed component. Every Component is one.
#include <memory>

class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    std::weak_ptr<const void> token() const { return token_; }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

#include <cstddef>
#include <functional>
#include <utility>

// An action tied to its owner: calling it does nothing once the owner is gone (or when it is empty).
template <class... A>
class Owned {
public:
    Owned() = default;
    Owned(std::nullptr_t) {}  // NOLINT: "no action", as with std::function
    template <class F>
    Owned(const Lifetime& owner, F&& f) : owner_(owner.token()), f_(std::forward<F>(f)) {}

    // A copy runs: the action may replace or drop itself, or destroy its owner, while it runs.
    void operator()(A... args) const {
        if (!*this) return;
        auto f = f_;
        f(std::forward<A>(args)...);
    }
    explicit operator bool() const { return f_ && !owner_.expired(); }

private:
    std::weak_ptr<const void> owner_;
    std::function<void(A...)> f_;
};
