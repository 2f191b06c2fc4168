#include "framework/core/bramik_links.h"

#include "framework/core/bramik.h"
#include "platform/outside_link.h"

bool open_tapped_link(Bramik& host, std::string_view url, std::string_view who) {
    if (open_outside_link(host.services().device, url, who)) return true;
    host.show_msg("Error", "This link cannot be opened.", Msg_Icon::Error);
    return false;
}
