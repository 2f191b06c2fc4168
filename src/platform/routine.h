#pragma once
#include <cstdint>
// Timed routines: C++20 coroutines owned by a component. A routine waits for the next frame, the end of
// the frame, a number of seconds of app time, or until a request has finished, and then goes on in the
// main thread. Stopping an owner's routines destroys their frames, so whatever they would have called
// afterwards never runs.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <vector>

class FrameLoop;
class RoutineOwner;

// Something a routine can wait for: a request or download in flight. Every live one is known, so the
// headless driver can run frames until nothing is in flight. Destroying one stops the routines waiting
// for it: none of them resumes to read what is gone.
class Pending {
public:
    Pending();
    virtual ~Pending();
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    virtual bool finished() const = 0;

    static bool any_in_flight();
    // How many have ever been made: a frame that made none and ended with none in flight has no
    // request left for a routine to go on from.
    static std::uint64_t made();
};

class Routine {
public:
    struct promise_type {
        RoutineOwner* owner = nullptr;
        bool cancelled = false;
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }  // started by RoutineOwner::start
        std::suspend_always final_suspend() noexcept { return {}; }    // the owner frees the frame
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

enum class WaitKind { NextFrame, EndOfFrame, Seconds, Finished };

// Awaitables. Each registers the suspended routine with its owner's frame loop.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    const Pending* pending = nullptr;
    bool await_ready() const noexcept { return false; }  // a stopped routine must not pass even a met wait
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter next_frame() { return {WaitKind::NextFrame}; }
inline WaitAwaiter end_of_frame() { return {WaitKind::EndOfFrame}; }
inline WaitAwaiter seconds(double s) { return {WaitKind::Seconds, s}; }
inline WaitAwaiter finished(const Pending& p) { return {WaitKind::Finished, 0, &p}; }

// Owns running routines. A component derives from it (through Component).
class RoutineOwner {
public:
    explicit RoutineOwner(FrameLoop* loop = nullptr);
    virtual ~RoutineOwner();
    RoutineOwner(const RoutineOwner&) = delete;
    RoutineOwner& operator=(const RoutineOwner&) = delete;

    // The loop that runs this owner's routines. A loop destroyed first stops them and lets go of the
    // owner, which then has no loop.
    void set_loop(FrameLoop* loop);
    FrameLoop* loop() const { return loop_; }

    // Runs the routine at once up to its first wait; it then belongs to this owner.
    void start(Routine r);
    // Stops every routine of this owner; none of them resumes again.
    void stop_routines();
    std::size_t running_routines() const { return routines_.size(); }

private:
    friend class FrameLoop;
    // Resumes a routine of any owner. A routine whose owner stopped or destroyed it while it ran is
    // destroyed here, once it has suspended, without touching an owner that may be gone.
    static void resume(Routine::Handle h);
    // Stops one routine (waiting, not running) wherever it belongs.
    static void kill(Routine::Handle h);
    void forget(Routine::Handle h);

    FrameLoop* loop_;
    std::vector<Routine::Handle> routines_;
    Routine::Handle current_ = nullptr;
};
