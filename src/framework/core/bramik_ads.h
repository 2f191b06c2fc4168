#pragma once
// The cross-promotion panel: one of the maker's other apps, chosen by the server ("load_ads"), with its
// name, a short description, its animated icon and a button to its download page. The close button
// shows only after ten seconds of frames; meanwhile the host leaves the back key alone (is_show_ads).
#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/bramik.h"
#include "platform/binder.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/widgets.h"

class Bramik_ads : public Component {
public:
    Bramik_ads(Services& services, SceneObject& self);
    void bind(Binder& b) override;

    Panel panel_ads;
    Text txt_ads_product_title;
    Text txt_ads_product_tip;
    ImageElement pic_img_ads;
    Animation anim_img_ads;  // the icon's animation, running while the timer runs
    ProgressBar slider_timer_ads;
    Button button_close_ads;
    std::string url_ads_download;

    // Asks the server for an app to promote; the panel opens when the answer arrives.
    void show_ads();
    // The close button: stops the timer and closes every framework panel.
    void hide_ads();
    // The download button: opens the promoted app's page.
    void btn_ads_download_app();

    // The timer, in the frame work after the host's (which leaves the back key alone while it runs): a
    // tenth of each frame's seconds, so that it fills in ten seconds. It runs only while the panel shows.
    void update(float dt) override;
    float timer_value() const { return timer_ads_; }

private:
    void act_show_ads(const std::string& data);
    // The icon of the answer numbered `shown`, into pic_img_ads while that answer is the one shown.
    Routine get_icon_ads(std::string address, std::uint64_t shown);
    void stop_timer();

    Services& services_;
    Bound<Bramik> host_;
    PictureRef icon_template_;  // the picture the panel shows until an answer's icon arrives
    Color icon_template_color_;
    float timer_ads_ = 0;       // summed as a float, frame by frame, as the bar shows it
    // Each answer shown counts one; an icon that arrives for an earlier answer is not shown.
    std::uint64_t shown_ = 0;
};
