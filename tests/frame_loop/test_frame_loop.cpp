// The frame loop and its routines, stepped by hand so every frame and every second is exact.
#include "platform/frame_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

using Frames = std::vector<std::uint64_t>;
using Events = std::vector<std::string>;

// A component whose update runs a callback, so a test can start, stop or remove things mid-frame.
class Probe : public Component {
public:
    using Component::Component;
    // Empty until a test sets it, and then update does nothing. It usually captures the test's
    // locals by reference, so no step may run after those are gone.
    std::function<void()> on_update;
    void update(float /*dt*/) override {
        if (on_update) on_update();
    }
};

class ManualPending : public Pending {
public:
    // Set by the test by hand. Nothing is notified when it changes, so a waiting routine can learn
    // of it only when finished() is asked.
    bool done = false;
    bool finished() const override { return done; }
};

// Gives entries such as "2 update", so one comparison of a list checks both the order of events
// and the frame of each.
std::string at(const FrameLoop& loop, const std::string& what) {
    return std::to_string(loop.frame()) + " " + what;
}

// Notes the frame it starts in and the frame it resumes in.
Routine note_frames(FrameLoop& loop, WaitAwaiter w, Frames& frames) {
    // This first entry is made inside start(), before the caller gets control back, so a routine
    // started before any step notes frame 0. The loop and the list are held by reference across
    // the wait and must outlive the routine.
    frames.push_back(loop.frame());
    co_await w;
    frames.push_back(loop.frame());
}

// `what` is taken by value on purpose: the argument is a temporary that is gone by the time the
// routine resumes, and a reference to it would dangle.
Routine note_event(FrameLoop& loop, WaitAwaiter w, std::string what, Events& events) {
    co_await w;
    events.push_back(at(loop, what));
}

// The flag stays false for as long as the wait has not been passed, which is how the stop tests
// see that a routine did not resume.
Routine set_after(WaitAwaiter w, bool& flag) {
    co_await w;
    flag = true;
}

// --- When a wait is over -------------------------------------------------------------------------------

struct WaitCase {
    const char* name;
    WaitAwaiter wait;
    float dt;
    std::uint64_t started_in;  // 0: before the first step, else from a component's update in that frame
    // The value of loop.frame() at the resumption; the first step is frame 1.
    std::uint64_t resumes_in;
};

// Runs one case on a fresh loop and expects exactly two entries, the frame of the start and the
// frame of the resumption. A routine that resumes early, late or not at all gives a different
// list.
void expect_resume(const WaitCase& c) {
    SCOPED_TRACE(c.name);
    FrameLoop loop;
    Probe probe;
    loop.add(&probe);
    Frames frames;
    if (c.started_in == 0) probe.start(note_frames(loop, c.wait, frames));
    probe.on_update = [&] {
        // Within an update the frame is at least 1, so a case with started_in 0 is not started a
        // second time here.
        if (loop.frame() == c.started_in) probe.start(note_frames(loop, c.wait, frames));
    };
    // It runs at once up to its wait.
    if (c.started_in == 0) {
        EXPECT_EQ(frames, Frames{0});
    }
    // Two steps more than needed, so that a late resumption shows up as a wrong frame number
    // instead of a missing entry.
    for (std::uint64_t f = 1; f <= c.resumes_in + 2; ++f) loop.step(c.dt);
    EXPECT_EQ(frames, (Frames{c.started_in, c.resumes_in}));
    // A routine that has run to its end no longer counts for its owner.
    EXPECT_EQ(probe.running_routines(), 0u);
}

