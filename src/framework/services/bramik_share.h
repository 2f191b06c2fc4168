#pragma once
// The share panel: a tip, the link in an input the user may edit, and one button per share target the
// maker's server lists ("list_share"). A target is a link template; tapping it fills in the current
// link and opens the result through the outside-link opener.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/bramik.h"
#include "platform/binder.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/container.h"
#include "platform/ui/widgets.h"

class Bramik_share : public Component {
public:
    Bramik_share(Services& services, SceneObject& self);
    void bind(Binder& b) override;

    Panel panel_share;
    Text txt_share_tip;
    InputField inp_link_share;
    Container area_all_item_share;
    Template item_share;  // a button with the target's icon (img_icon_share) and name (txt_name_share)

    // Opens the panel for the app's own link, or for another link with another tip (an empty tip
    // leaves the tip as it was).
    void show_share();
    void show_share(const std::string& link_customer, const std::string& s_share_tip);
    void get_list_share(const std::string& s_data);
    void act_click_btn_share(const std::string& url);
    void hide_share();
    // A hostile answer's thousands of targets would each be a button: the panel shows the first ones.
    static constexpr std::size_t kMaxTargets = 100;

private:
    void open_panel();
    Services& services_;
    Bound<Bramik> host_;
    // Each opening asks anew; an answer to an earlier opening that arrives late builds nothing.
    std::uint64_t opening_ = 0;
};

// The link a share template opens: every "{url}" replaced by `link`. Where "{url}" stands in the
// template's query or fragment the link goes in percent-encoded as one value, so its own "&", "#" and
// "?" stay inside it; elsewhere it goes in as it is.
std::string fill_share_template(std::string_view url_template, std::string_view link);
