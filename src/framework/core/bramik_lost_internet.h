#pragma once
// The connectivity watch: the check with its lost-connection message, the indicator (scene objects for
// the online and the offline look, an event for each switch), and the background retry that tests the
// network every 5 seconds while it is away.
#include <vector>

#include "framework/core/bramik_event.h"
#include "platform/binder.h"
#include "platform/image.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/element.h"

class Bramik;

class Bramik_lost_internet : public Component {
public:
    Bramik_lost_internet(Services& services, SceneObject& self);
    // Reaches the host and adds the start-up check (when the host's check_lost_internet is set).
    void bind(Binder& b) override;

    Bound<Bramik> bramik;  // the host, bound in bind()
    bool is_online_internet = true;  // the last reading
    PictureRef icon_lost_internet;
    std::vector<Element> emp_online;   // shown while online
    std::vector<Element> emp_offline;  // shown while offline
    On_Action_where_online act_when_online;
    On_Action_where_online act_when_offline;

    // Reads reachability; offline, shows the lost-connection message and starts the retry.
    void check_connect_internet();
    bool is_offline();       // reads reachability again
    bool is_online() const;  // the last reading
    void set_model_by_status_internet(bool is_offline);
    void try_connect();

    static constexpr double kRetrySeconds = 5.0;

private:
    void act_try_connect_internet();
    Routine act_try_connect();
    Services& services_;
};
