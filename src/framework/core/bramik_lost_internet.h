#pragma once
// The connectivity indicator: scene objects for the online and the offline look, an event for each
// switch, and the background retry that tests the network every 5 seconds while it is away.
#include <vector>

#include "framework/core/bramik_event.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/element.h"

class Bramik;

class Bramik_lost_internet : public Component {
public:
    Bramik_lost_internet(Services& services, SceneObject& self);
    void bind(Binder& b) override;

    Bramik* bramik = nullptr;
    std::vector<Element> emp_online;   // shown while online
    std::vector<Element> emp_offline;  // shown while offline
    On_Action_where_online act_when_online;
    On_Action_where_online act_when_offline;

    void set_model_by_status_internet(bool is_offline);
    void try_connect();

    static constexpr double kRetrySeconds = 5.0;

private:
    Routine act_try_connect();
    SceneObject& self_;
};