TEST(RoutineWait, ResumesInTheFrameItsWaitIsOver) {
    // Time counts from the frame in which the wait begins. With 0.25 s frames, seconds(1) begun in
    // frame 2, at 0.5 s, is due at 1.5 s, which is frame 6. seconds(0.3) is not over at 0.25 s and
    // resumes at 0.5 s, in frame 2. At 0.999 s a frame, the missing millisecond is a real
    // shortfall and must not be rounded away.
    const WaitCase cases[] = {
        {"next_frame before the first step", next_frame(), 0.25f, 0, 1},
        {"next_frame from an update: not in the frame it began", next_frame(), 0.25f, 3, 4},
        {"seconds(0): the next step, not at once", seconds(0), 0.25f, 0, 1},
        {"seconds(0) from an update", seconds(0), 0.25f, 3, 4},
        {"seconds(1) with quarter-second frames: the 4th step", seconds(1), 0.25f, 0, 4},
        {"seconds(1) from an update counts from that frame's time", seconds(1), 0.25f, 2, 6},
        {"seconds between two frames: the first frame past it", seconds(0.3), 0.25f, 0, 2},
        {"seconds(1) with 0.999 s frames: not the first", seconds(1), 0.999f, 0, 2},
        {"end_of_frame before the first step", end_of_frame(), 0.25f, 0, 1},
        {"end_of_frame from an update: the end of the same step", end_of_frame(), 0.25f, 3, 3},
    };
    for (const WaitCase& c : cases) expect_resume(c);
}

// Frames are given as floats (the driver's "frame 0.02 50"); a duration that is a little short as a float
// must not push a wait one frame later than the sum of the frame durations as written.
TEST(RoutineWait, SecondsOverDecimalFrameDurationsResumeOnTheFrameThatReachesThem) {
    // 0.7f is slightly below 0.7, so two such frames add up to just under 1.4, yet the wait must
    // end in frame 2. 0.02f is short by about 4.5e-10 s, which is some 2e-8 s after 50 frames but
    // over 1e-5 s after 30000. A fixed allowance that suits the short wait may therefore fail the
    // long one.
    const WaitCase cases[] = {
        {"seconds(1) at 60 frames a second", seconds(1), 1.0f / 60, 0, 60},
        {"seconds(1) at 0.1 s frames", seconds(1), 0.1f, 0, 10},
        {"seconds(1) at 50 frames a second", seconds(1), 0.02f, 0, 50},
        {"seconds(1.4) at 0.7 s frames", seconds(1.4), 0.7f, 0, 2},
        {"seconds(600) at 50 frames a second: the shortfall grows with the wait", seconds(600), 0.02f, 0,
         30000},
    };
    for (const WaitCase& c : cases) expect_resume(c);
}

Routine end_of_frame_twice(FrameLoop& loop, Events& events) {
    co_await end_of_frame();
    events.push_back(at(loop, "end"));
    // If this wait could end in the pass that is already running, "end again" would be noted in
    // frame 1, and a routine that awaits the end of frame in a loop would keep that pass from
    // finishing.
    co_await end_of_frame();  // awaited while the end of frame runs: the end of the next step
    events.push_back(at(loop, "end again"));
}

TEST(RoutineWait, EndOfFrameComesAfterTheFramesOtherWorkAndFromItselfInTheNextStep) {
    FrameLoop loop;
    Probe probe;
    loop.add(&probe);
    Events events;
    probe.on_update = [&] {
        events.push_back(at(loop, "update"));
        // Started during the update of frame 1, so its first wait ends in that same step.
        if (loop.frame() == 1) probe.start(end_of_frame_twice(loop, events));
    };
    // Started before the first step and due in frame 1, it marks the place of ordinary waits:
    // after the updates and before the end of the frame.
    probe.start(note_event(loop, next_frame(), "next", events));
    loop.step(0.25f);
    loop.step(0.25f);
    loop.step(0.25f);
    // The third step brings only its update, which shows that neither routine resumes once more.
    EXPECT_EQ(events, (Events{"1 update", "1 next", "1 end", "2 update", "2 end again", "3 update"}));
}

TEST(RoutineWait, FinishedResumesInTheFirstFrameAfterThePendingReportsFinished) {
    FrameLoop loop;
    RoutineOwner owner(&loop);
    ManualPending request;
    Frames frames;
    owner.start(note_frames(loop, finished(request), frames));
    // Three steps pass while the request is unfinished, so the routine must stay where it is.
    // `done` is set between steps 3 and 4, and step 4 is the first that can see it.
    for (int i = 0; i < 3; ++i) loop.step(0.25f);
    EXPECT_EQ(frames, Frames{0});
    // A static query, not tied to this loop or owner. It follows finished(), so it turns false as
    // soon as `done` is set, before any step runs.
    EXPECT_TRUE(Pending::any_in_flight());
    request.done = true;
    EXPECT_FALSE(Pending::any_in_flight());
    loop.step(0.25f);
    EXPECT_EQ(frames, (Frames{0, 4}));
}

