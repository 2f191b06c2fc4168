#include "platform/frame_loop.h"

#include <algorithm>

// A component that goes takes no more frames, however it was destroyed.
Component::~Component() {
    if (FrameLoop* l = loop()) l->remove(this);
}

namespace {
// Frame durations are floats: 50 frames of 0.02f add up to a hair under 1 s. A wait is due once app
// time is within this of its wake time, far below any frame.
constexpr double kTimeSlack = 1e-5;

std::vector<FrameLoop*>& live_loops() {
    static std::vector<FrameLoop*> loops;
    return loops;
}
}  // namespace

FrameLoop::FrameLoop() {
    waiting_.reserve(64);
    running_.reserve(64);
    components_.reserve(16);
    live_loops().push_back(this);
}

FrameLoop::~FrameLoop() {
    // Owners that outlive the loop keep no routine in it and no pointer to it.
    while (!owners_.empty()) {
        RoutineOwner* o = owners_.back();
        o->stop_routines();
        o->set_loop(nullptr);  // detaches it
    }
    std::erase(live_loops(), this);
}

void FrameLoop::attach(RoutineOwner* o) { owners_.push_back(o); }
void FrameLoop::detach(RoutineOwner* o) {
    std::erase(owners_, o);
    if (auto* c = dynamic_cast<Component*>(o)) std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
}

void FrameLoop::drop_pending(const Pending* p) {
    for (FrameLoop* loop : live_loops()) {
        // Look again after each stop: a stopped routine's frame may own other owners or requests.
        for (;;) {
            Routine::Handle h = nullptr;
            for (auto* list : {&loop->waiting_, &loop->running_})
                for (auto& w : *list)
                    if (w.h && w.kind == WaitKind::Finished && w.pending == p) {
                        h = w.h;
                        w.h = nullptr;
                    }
            if (!h) break;
            RoutineOwner::kill(h);
        }
    }
}

void FrameLoop::add(Component* c) {
    if (std::find(components_.begin(), components_.end(), c) == components_.end()) components_.push_back(c);
    c->set_loop(this);
}

void FrameLoop::remove(Component* c) {
    c->stop_routines();
    // Only blank the slot: remove() may be called from inside a component's update.
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
}

void FrameLoop::step(float dt) {
    ++frame_;
    dt_ = dt;
    time_ += dt;
    keys_.begin_frame();
    // Components added during this loop get their first update in the next frame.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (Component* c = components_[i]) c->update(dt);
    }
    std::erase(components_, nullptr);
    run_waiters(false);
    run_waiters(true);
}

std::size_t FrameLoop::waiting() const {
    return static_cast<std::size_t>(std::count_if(waiting_.begin(), waiting_.end(), [](const Waiter& w) { return w.h != nullptr; }));
}

double FrameLoop::next_frame_in() const {
    if (keys_.queued()) return 0;
    double in = Component::kNoFrame;
    for (const Waiter& w : waiting_) {
        if (!w.h) continue;
        switch (w.kind) {
            case WaitKind::NextFrame:
            case WaitKind::EndOfFrame: return 0;
            case WaitKind::Seconds: in = std::min(in, std::max(0.0, w.wake - kTimeSlack - time_)); break;
            case WaitKind::Finished:
                if (w.pending->finished()) return 0;
                break;
        }
    }
    for (const Component* c : components_)
        if (c) in = std::min(in, std::max(0.0, c->next_frame_in()));
    return in;
}

void FrameLoop::wait(Routine::Handle h, const WaitAwaiter& w) {
    // The float frame durations fall short of the true time by up to a float's rounding of it, so a
    // long wait is due a hair early in relative terms too.
    Waiter entry{h, w.kind, time_ + w.seconds * (1 - 1e-7), w.pending, frame_, in_end_of_frame_};
    waiting_.push_back(entry);
}

void FrameLoop::cancel(Routine::Handle h) {
    for (auto& w : waiting_)
        if (w.h == h) w.h = nullptr;
    for (auto& w : running_)
        if (w.h == h) w.h = nullptr;
}

void FrameLoop::run_waiters(bool eof) {
    in_end_of_frame_ = eof;
    running_.clear();
    // A wait registered in this frame is due in a later frame at the earliest, as routines expect; an
    // end-of-frame wait made during this frame's updates is due at this frame's end.
    auto due = [&](const Waiter& w) {
        if (!w.h) return false;
        const bool earlier = w.frame < frame_;
        switch (w.kind) {
            case WaitKind::NextFrame: return !eof && earlier;
            case WaitKind::Seconds: return !eof && earlier && time_ + kTimeSlack >= w.wake;
            case WaitKind::Finished: return !eof && earlier && w.pending->finished();
            case WaitKind::EndOfFrame: return eof && (earlier || !w.in_eof);
        }
        return false;
    };
    std::size_t keep = 0;
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        if (!waiting_[i].h) continue;
        if (due(waiting_[i])) {
            running_.push_back(waiting_[i]);
        } else {
            waiting_[keep++] = waiting_[i];
        }
    }
    waiting_.resize(keep);
    for (std::size_t i = 0; i < running_.size(); ++i) {
        Routine::Handle h = running_[i].h;
        if (!h) continue;  // stopped by a routine resumed before it
        running_[i].h = nullptr;  // resumed: it is no longer waiting for anything
        RoutineOwner::resume(h);
    }
    running_.clear();
    in_end_of_frame_ = false;
}
