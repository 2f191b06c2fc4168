#pragma once
#include <functional>
#include <mutex>

// A value made by `make` the first time it is asked for, once, from any thread; `make` is let go then.
// Given a value instead, it holds that one.
template <class T>
class MadeOnce {
public:
    explicit MadeOnce(std::function<T()> make) : make_(std::move(make)) {}
    explicit MadeOnce(T value) : value_(std::move(value)) {}
    const T& get() const {
        if (make_ready_) std::call_once(made_, [this] {
            value_ = make_();
            make_ = nullptr;
        });
        return value_;
    }

private:
    mutable std::function<T()> make_;  // read and dropped only inside the once
    mutable std::once_flag made_;
    const bool make_ready_ = static_cast<bool>(make_);
    mutable T value_{};
};
