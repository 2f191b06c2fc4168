#pragma once
// Scene objects by name. Components that belong together sit on one named object ("App", "Bramik");
// rows and routines find them by looking the object up by name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame_loop.h"

struct Services;

class SceneObject {
public:
    SceneObject(std::string name, FrameLoop& loop);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }

    // Every component is made the one way: T(Services&, SceneObject&).
    template <class T>
    T& add(Services& services) {
        auto c = std::make_unique<T>(services, *this);
        T& ref = *c;
        loop_.add(&ref);
        components_.push_back(std::move(c));
        return ref;
    }
    // The components in the order added.
    std::vector<Component*> components() const;

    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Destroys the component: its routines stop and it takes no more frames.
    void destroy(Component* c);

    static SceneObject* find(std::string_view name);
    template <class T>
    static T* find_component(std::string_view object_name) {
        SceneObject* o = find(object_name);
        return o ? o->get<T>() : nullptr;
    }

private:
    std::string name_;
    FrameLoop& loop_;
    std::vector<std::unique_ptr<Component>> components_;
};
