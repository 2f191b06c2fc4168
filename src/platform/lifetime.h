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
