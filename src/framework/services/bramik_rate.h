#pragma once
// The rating panel: its first page opens the app's page in the store the build is published in; its
// second, for a logged-in user of an app the maker's server knows, is a feedback form of stars and a
// written review that goes to the server ("get_rate" brings the earlier one back, "submit_rate" sends).
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/bramik.h"
#include "platform/binder.h"
#include "platform/image.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/widgets.h"

class Bramik_login;

class Bramik_rate : public Component {
public:
    Bramik_rate(Services& services, SceneObject& self);
    void bind(Binder& b) override;
    void add_driver_rows(DriverTable& table) override;

    Panel panel_rate;
    Panel panel_rate_rating;    // first page: rating in the store
    Panel panel_rate_feedback;  // second page: the feedback form
    Button button_rate_feeedback;
    std::vector<ImageElement> img_star_feedback;  // first star first
    InputField inp_review_feedback;
    int index_star_feedback = -1;  // the chosen star, 0 for the first; -1 for none

    // A lit star and an unlit one.
    static constexpr Color kStarLit{1.0f, 150.0f / 255.0f, 0.0f, 1.0f};
    static constexpr Color kStarUnlit{0.0f, 0.0f, 0.0f, 1.0f};

    void show_rate();
    void app_rate();
    void act_rate();
    void btn_sel_rate(int index_star);
    void btn_show_rate_feedback();
    void btn_close_rate_feedback();
    void btn_submit_rate_feedback();
    void done_sumbit_feedback(const std::string& s_data);
    void load_rate_by_user();
    void act_done_get_rate(const std::string& s_data);

    // The logged-in user's id (the stored login's); empty when nobody is logged in.
    std::string logged_in_user_id() const;

private:
    void show_refusal(const std::string& s_data);
    Services& services_;
    Bound<Bramik> host_;
    Bound<Bramik_login> login_;
    // Each opening of the feedback page asks anew: an earlier opening's answer fills nothing.
    std::uint64_t opening_ = 0;
    // Whether the person chose a star since the feedback page opened: the earlier feedback, when it
    // comes, does not undo that.
    bool star_chosen_ = false;
};

// The store page `type` opens: the package id for the Android stores, the product id for the
// Microsoft Store, the app's share link unchanged for Link_Share_BramikApp.
std::string rate_store_link(TypeRate type, const std::string& package_id, const std::string& product_id,
                            const std::string& share_link);