// --- Stopping --------------------------------------------------------------------------------------------

struct Flags {
    // One flag for each routine of a case, set when that routine gets past its last wait.
    bool stopper = false, sibling = false, same_pass = false, other = false;
};

// Stops its own owner, then waits: what follows the wait must never run.
Routine stop_own_owner(RoutineOwner& owner, WaitAwaiter before, WaitAwaiter after, bool& flag) {
    co_await before;
    // The stop comes from the routine that is running, so its frame must stay valid until it
    // suspends again. It goes on to the next co_await, and there it has to end.
    owner.stop_routines();
    co_await after;
    flag = true;
}

Routine stop_own_owner_at_once(RoutineOwner& owner, bool& flag) {
    // Runs inside start(), so the owner is stopped before the call that starts this routine has
    // returned.
    owner.stop_routines();
    co_await next_frame();
    flag = true;
}

TEST(RoutineStop, NoRoutineOfTheOwnerResumesAgainWhileOtherOwnersGoOn) {
    FrameLoop loop;
    RoutineOwner owner(&loop), other(&loop);
    ManualPending request;
    bool next = false, secs = false, eof = false, fin = false, others = false;
    // One routine for each kind of wait. The first step reaches 0.25 s, so next_frame and
    // end_of_frame are over before the stop, while seconds(0.5) and the request are still pending.
    owner.start(set_after(next_frame(), next));
    owner.start(set_after(seconds(0.5), secs));
    owner.start(set_after(end_of_frame(), eof));
    owner.start(set_after(finished(request), fin));
    other.start(set_after(seconds(0.5), others));
    loop.step(0.25f);
    owner.stop_routines();
    // Finished only after the stop: the routine that waited for it must not be woken by that.
    request.done = true;
    for (int i = 0; i < 4; ++i) loop.step(0.25f);
    EXPECT_TRUE(next);  // resumed before the stop
    EXPECT_TRUE(eof);
    EXPECT_FALSE(secs);
    EXPECT_FALSE(fin);
    EXPECT_TRUE(others);
    EXPECT_EQ(owner.running_routines(), 0u);
    // Stopped routines must leave the loop's list of waits as well as their owner's count.
    EXPECT_EQ(loop.waiting(), 0u);
}

