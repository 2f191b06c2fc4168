/*
 * Keeps a process-wide list of live scene objects for lookup by name, and ties each component's
 * lifetime to the frame loop. The list holds plain pointers: the constructor adds the object and
 * the destructor takes it out.
 */
#include "platform/scene_object.h"

#include <algorithm>

namespace {
std::vector<SceneObject*>& registry() {
    static std::vector<SceneObject*> objects;
    return objects;
}
}  // namespace

SceneObject::SceneObject(std::string name, FrameLoop& loop) : name_(std::move(name)), loop_(loop) {
    registry().push_back(this);
}

SceneObject::~SceneObject() {
    // Every component leaves the loop before the first is freed, so the loop holds none of them
    // while their destructors run.
    for (auto& c : components_) loop_.remove(c.get());
    components_.clear();
    std::erase(registry(), this);
}

std::vector<Component*> SceneObject::components() const {
    std::vector<Component*> out;
    for (const auto& c : components_) out.push_back(c.get());
    return out;
}

void SceneObject::destroy(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
    // A component this object does not own is ignored, null included.
    if (it == components_.end()) return;
    loop_.remove(c);
    components_.erase(it);
}

SceneObject* SceneObject::find(std::string_view name) {
    // The newest object of a name wins, so a scene made after another (as in tests) is the one found.
    auto& r = registry();
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if ((*it)->name() == name) return *it;
    return nullptr;
}
