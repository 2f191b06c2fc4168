// The share panel against a scripted loopback server: the targets' icons on their buttons, an answer to
// an earlier opening that arrives last, and the tip kept by an opening that brings none.
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "framework/services/bramik_share.h"
#include "support/loopback_server.h"
#include "support/media_support.h"
#include "support/scene_fixture.h"

namespace {
class ShareTest : public SceneTest {
protected:
    Bramik_share& share() { return *rt().object("Bramik")->get<Bramik_share>(); }
    static std::string targets(int n, const std::string& icon_base) {
        std::string out = "[";
        for (int i = 0; i < n; ++i)
            out += std::string(i ? "," : "") + R"({"name":"T)" + std::to_string(i) + R"(","icon":")" + icon_base +
                   R"(/icon.png","url":"https://example.com/s?u={url}"})";
        return out + "]";
    }
};
}  // namespace

TEST_F(ShareTest, EachButtonShowsItsTargetsIconAndALateAnswerToAnEarlierOpeningBuildsNothing) {
    LoopbackServer server;
    std::ifstream png(std::string(TAXI_SOURCE_DIR) + "/assets/icon_close.png", std::ios::binary);
    server.serve("/icon.png", std::string(std::istreambuf_iterator<char>(png), {}), "image/png");
    std::atomic<int> asked{0};
    const std::string base = server.base_url();
    server.on_action("list_share", [&](const httplib::Request&, httplib::Response& res) {
        // The first opening's answer comes last, and lists three targets; the second's lists two.
        const bool first = asked++ == 0;
        if (first) std::this_thread::sleep_for(std::chrono::milliseconds(600));
        res.set_content(targets(first ? 3 : 2, base), "application/json");
    });
    start([&](Options& o) { o.server = server.base_url(); });
    Bramik_share& s = share();
    s.show_share();
    step_until([&] { return asked.load() == 1; });  // the first request is at the server
    s.show_share("https://example.com/other", "");
    settle();
    EXPECT_EQ(asked.load(), 2);
    const auto buttons = s.area_all_item_share.children();
    ASSERT_EQ(buttons.size(), 2u);
    const PictureRef template_icon = asset_picture("icon_share");
    for (const Element& e : buttons) {
        const PictureRef icon = ImageElement(e.find("img_icon_share")).picture();
        ASSERT_TRUE(icon);
        EXPECT_NE(icon, template_icon);
        EXPECT_EQ(icon->image().width(), asset_picture("icon_close")->image().width());
    }
    EXPECT_EQ(Text(buttons[1].find("txt_name_share")).text(), "T1");
    // A tap shares what the input holds now.
    s.inp_link_share.set_text("a b");
    Button(buttons[0]).click();
    EXPECT_EQ(rt().scripted_device()->links, std::vector<std::string>{"https://example.com/s?u=a%20b"});
}

TEST_F(ShareTest, AnOpeningWithAnEmptyTipKeepsTheEarlierTipAndHideShareLeavesTheListBox) {
    LoopbackServer server;
    server.answer_action("list_share", "[]");
    start([&](Options& o) { o.server = server.base_url(); });
    Bramik_share& s = share();
    s.show_share("https://example.com/a", "Tell a friend");
    s.show_share("https://example.com/b", "");
    EXPECT_EQ(s.txt_share_tip.text(), "Tell a friend");
    EXPECT_EQ(s.inp_link_share.text(), "https://example.com/b");
    settle();
    EXPECT_TRUE(s.panel_share.active());
    // Over the list box only the share panel closes; alone, everything closes.
    host().show_list_box("Apps", nullptr);
    s.show_share();
    s.hide_share();
    EXPECT_FALSE(s.panel_share.active());
    EXPECT_TRUE(host().panel_box.active());
    EXPECT_TRUE(host().Canvas_bramik.shown());
    host().hide_box();
    s.show_share();
    s.hide_share();
    EXPECT_FALSE(host().Canvas_bramik.shown());
}

// A hostile answer: 300 targets over two icon addresses, one of them a large picture. The panel shows
// the first 100 targets; each address is downloaded and decoded once, shared by its buttons and kept
// at the icon's box.
TEST_F(ShareTest, ManyTargetsStopAtTheCapAndShareOneSmallPictureAnAddress) {
    LoopbackServer server;
    using media_test::as_text, media_test::gradient;
    server.serve("/big.png", as_text(gradient(1000, 800).encode_png()), "image/png");
    std::ifstream png(std::string(TAXI_SOURCE_DIR) + "/assets/icon_close.png", std::ios::binary);
    server.serve("/small.png", std::string(std::istreambuf_iterator<char>(png), {}), "image/png");
    std::string answer = "[";
    for (int i = 0; i < 300; ++i)
        answer += std::string(i ? "," : "") + R"({"name":"T)" + std::to_string(i) + R"(","icon":")" + server.base_url() +
                  (i % 2 ? "/small.png" : "/big.png") + R"(","url":"https://example.com/s?u={url}"})";
    server.answer_action("list_share", answer + "]");
    start([&](Options& o) { o.server = server.base_url(); });
    share().show_share();
    settle();
    const auto buttons = share().area_all_item_share.children();
    ASSERT_EQ(buttons.size(), Bramik_share::kMaxTargets);
    EXPECT_EQ(Text(buttons.back().find("txt_name_share")).text(), "T99");
    int big = 0, small = 0;
    for (const std::string& r : server.requests()) {
        big += r == "/big.png";
        small += r == "/small.png";
    }
    EXPECT_EQ(big, 1);
    EXPECT_EQ(small, 1);
    const PictureRef first = ImageElement(buttons[0].find("img_icon_share")).picture();
    ASSERT_TRUE(first);
    ASSERT_NE(first, asset_picture("icon_share"));
    EXPECT_EQ(first->image().width(), Bramik::kIconBox);
    EXPECT_EQ(first->image().height(), Bramik::kIconBox * 800 / 1000);
    const PictureRef second = ImageElement(buttons[1].find("img_icon_share")).picture();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->image().width(), asset_picture("icon_close")->image().width());  // a small icon keeps its pixels
    for (std::size_t i = 0; i < buttons.size(); ++i)
        ASSERT_EQ(ImageElement(buttons[i].find("img_icon_share")).picture(), i % 2 ? second : first) << i;
}
