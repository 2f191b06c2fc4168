#pragma once
// The frame loop: once per frame it calls every component's per-frame work with the frame's duration,
// then resumes the routines whose wait is over. The app steps it from the window's frames with a
// monotonic clock; tests and the headless driver step it by hand, so every timing rule is exact.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/keys.h"
#include "platform/lifetime.h"
#include "platform/routine.h"

class Binder;
class DriverTable;
class FrameLoop;

// A component: per-frame work plus the routines it owns. It may outlive its loop: it then takes no
// frames and runs no routines. The app makes each one as
// T(Services&, SceneObject&) from its component list, then calls bind() on every component, then
// begin() on every component, both in list order.
class Component : public RoutineOwner, public Lifetime {
public:
    explicit Component(FrameLoop* loop = nullptr) : RoutineOwner(loop) {}
    ~Component() override;
    // Looks up the component's own scene elements and connects their actions.
    virtual void bind(Binder& /*b*/) {}
    // Start-up, once every component of the app is bound.
    virtual void begin() {}
    // What the headless driver may do with the component and show of it: its rows in the driver's table
    // (commands, dump members), added once after bind(), tied to the component.
    virtual void add_driver_rows(DriverTable& /*table*/) {}
    virtual void update(float /*dt*/) {}

    // No frame wanted: only something from outside (input, a fix, an answer) can give work.
    static constexpr double kNoFrame = std::numeric_limits<double>::infinity();
    // When this component's update next has work, in seconds of app time from now: 0 for the next
    // frame, kNoFrame while nothing but an outside event can give it work. A window sleeps between
    // frames on it, and asks again after every event, so the answer may follow what the event changed
    // (a new fix, a button's action). A component whose update does work must override this.
    virtual double next_frame_in() const { return kNoFrame; }
};

class FrameLoop {
public:
    FrameLoop();
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void add(Component* c);
    void remove(Component* c);

    // One frame of `dt` seconds: input for this frame, every component's update, then the routines
    // waiting for the next frame, for seconds or for a request, then those waiting for the end of frame.
    void step(float dt);

    double time() const { return time_; }     // app time in seconds, the sum of all frame durations
    std::uint64_t frame() const { return frame_; }
    float frame_duration() const { return dt_; }
    Keys& keys() { return keys_; }

    std::size_t waiting() const;

    // Seconds of app time until a frame has work: 0 when the next frame has (a routine waits for it or
    // for a request that finished, a key went down, a component asks), Component::kNoFrame when
    // nothing will until something happens outside. The time a routine waits for counts from the
    // frame it began in.
    double next_frame_in() const;

    // Stops the routines that wait for `p`, in every loop; called as it is destroyed.
    static void drop_pending(const Pending* p);

private:
    friend struct WaitAwaiter;
    friend class RoutineOwner;
    struct Waiter {
        Routine::Handle h;
        WaitKind kind;
        double wake;
        const Pending* pending;
        std::uint64_t frame;  // the frame in which the wait began
        bool in_eof;          // began while end-of-frame routines ran
    };
    void wait(Routine::Handle h, const WaitAwaiter& w);
    void cancel(Routine::Handle h);
    void attach(RoutineOwner* o);
    void detach(RoutineOwner* o);
    void run_waiters(bool end_of_frame);

    std::vector<Component*> components_;
    std::vector<RoutineOwner*> owners_;  // every owner whose routines this loop runs
    std::vector<Waiter> waiting_, running_;  // running_ is reused every frame so stepping allocates nothing
    double time_ = 0;
    float dt_ = 0;
    std::uint64_t frame_ = 0;
    bool in_end_of_frame_ = false;
    Keys keys_;
};