// Run under the sanitizer build: the routine that stops its owner is still on the stack when it does.
TEST(RoutineStop, FromInsideOneOfTheOwnersOwnRoutines) {
    struct Case {
        const char* name;
        WaitAwaiter before, after;
    };
    // Each `before` is over in the first step, so the stop happens in frame 1. Each `after` would
    // be over within the four steps, so a routine that wrongly survived would set its flag.
    const Case cases[] = {
        {"resumed from next_frame, then waits for the next frame", next_frame(), next_frame()},
        {"resumed from seconds, then waits for seconds", seconds(0.25), seconds(0)},
        {"resumed at the end of frame, then waits for the end of frame", end_of_frame(), end_of_frame()},
        {"resumed from next_frame, then waits for the end of frame", next_frame(), end_of_frame()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameLoop loop;
        RoutineOwner owner(&loop), other(&loop);
        Flags f;
        owner.start(stop_own_owner(owner, c.before, c.after, f.stopper));
        owner.start(set_after(c.before, f.same_pass));  // due right after the stopper, in the same pass
        // Due in frame 2, one frame after the stop, so it covers a wait that was not yet over. The
        // other owner's routine has the same wait and must still resume.
        owner.start(set_after(seconds(0.5), f.sibling));
        other.start(set_after(seconds(0.5), f.other));
        for (int i = 0; i < 4; ++i) loop.step(0.25f);
        EXPECT_FALSE(f.stopper);
        EXPECT_FALSE(f.same_pass);
        EXPECT_FALSE(f.sibling);
        EXPECT_TRUE(f.other);
        EXPECT_EQ(owner.running_routines(), 0u);
        EXPECT_EQ(loop.waiting(), 0u);
    }
}

TEST(RoutineStop, FromARoutineBeforeItsFirstWait) {
    FrameLoop loop;
    RoutineOwner owner(&loop);
    Flags f;
    // Already waiting when the next routine stops the owner from inside its own start, so the stop
    // must reach it as well as the routine being started.
    owner.start(set_after(next_frame(), f.sibling));
    owner.start(stop_own_owner_at_once(owner, f.stopper));
    for (int i = 0; i < 3; ++i) loop.step(0.25f);
    EXPECT_FALSE(f.stopper);
    EXPECT_FALSE(f.sibling);
    EXPECT_EQ(owner.running_routines(), 0u);
}

// A wait for a request that has already finished is over at once; a stopped routine must still not
// pass it.
TEST(RoutineStop, AStoppedRoutineDoesNotPassAWaitForAFinishedRequest) {
    FrameLoop loop;
    RoutineOwner owner(&loop);
    ManualPending request;
    // Finished before the routine begins, so nothing but the stop can keep it from running
    // straight through that wait in the first step.
    request.done = true;
    bool after = false;
    owner.start(stop_own_owner(owner, next_frame(), finished(request), after));
    loop.step(0.25f);
    // A second step, in case the routine was only put off by a frame.
    loop.step(0.25f);
    EXPECT_FALSE(after);
    EXPECT_EQ(owner.running_routines(), 0u);
}

TEST(RoutineStop, DestroyingTheOwnerStopsItsRoutines) {
    FrameLoop loop;
    auto owner = std::make_unique<RoutineOwner>(&loop);
    RoutineOwner other(&loop);
    bool mine = false, others = false;
    owner->start(set_after(seconds(0.5), mine));
    other.start(set_after(seconds(0.5), others));
    loop.step(0.25f);
    owner.reset();
    // Checked before any further step: destroying the owner removes its wait at once, and only the
    // other owner's is left.
    EXPECT_EQ(loop.waiting(), 1u);
    for (int i = 0; i < 3; ++i) loop.step(0.25f);
    EXPECT_FALSE(mine);
    EXPECT_TRUE(others);
}

// As a row's routine does when it closes its own row (SceneObject::destroy). Run under the sanitizer build.
Routine destroy_own_owner(std::unique_ptr<RoutineOwner>& owner, bool& after) {
    co_await next_frame();
    // Destroys the owner of the very routine that is running. The unique_ptr is the test's local,
    // held by reference, so the reference stays good and the pointer is null afterwards.
    owner.reset();
    co_await next_frame();
    after = true;
}

TEST(RoutineStop, DestroyingTheOwnerFromInsideItsOwnRoutine) {
    FrameLoop loop;
    auto owner = std::make_unique<RoutineOwner>(&loop);
    RoutineOwner other(&loop);
    bool after = false, others = false;
    owner->start(destroy_own_owner(owner, after));
    other.start(set_after(seconds(0.5), others));
    for (int i = 0; i < 3; ++i) loop.step(0.25f);
    // The second wait would end in frame 2, so the three steps are enough for a surviving routine
    // to show itself.
    EXPECT_FALSE(after);
    EXPECT_TRUE(others);
    EXPECT_EQ(loop.waiting(), 0u);
}

// Removing a component from inside one of its own routines stops that routine too.
Routine remove_self_then_wait(FrameLoop& loop, Component& self, bool& after) {
    co_await next_frame();
    loop.remove(&self);
    co_await next_frame();
    after = true;
}

TEST(RoutineStop, RemovingAComponentFromItsOwnRoutine) {
    FrameLoop loop;
    Probe probe;
    loop.add(&probe);
    int updates = 0;
    probe.on_update = [&] { ++updates; };
    bool after = false;
    probe.start(remove_self_then_wait(loop, probe, after));
    for (int i = 0; i < 3; ++i) loop.step(0.25f);
    EXPECT_FALSE(after);
    // The update of frame 1 comes before the routine resumes and removes the component, so there
    // is one update and none in frames 2 and 3.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(probe.running_routines(), 0u);
}

// --- Components ------------------------------------------------------------------------------------------

TEST(FrameLoopUpdate, ComponentsUpdateInTheOrderAddedAndNewOnesFromTheNextFrame) {
    FrameLoop loop;
    Probe a, b, late;
    Events events;
    a.on_update = [&] {
        events.push_back(at(loop, "a"));
        // Added while the updates of frame 1 are under way: it must not run in that frame, and
        // from frame 2 it comes after b.
        if (loop.frame() == 1) loop.add(&late);
    };
    b.on_update = [&] { events.push_back(at(loop, "b")); };
    late.on_update = [&] { events.push_back(at(loop, "late")); };
    loop.add(&a);
    loop.add(&b);
    // If this second call took effect, a would note each frame twice.
    loop.add(&a);  // added once only
    loop.step(0.1f);
    loop.step(0.1f);
    EXPECT_EQ(events, (Events{"1 a", "1 b", "2 a", "2 b", "2 late"}));
    EXPECT_EQ(late.loop(), &loop);
}

TEST(FrameLoopUpdate, RemovingDuringUpdateSkipsTheRemovedFromThenOnAndStopsItsRoutines) {
    struct Case {
        const char* name;
        int remover, removed;  // indexes of the three components
        Events expected;
    };
    // The removal happens in frame 2. Component 1 removing itself must not make the loop skip 2,
    // which still runs in that frame. Component 0 removing 2 keeps 2 from running in that same
    // frame. Component 2 removing 0 comes after 0 has had its turn, so 0 is missing only from
    // frame 3.
    const Case cases[] = {
        {"itself", 1, 1, {"1 0", "1 1", "1 2", "2 0", "2 1", "2 2", "3 0", "3 2"}},
        {"a later one", 0, 2, {"1 0", "1 1", "1 2", "2 0", "2 1", "3 0", "3 1"}},
        {"an earlier one", 2, 0, {"1 0", "1 1", "1 2", "2 0", "2 1", "2 2", "3 1", "3 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameLoop loop;
        Probe p[3];
        Events events;
        bool resumed = false;
        for (int i = 0; i < 3; ++i) {
            loop.add(&p[i]);
            // The index is captured by value because the loop variable is gone when the callback
            // runs.
            p[i].on_update = [&, i] {
                events.push_back(at(loop, std::to_string(i)));
                if (i == c.remover && loop.frame() == 2) loop.remove(&p[c.removed]);
            };
        }
        // Due at 0.5 s, in the very frame of the removal. Updates run before waits are resumed, so
        // the removal still comes first and the routine must not resume.
        p[c.removed].start(set_after(seconds(0.5), resumed));
        for (int i = 0; i < 3; ++i) loop.step(0.25f);
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(resumed);
        EXPECT_EQ(loop.waiting(), 0u);
    }
}

// --- Keys --------------------------------------------------------------------------------------------------

TEST(Keys, APressedKeyIsDownInTheNextFrameOnly) {
    FrameLoop loop;
    Probe probe;
    loop.add(&probe);
    Events seen;
    probe.on_update = [&] {
        Keys& k = loop.keys();
        seen.push_back(
            at(loop, std::string(k.down(Key::Escape) ? "escape" : "-") + (k.any_down() ? " any" : "")));
        if (loop.frame() == 3) k.press(Key::Space);  // while a frame runs: down in the next one
    };
    loop.keys().press(Key::Escape);
    // A press is only queued: the key is not down until the next step begins.
    EXPECT_FALSE(loop.keys().down(Key::Escape));
    for (int i = 0; i < 5; ++i) loop.step(0.1f);
    // Escape is down in frame 1 and up again in frame 2 without a release. Space, pressed during
    // frame 3, is seen in frame 4 as a key that is down but is not Escape.
    EXPECT_EQ(seen, (Events{"1 escape any", "2 -", "3 -", "4 - any", "5 -"}));
}

TEST(Keys, EveryNameReadsBackAsItsKey) {
    // Needs the keys to be numbered from 0 without gaps. Reading each name back also proves the
    // names distinct: if two keys had the same name, one of them would come back as the other.
    for (std::size_t i = 0; i < key_count; ++i) {
        const Key k = static_cast<Key>(i);
        SCOPED_TRACE(i);
        EXPECT_FALSE(key_name(k).empty());
        EXPECT_EQ(key_from_name(key_name(k)), k);
    }
    EXPECT_EQ(key_from_name("Escape"), Key::Escape);
    EXPECT_EQ(key_from_name("Space"), Key::Space);
    EXPECT_EQ(key_from_name("UpArrow"), Key::UpArrow);
    EXPECT_EQ(key_from_name("JoystickButton19"), Key::JoystickButton19);
    // Names are matched with their case, and an unknown or empty name gives no key instead of a
    // default one.
    EXPECT_EQ(key_from_name("escape"), std::nullopt);
    EXPECT_EQ(key_from_name(""), std::nullopt);
}

}  // namespace

// --- Lifetimes ---------------------------------------------------------------------------------------------

// A request destroyed while routines wait for it (a download cancelled by its owner): they stop, and
// none reads the freed request, whether it was still running or had finished in that very frame.
Routine destroy_after(WaitAwaiter w, std::unique_ptr<ManualPending>& p) {
    co_await w;
    // Frees the caller's request through the reference, in the middle of the pass that resumes
    // routines.
    p.reset();
}

TEST(Lifetime, DestroyingARequestStopsTheRoutinesWaitingForIt) {
    for (bool finished_first : {false, true}) {
        SCOPED_TRACE(finished_first ? "finished in the frame it goes" : "still running");
        FrameLoop loop;
        RoutineOwner owner(&loop), destroyer(&loop);
        auto request = std::make_unique<ManualPending>();
        bool after = false, other = false;
        destroyer.start(destroy_after(next_frame(), request));  // due first in the pass
        owner.start(set_after(finished(*request), after));
        // Has the same owner but does not wait for the request, so it must resume: losing a
        // request stops the routines that wait for it, not everything their owner runs.
        owner.start(set_after(next_frame(), other));
        // Set after the routines have started, so the wait has really begun and is not passed at
        // once. In the second round it is already over in frame 1, but the destroyer has its turn
        // first and the request is gone before the waiting routine's turn.
        request->done = finished_first;
        for (int i = 0; i < 3; ++i) loop.step(0.1f);
        EXPECT_EQ(request, nullptr);
        EXPECT_FALSE(after);
        EXPECT_TRUE(other);
        EXPECT_EQ(owner.running_routines(), 0u);
        EXPECT_EQ(loop.waiting(), 0u);
    }
}

TEST(Lifetime, AComponentOutlivingItsLoopKeepsNoRoutineAndTakesNoFrame) {
    // Declared outside the block so that both outlive the loop, the reverse of the usual order.
    // The owner begins without a loop and is given one before it starts a routine.
    Probe probe;
    RoutineOwner owner;
    bool after = false;
    {
        FrameLoop loop;
        loop.add(&probe);
        owner.set_loop(&loop);
        probe.start(set_after(seconds(1), after));
        owner.start(set_after(seconds(1), after));
        // Only 0.1 s of the one second has passed, so both routines are still waiting when the
        // loop is destroyed.
        loop.step(0.1f);
    }
    // The loop's end must clear these pointers, or the component and the owner would later reach
    // into a destroyed loop.
    EXPECT_EQ(probe.loop(), nullptr);
    EXPECT_EQ(owner.loop(), nullptr);
    EXPECT_EQ(probe.running_routines(), 0u);
    EXPECT_EQ(owner.running_routines(), 0u);
    // Another loop takes it up cleanly.
    FrameLoop next;
    int updates = 0;
    probe.on_update = [&] { ++updates; };
    next.add(&probe);
    next.step(0.1f);
    EXPECT_EQ(updates, 1);
    // The routines were dropped with the first loop and are not carried over to the second.
    EXPECT_FALSE(after);
}
