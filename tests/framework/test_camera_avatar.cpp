// The avatar of the account update form taken with the camera or picked from the photo library, as a
// person does it: the row's buttons, the shutter, the camera's close, a tile; the form stays open
// under both, shows the photo, and the update sends it.
#include <nlohmann/json.hpp>

#include "framework/device/bramik_camera.h"
#include "framework/services/bramik_account.h"
#include "framework/services/bramik_item_user_edit.h"
#include "framework/services/bramik_login.h"
#include "platform/camera.h"
#include "support/loopback_server.h"
#include "support/scene_fixture.h"

namespace {
// A user record as the server answers a login or an update: an avatar row and one text field.
nlohmann::json record(const std::string& id) {
    return {{"error", "0"},
            {"msg", "msg_login_success"},
            {"msg_en", "Logged in successfully."},
            {"user_id", id},
            {"user_password", "1"},
            {"user_lang", "en"},
            {"avatar", ""},
            {"list_info",
             nlohmann::json::array({
                 {{"id_name", "name"}, {"title", "user_full_name"}, {"title_en", "Full name"}, {"val", "Dana"}, {"type_update", "1"}},
             })}};
}

class AvatarTest : public SceneTest {
protected:
    void SetUp() override {
        server.answer_action("login", record("2").dump());
        server.answer_action("update_account", record("2").dump());
        const std::string url = server.base_url();
        start([&](Options& o) { o.server = url; });
        login().show_login();
        login().inp_login_username.set_text("dana");
        login().inp_login_password.set_text("Typed-pass-1");
        login().user_login();
        settle();
    }
    void TearDown() override { rt_.reset(); }
    Bramik_login& login() { return *rt().object("Bramik")->get<Bramik_login>(); }
    Bramik_account& account() { return *rt().object("Bramik")->get<Bramik_account>(); }
    Bramik_camera& cam() { return *rt().object("Bramik")->get<Bramik_camera>(); }
    // The update form's avatar row, opened as the view's edit does.
    Bramik_item_user_edit& open_form() {
        account().act_btn_filed_info_user("edit");
        auto rows = account().form_rows();
        EXPECT_FALSE(rows.empty());
        EXPECT_EQ(rows.front()->s_name, "avatar");
        return *rows.front();
    }
    static void tap(const Element& e) {
        Button b(e);
        ASSERT_TRUE(b.valid());
        ASSERT_TRUE(b.shown()) << b.name() << " is not on screen";
        b.click();
    }
    void tap(const char* name) { tap(scene().find(name)); }
    // The avatar the update sent, decoded.
    std::optional<Image> sent_avatar() {
        const auto sent = server.received().back();
        // A form with a file goes as multipart, whose fields all arrive among the files.
        const auto function = sent.files.find("function");
        EXPECT_TRUE(function != sent.files.end() && function->second.content == "update_account") << sent.route;
        const auto f = sent.files.find("avatar");
        if (f == sent.files.end()) return std::nullopt;
        return Image::decode(std::vector<std::uint8_t>(f->second.content.begin(), f->second.content.end()));
    }
    LoopbackServer server;
};
}  // namespace

TEST_F(AvatarTest, APhotoTakenForTheAvatarShowsInTheFormAndGoesWithTheUpdate) {
    const Image photo = stand_in_pattern(120, 90);
    rt().scripted_camera()->set_picture(photo);
    Bramik_item_user_edit& row = open_form();
    tap(row.item.find("btn_show_camera"));
    frames(1.0f / 60);
    ASSERT_TRUE(cam().panel_camera.shown());
    tap("btn_take_photo");
    frames(1.0f / 60);
    // The camera stays over the form after the photo; its close returns to the form.
    EXPECT_TRUE(cam().panel_camera.shown());
    EXPECT_TRUE(host().panel_box.active()) << "the form is still open under the camera";
    tap("hide_camera");
    EXPECT_FALSE(cam().panel_camera.shown());
    EXPECT_TRUE(host().panel_box.shown());
    ASSERT_TRUE(row.img_avatar.picture());
    EXPECT_TRUE(row.img_avatar.picture()->image().pixels() == photo.pixels());
    EXPECT_TRUE(account().is_change_avatar);
    account().act_btn_filed_info_user("update_user");
    settle();
    const auto sent = sent_avatar();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->pixels() == photo.pixels());
}

TEST_F(AvatarTest, APhotoPickedFromTheLibraryLeavesTheFormOpenAndGoesWithTheUpdate) {
    // One photo in the library first, taken through the camera's own path.
    const Image photo = stand_in_pattern(96, 64);
    rt().scripted_camera()->set_picture(photo);
    host().show_camera(ActionPhoto(owner_, [](const Image&) {}));
    frames(1.0f / 60);
    tap("btn_take_photo");
    frames(1.0f / 60);
    host().hide_camera();

    Bramik_item_user_edit& row = open_form();
    tap(row.item.find("btn_show_list_photo_libary"));
    ASSERT_TRUE(cam().panel_box_grid.shown());
    const auto tiles = cam().area_body_grid.children();
    ASSERT_EQ(tiles.size(), 1u);
    tap(tiles[0]);
    // Only the library closes: the form is there with the picked avatar, and it can be sent.
    EXPECT_FALSE(cam().panel_box_grid.shown());
    EXPECT_TRUE(host().panel_box.shown());
    EXPECT_TRUE(host().Canvas_bramik.shown());
    ASSERT_TRUE(row.img_avatar.picture());
    EXPECT_TRUE(row.img_avatar.picture()->image().pixels() == photo.pixels());
    account().act_btn_filed_info_user("update_user");
    settle();
    const auto sent = sent_avatar();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->pixels() == photo.pixels());
}
