// No tap of a person fails in silence: a request they started that fails says so in a published build,
// by what went wrong, and a link no app on the device can open says so too.
#include <memory>

#include "support/loopback_server.h"
#include "support/scene_fixture.h"

namespace {
class NoticeTest : public SceneTest {
protected:
    void TearDown() override {
        // The runtime goes before the server, so the server outlives the app that sends it
        // requests.
        rt_.reset();
        server_.reset();
    }
    void start_against(int port) {
        const std::string url = "http://127.0.0.1:" + std::to_string(port);
        start([&](Options& o) { o.server = url; });  // a published build: no --develop
    }
    Button button(const char* name) { return Button(scene().find(name)); }
    void tap(const char* name) {
        Button b = button(name);
        // A failed ASSERT returns from this helper only; the calling test carries on after it.
        ASSERT_TRUE(b.interactable()) << name;
        b.click();
    }
    std::unique_ptr<LoopbackServer> server_;
};
}  // namespace

TEST_F(NoticeTest, ARequestFromAButtonThatFailsSaysWhyInAPublishedBuild) {
    server_ = std::make_unique<LoopbackServer>();
    // This answer serves only the 500 case. The stopped case aims the app at closed_port() while
    // server_ keeps running.
    server_->answer_with(R"({"error":"boom"})", 500);
    struct Case {
        const char* name;
        bool stopped;
        const char* says;
    };
    const Case cases[] = {
        {"stopped server", true, "The server cannot be reached. Check the connection and try again."},
        {"server answering 500", false, "The server could not handle the request. Try again later."},
    };
    for (const Case& c : cases) {
        for (const char* btn : {"btn_show_list_currency", "btn_show_sel_lang"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + btn);
            // Started again for each pair of case and button, four times in all, so each message
            // is checked after a start of its own.
            start_against(c.stopped ? closed_port() : server_->port());
            tap(btn);
            settle();
            Bramik& b = host();
            EXPECT_FALSE(b.panel_loading.active());
            // Asserted, not expected: the title, text and picture checks below mean something only
            // while the panel is up.
            ASSERT_TRUE(b.panel_msg.active());
            EXPECT_EQ(b.msg_title.text(), "No answer from the server");
            EXPECT_EQ(b.msg_txt.text(), c.says);
            EXPECT_EQ(b.icon_msg_img.picture(), b.icon_msg_error);
            EXPECT_FALSE(b.panel_box.active());  // no empty list behind it
        }
    }
}

TEST_F(NoticeTest, ALinkNoAppCanOpenSaysSoAndOneThatOpensSaysNothing) {
    server_ = std::make_unique<LoopbackServer>();
    start_against(server_->port());
    ScriptedDevice& device = *rt().scripted_device();
    tap("btn_obj_play");
    frames(0.5f, 4);
    tap("btn_obj_stop");
    Bramik& b = host();
    for (const char* btn : {"btn_obj_print", "show_map_locations"}) {
        SCOPED_TRACE(btn);
        // Both schemes are blocked for either button, so the loop need not know which one a
        // button's link uses.
        device.schemes_without_app = {"sms", "https"};
        tap(btn);
        EXPECT_TRUE(device.links.empty());
        ASSERT_TRUE(b.panel_msg.active());
        EXPECT_EQ(b.msg_title.text(), "Cannot open the link");
        EXPECT_EQ(b.msg_txt.text(), "No app on this device can open this link.");
        // Hidden here so that the last panel check speaks for the second tap alone; left up, the
        // first message would fail it.
        b.hide_msg();

        device.schemes_without_app.clear();
        tap(btn);
        EXPECT_EQ(device.links.size(), 1u);
        EXPECT_FALSE(b.panel_msg.active());
        // Emptied for the next button, whose first tap must leave no link and whose second must
        // leave exactly one.
        device.links.clear();
    }
}
