#pragma once
// Events: a list of listeners that are all run, in the order they were added, when the event is raised.
#include <functional>
#include <vector>

template <class... Args>
class Bramik_event {
public:
    using Listener = std::function<void(Args...)>;
    void add(Listener l) { listeners_.push_back(std::move(l)); }
    void invoke(Args... args) const {
        // A copy: a listener may add another while the event runs; that one waits for the next raise.
        const auto now = listeners_;
        for (const auto& l : now)
            if (l) l(args...);
    }
    std::size_t size() const { return listeners_.size(); }

private:
    std::vector<Listener> listeners_;
};

using On_event_change = Bramik_event<>;
using On_Action_where_online = Bramik_event<>;
