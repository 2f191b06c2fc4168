#pragma once
// Events: a list of listeners that are all run, in the order they were added, when the event is raised.
// A listener is tied to its owner, as every stored action is: once the owner is gone it does nothing.
#include <vector>

#include "platform/lifetime.h"

template <class... Args>
class Bramik_event {
public:
    template <class F>
    void add(const Lifetime& owner, F&& f) {
        listeners_.emplace_back(owner, std::forward<F>(f));
    }
    void invoke(Args... args) const {
        // A copy: a listener may add another while the event runs; that one waits for the next raise.
        const auto now = listeners_;
        for (const auto& l : now) l(args...);
    }
    std::size_t size() const { return listeners_.size(); }

private:
    std::vector<Owned<Args...>> listeners_;
};

using On_event_change = Bramik_event<>;
using On_Action_where_online = Bramik_event<>;
