// The connectivity watch: the check with its lost-connection message, and the indicator.
#include "framework/core/bramik_lost_internet.h"

#include "framework/core/bramik.h"
#include "platform/binder.h"
#include "platform/culture.h"

Bramik_lost_internet::Bramik_lost_internet(Services& services, SceneObject& /*self*/)
    : Component(&services.loop), services_(services) {}

void Bramik_lost_internet::bind(Binder& b) {
    emp_online = b.all<Element>("emp_online");
    emp_offline = b.all<Element>("emp_offline");
    icon_lost_internet = asset_picture("icon_lost_internet");
    bramik = b.component<Bramik>("Bramik", "Bramik_lost_internet");
    if (!bramik) return;
    // The flag is read when the themed stage runs, not here, so a value set after binding still
    // counts.
    bramik->register_start(Start_stage::themed, Action(*this, [this] {
                               if (bramik->check_lost_internet) check_connect_internet();
                           }));
}

// The scene objects are switched before the event is raised, so listeners find the new look in
// place. The event is raised on every call, even when the state has not changed.
void Bramik_lost_internet::set_model_by_status_internet(bool is_offline) {
    if (is_offline) {
        for (const auto& e : emp_offline) e.set_active(true);
        for (const auto& e : emp_online) e.set_active(false);
        act_when_offline.invoke();
    } else {
        for (const auto& e : emp_offline) e.set_active(false);
        for (const auto& e : emp_online) e.set_active(true);
        act_when_online.invoke();
    }
}

void Bramik_lost_internet::try_connect() { start(act_try_connect()); }

// One pass waits, tests once and, while still offline, starts the next pass as a new routine. With
// the network back after 12 seconds, the tests at 5 and 10 fail and the one at 15 ends the retry.
Routine Bramik_lost_internet::act_try_connect() {
    co_await seconds(kRetrySeconds);
    if (is_offline()) {
        start(act_try_connect());  // the test repeats every 5 seconds
        co_return;
    }
    // The first loop that sees the network back ends every other loop an earlier check started, so
    // the online event is raised once.
    stop_routines();
    set_model_by_status_internet(false);
    bramik->hide_msg();
}

// Also stores the reading, which is what is_online() returns until the next test.
bool Bramik_lost_internet::is_offline() {
    is_online_internet = services_.device.internet_reachable();
    return !is_online_internet;
}

bool Bramik_lost_internet::is_online() const { return is_online_internet; }

// The button only closes the message; the retry loop goes on testing.
void Bramik_lost_internet::act_try_connect_internet() { bramik->hide_msg(); }

void Bramik_lost_internet::check_connect_internet() {
    // One reading serves both the message and the indicator, so the two agree.
    const bool offline = is_offline();
    if (offline) {
        Bramik& b = *bramik;
        b.show_msg(tr_text(services_.prefs, "lost_connect", "Lost Internet connection"),
                   tr_text(services_.prefs, "lost_connect_msg",
                           "Please check your network connection, currently the app cannot access the Internet"));
        b.icon_msg_img.set_picture(icon_lost_internet);
        // The button row is emptied first, leaving the retry button alone in it.
        b.clear_contain(b.panel_msg_btn);
        b.add_btn_msg(tr_text(services_.prefs, "lost_connect_try", "Try checking again!"),
                      Action(*this, [this] { act_try_connect_internet(); }));
        try_connect();
    }
    set_model_by_status_internet(offline);
}
