/*
 * Passes a tapped link to the host only when outside_link_refusal returns no reason against it. A
 * true result means the link was handed over, not that an app took it.
 */
#include "framework/core/bramik_links.h"

#include "framework/core/bramik.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/outside_link.h"

bool open_tapped_link(Bramik& host, std::string_view url, std::string_view who) {
    const std::string why = outside_link_refusal(url);
    if (why.empty()) {
        // The host tells the person when no app on the device takes it.
        host.open_link(std::string(url));
        return true;
    }
    // The log gets the reason and the link's length, not its text.
    log_line(std::string(who) + ": a link was not opened (" + why + ", " + std::to_string(url.size()) + " bytes)");
    const Prefs& p = host.services().prefs;
    host.show_msg(tr_text(p, "open_link_failed", "Cannot open the link"),
                  tr_text(p, "open_link_refused", "This link is not one the app opens."), Msg_Icon::Error);
    return false;
}
