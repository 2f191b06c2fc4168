#include "platform/routine.h"

#include <algorithm>
#include <cassert>

#include "platform/frame_loop.h"

namespace {
// Handles of routines being resumed right now, innermost last. Their frames are live on the stack, so
// stopping them can only mark them; they are destroyed as soon as they suspend.
std::vector<Routine::Handle>& executing() {
    static std::vector<Routine::Handle> stack;
    return stack;
}
bool is_executing(Routine::Handle h) {
    auto& s = executing();
    return std::find(s.begin(), s.end(), h) != s.end();
}
}  // namespace

namespace {
std::vector<const Pending*>& live_pending() {
    static std::vector<const Pending*> all;
    return all;
}
}  // namespace

namespace {
std::uint64_t pending_made = 0;
}

Pending::Pending() {
    live_pending().push_back(this);
    ++pending_made;
}
std::uint64_t Pending::made() { return pending_made; }
Pending::~Pending() {
    std::erase(live_pending(), this);
    FrameLoop::drop_pending(this);
}
bool Pending::any_in_flight() {
    for (const Pending* p : live_pending())
        if (!p->finished()) return true;
    return false;
}

bool WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    if (p.cancelled) return true;  // stopped while running: it suspends for good and is destroyed
    if (kind == WaitKind::Finished && pending && pending->finished()) return false;  // go straight on
    assert(p.owner && p.owner->loop());
    p.owner->loop()->wait(h, *this);
    return true;
}

RoutineOwner::RoutineOwner(FrameLoop* loop) : loop_(nullptr) { set_loop(loop); }

RoutineOwner::~RoutineOwner() {
    stop_routines();
    set_loop(nullptr);
}

void RoutineOwner::set_loop(FrameLoop* loop) {
    if (loop == loop_) return;
    if (loop_) loop_->detach(this);
    loop_ = loop;
    if (loop_) loop_->attach(this);
}

void RoutineOwner::kill(Routine::Handle h) {
    h.promise().cancelled = true;
    if (RoutineOwner* o = h.promise().owner) {
        o->forget(h);
    } else {
        h.destroy();
    }
}

void RoutineOwner::start(Routine r) {
    Routine::Handle h = r.release();
    h.promise().owner = this;
    routines_.push_back(h);
    resume(h);
}

void RoutineOwner::resume(Routine::Handle h) {
    executing().push_back(h);
    h.resume();
    executing().pop_back();
    auto& p = h.promise();
    if (!h.done() && !p.cancelled) return;
    if (p.owner) {
        p.owner->forget(h);
    } else {
        h.destroy();  // orphaned by stop_routines while it ran
    }
}

void RoutineOwner::forget(Routine::Handle h) {
    if (loop_) loop_->cancel(h);
    routines_.erase(std::remove(routines_.begin(), routines_.end(), h), routines_.end());
    h.destroy();
}

void RoutineOwner::stop_routines() {
    std::vector<Routine::Handle> all;
    all.swap(routines_);
    for (Routine::Handle h : all) {
        h.promise().cancelled = true;
        if (loop_) loop_->cancel(h);
        if (is_executing(h)) {
            // Its frame is live on the stack: resume() destroys it once it has suspended. It no longer
            // belongs to this owner, which may itself be on its way out.
            h.promise().owner = nullptr;
        } else {
            h.destroy();
        }
    }
}
