// The framework host on the real scene: panels, the conditional close, the message and list boxes, the
// back key and the exit prompt.
#include <httplib.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "framework/core/bramik_links.h"
#include "framework/device/bramik_game.h"
#include "framework/services/bramik_lang.h"
#include "platform/binder.h"
#include "support/loopback_server.h"
#include "support/scene_fixture.h"

namespace {
// A component that owns two panels of its own, registered with the host as a framework component does:
// one the user works in, whose closing must also run its close action, and one that gives way to a list
// box. Any two scene panels do as stand-ins.
class PanelOwner : public Component {
public:
    PanelOwner(Services& services, SceneObject& /*self*/) : Component(&services.loop) {}
    void bind(Binder& b) override {
        Bramik* host = b.component<Bramik>("Bramik", "PanelOwner");
        working = b.get<Panel>("panel_setting");
        yielding = b.get<Panel>("panel_history");
        host->register_panel(working, {.user_works_in = true,
                                       .gives_way_to_list_box = false,
                                       .on_close = Action(*this, [this] { ++closed; })});
        host->register_panel(yielding, {.user_works_in = false, .gives_way_to_list_box = true, .on_close = nullptr});
    }
    Panel working, yielding;
    int closed = 0;
};

class HostTest : public SceneTest {
protected:
    void SetUp() override { start(); }
    bool open(const Panel& p) { return p.active(); }
    int after_close = 0;
    void count_after_close() {
        host().act_after_close_all_box = owned([this] { ++after_close; });
    }
};
}  // namespace

TEST_F(HostTest, StartUpLeavesEveryFrameworkPanelClosedAndPicksTheServer) {
    Bramik& b = host();
    EXPECT_FALSE(b.Canvas_bramik.shown());
    for (const Panel* p : {&b.panel_box, &b.panel_msg, &b.panel_loading, &b.panel_exit, &b.panel_search})
        EXPECT_FALSE(p->active()) << p->name();
    EXPECT_EQ(b.url, "http://127.0.0.1:8765");
    EXPECT_EQ(b.s_os, "android");
    EXPECT_EQ(b.s_store, "google_play");
    EXPECT_TRUE(app().panel_main.shown());
}

TEST_F(HostTest, ServerBaseUrlFollowsHostChoiceWithoutTrailingSlash) {
    start([](Options& o) { o.server = "http://127.0.0.1:9999/"; });
    EXPECT_EQ(host().url, "http://127.0.0.1:9999");
}

TEST_F(HostTest, PlainAppDropsTheGameServices) {
    auto* obj = SceneObject::find("Bramik");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->get<Bramik_game>(), nullptr);
    host().show_msg("t");  // with no game services nothing touches them
    EXPECT_TRUE(host().panel_msg.active());
}

TEST_F(HostTest, MessageBoxIconTitleAndButtonRow) {
    Bramik& b = host();
    b.show_msg("Title", "Text", Msg_Icon::Error);
    b.add_btn_msg("Retry", owned([] {}));
    EXPECT_EQ(b.icon_msg_img.picture(), b.icon_msg_error);
    EXPECT_TRUE(b.msg_title.active());
    EXPECT_EQ(b.msg_title.text(), "Title");
    EXPECT_TRUE(b.panel_msg_btn.active());

    b.show_msg("Plain text");  // no title and no extra buttons, even after the previous message had them
    EXPECT_EQ(b.icon_msg_img.picture(), b.icon_msg_alert);
    EXPECT_FALSE(b.msg_title.active());
    EXPECT_FALSE(b.panel_msg_btn.active());
    EXPECT_EQ(b.msg_txt.text(), "Plain text");
    // Hidden, not emptied: the next add_btn_msg shows the earlier button again with the new one.
    b.add_btn_msg("Two", owned([] {}));
    EXPECT_EQ(b.panel_msg_btn.children().size(), 2u);

    b.show_msg("T", "x", Msg_Icon::Alert);
    EXPECT_EQ(b.icon_msg_img.picture(), b.icon_msg_alert);
    b.show_msg("T", "x", Msg_Icon::Success);
    EXPECT_EQ(b.icon_msg_img.picture(), b.icon_msg_success);
}

TEST_F(HostTest, MessageButtonRunsItsActionOnly) {
    Bramik& b = host();
    int ran = 0;
    b.show_msg("T", "x");
    b.clear_contain(b.panel_msg_btn);
    b.add_btn_msg("Go", owned([&] { ++ran; }));
    frames(0.016f);
    auto buttons = b.panel_msg_btn.children();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(Text(buttons[0].find("txt_btn_msg")).text(), "Go");
    Button(buttons[0]).click();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(b.panel_msg.active());  // the button closes nothing by itself
}

TEST_F(HostTest, ShowMsgHidesTheLoadingPanel) {
    host().show_loading();
    host().show_msg("x");
    EXPECT_FALSE(host().panel_loading.active());
}

TEST_F(HostTest, ConditionalCloseKeepsAnOpenListBox) {
    Bramik& b = host();
    count_after_close();
    b.show_list_box("List", nullptr);
    b.show_msg("over the list");
    b.hide_msg();
    EXPECT_FALSE(b.panel_msg.active());
    EXPECT_TRUE(b.panel_box.active());
    EXPECT_TRUE(b.Canvas_bramik.active());
    EXPECT_EQ(after_close, 0);

    b.show_loading();
    b.hide_loading();
    b.show_search(Form{}, owned_text([](const std::string&) {}));
    b.hide_search();
    EXPECT_TRUE(b.panel_box.active());
    EXPECT_FALSE(b.panel_loading.active());
    EXPECT_FALSE(b.panel_search.active());
    EXPECT_EQ(after_close, 0);
}

TEST_F(HostTest, ConditionalCloseWithoutListBoxClosesEverything) {
    struct Case {
        const char* name;
        std::function<void(Bramik&)> close;
    };
    const Case cases[] = {
        {"hide_msg", [](Bramik& b) { b.hide_msg(); }},
        {"hide_loading", [](Bramik& b) { b.hide_loading(); }},  // closes the message box too
        {"hide_search", [](Bramik& b) { b.hide_search(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bramik& b = host();
        count_after_close();
        after_close = 0;
        b.show_msg("open");
        c.close(b);
        EXPECT_FALSE(b.panel_msg.active());
        EXPECT_FALSE(b.Canvas_bramik.active());
        EXPECT_EQ(after_close, 1);
    }
}

TEST_F(HostTest, ShowListBoxWithoutCloseActionForgetsThePreviousOne) {
    Bramik& b = host();
    int closed = 0;
    b.show_list_box("First", nullptr, owned([&] { ++closed; }));
    EXPECT_TRUE(b.button_box_close.active());
    EXPECT_FALSE(b.button_box_search.active());
    b.show_list_box("Second", nullptr);
    EXPECT_FALSE(static_cast<bool>(b.act_close));
    b.hide_box();
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(b.panel_box.active());
}

TEST_F(HostTest, HideBoxRunsCloseActionAfterClosing) {
    Bramik& b = host();
    count_after_close();
    std::vector<std::string> order;
    b.act_after_close_all_box = owned([&] { order.push_back("after_close"); });
    b.show_list_box("List", nullptr, owned([&] {
        order.push_back(b.Canvas_bramik.active() ? "close_with_overlay" : "close");
    }));
    b.hide_box();
    EXPECT_EQ(order, (std::vector<std::string>{"after_close", "close"}));
    EXPECT_TRUE(static_cast<bool>(b.act_close));  // kept until the next list box
}

TEST_F(HostTest, ListBoxVariantsShowTheirButtonsAndEmptyTheRows) {
    Bramik& b = host();
    int searched = 0;
    b.show_list_box_search("Find", nullptr, owned([&] { ++searched; }));
    EXPECT_TRUE(b.button_box_search.active());
    EXPECT_TRUE(b.button_box_close.active());
    b.btn_list_box_search();
    EXPECT_EQ(searched, 1);
    b.show_list_box_no_close("Fixed", nullptr);
    EXPECT_FALSE(b.button_box_close.active());
    EXPECT_FALSE(b.button_box_search.active());
    EXPECT_EQ(b.txt_box_title.text(), "Fixed");
    EXPECT_EQ(b.img_box_icon.color(), Color::from_bytes(b.color_highlight));  // not black: the card is dark
    EXPECT_NE(b.img_box_icon.color(), (Color{0, 0, 0, 1}));

    Template row = binder().tmpl("btn_msg");
    b.area_body_box.add(row);
    b.area_body_box.add(row);
    EXPECT_EQ(b.area_body_box.children().size(), 2u);
    b.show_list_box("Again", nullptr);
    EXPECT_TRUE(b.area_body_box.children().empty());
}

TEST_F(HostTest, BackKeySequence) {
    Bramik& b = host();
    // Nothing open: the exit prompt; on it: quit.
    rt().loop().keys().press(Key::Escape);
    frames(0.016f);
    EXPECT_TRUE(b.panel_exit.active());
    EXPECT_FALSE(b.panel_exit_app_other.active());
    EXPECT_FALSE(rt().quit_requested());
    rt().loop().keys().press(Key::Escape);
    frames(0.016f);
    EXPECT_TRUE(rt().quit_requested());
}

TEST_F(HostTest, BackKeyOverAMessageClosesAllFrameworkPanels) {
    Bramik& b = host();
    count_after_close();
    b.show_list_box("List", nullptr);
    b.show_msg("on top");
    b.act_Escape();
    EXPECT_FALSE(b.panel_box.active());
    EXPECT_FALSE(b.panel_msg.active());
    EXPECT_FALSE(b.Canvas_bramik.active());
    EXPECT_EQ(after_close, 1);
    EXPECT_FALSE(rt().quit_requested());
}

TEST_F(HostTest, HookThatHandlesTheKeyStopsTheHost) {
    Bramik& b = host();
    int calls = 0;
    b.act_check_exit_app = owned([&] {
        ++calls;
        b.set_no_check_exit_app();
    });
    b.act_Escape();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(b.panel_exit.active());
    EXPECT_FALSE(b.Canvas_bramik.active());
    b.act_check_exit_app = owned([&] { ++calls; });  // a hook that leaves the flag set lets the host go on
    b.act_Escape();
    EXPECT_TRUE(b.panel_exit.active());
    EXPECT_TRUE(b.is_next_check_exit);
}

TEST_F(HostTest, BackKeyIgnoredWhileThePromotionTimerRuns) {
    host().is_show_ads = true;
    rt().loop().keys().press(Key::Escape);
    frames(0.016f);
    EXPECT_FALSE(host().panel_exit.active());
}

TEST_F(HostTest, RegisteredPanelsTakePartInTheConditionalCloseAndTheBackKey) {
    std::vector<ComponentEntry> list(host_components().begin(), host_components().end());
    list.push_back(component_on<PanelOwner>("Bramik"));
    start_components(list, {});
    Bramik& b = host();
    auto& owner = *SceneObject::find_component<PanelOwner>("Bramik");
    count_after_close();

    // Open under a message: the message's own close button closes only the message.
    b.Canvas_bramik.set_active(true);
    owner.working.set_active(true);
    b.show_msg("on top");
    Button(b.panel_msg.find("hide_msg")).click();
    EXPECT_FALSE(b.panel_msg.active());
    EXPECT_TRUE(owner.working.active());
    EXPECT_TRUE(b.Canvas_bramik.active());
    EXPECT_EQ(owner.closed, 0);
    EXPECT_EQ(after_close, 0);

    // Its own conditional close while the list box is open: only it closes, with its close action.
    b.show_list_box("List", nullptr);
    b.conditional_close(owner.working);
    EXPECT_FALSE(owner.working.active());
    EXPECT_TRUE(b.panel_box.active());
    EXPECT_EQ(owner.closed, 1);

    // The back key closes every registered panel and runs each close action once.
    owner.working.set_active(true);
    b.show_loading();
    rt().loop().keys().press(Key::Escape);
    frames(0.016f);
    for (const Panel* p : {&owner.working, &b.panel_box, &b.panel_loading, &b.Canvas_bramik}) EXPECT_FALSE(p->active()) << p->name();
    EXPECT_EQ(owner.closed, 2);
    EXPECT_EQ(after_close, 1);

    // A panel that gives way to the list box is hidden when one opens; the one the user works in is not.
    owner.yielding.set_active(true);
    owner.working.set_active(true);
    b.show_list_box("Again", nullptr);
    EXPECT_FALSE(owner.yielding.active());
    EXPECT_TRUE(owner.working.active());
    // With a panel the user works in still open, closing the list box leaves it.
    Button(b.button_box_close).click();
    EXPECT_FALSE(b.panel_box.active());
    EXPECT_TRUE(owner.working.active());
    EXPECT_EQ(after_close, 1);
}

TEST_F(HostTest, ExitPromptButtons) {
    Bramik& b = host();
    b.show_exit();
    Button(scene().find("close")).click();
    EXPECT_FALSE(b.panel_exit.active());
    b.show_exit();
    Button(scene().find("app_exit")).click();
    EXPECT_TRUE(rt().quit_requested());
}

TEST_F(HostTest, SearchSubmissionsAddFieldsToTheStoredForm) {
    // The searches go to this test's own server on loopback, which keeps the fields of every post in
    // order (its parsed params would fold two equal fields into one).
    using Fields = std::vector<std::pair<std::string, std::string>>;
    auto fields_of = [](const std::string& form_body) {
        Fields fields;
        std::stringstream body(form_body);
        for (std::string pair; std::getline(body, pair, '&');) {
            const auto eq = pair.find('=');
            fields.emplace_back(httplib::detail::decode_url(pair.substr(0, eq), true),
                                eq == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(eq + 1), true));
        }
        return fields;
    };
    LoopbackServer server;
    server.answer_with("found");
    start([&](Options& o) { o.server = server.base_url(); });

    Bramik& b = host();
    std::vector<std::string> answers;
    Form f;
    f.add("function", "list_country");
    b.show_search(f, owned_text([&](const std::string& t) { answers.push_back(t); }), "Type a name");
    EXPECT_EQ(b.txt_search_tip.text(), "Type a name");
    b.inp_search.set_text("   ");
    b.inp_done_search();  // blanks only: nothing is posted
    settle();
    b.inp_search.set_text(" Viet ");
    b.inp_done_search();
    settle();
    b.inp_done_search();
    settle();

    const auto sent = server.received();
    const Fields first = {{"function", "list_country"}, {"search", " Viet "}};
    const Fields second = {{"function", "list_country"}, {"search", " Viet "}, {"search", " Viet "}};
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(fields_of(sent[0].body), first);
    EXPECT_EQ(fields_of(sent[1].body), second);  // the second post carries two "search" fields
    EXPECT_EQ(answers, (std::vector<std::string>{"found", "found"}));
}

TEST_F(HostTest, LoadingPanelProgressBar) {
    Bramik& b = host();
    b.show_loading_with_process_bar();
    EXPECT_TRUE(b.slider_loading.active());
    b.show_loading();
    EXPECT_FALSE(b.slider_loading.active());
    EXPECT_TRUE(b.panel_loading.active());
}

TEST_F(HostTest, ThemeColourPaintsItsElements) {
    Bramik& b = host();
    ASSERT_FALSE(b.emp_change_color.empty());
    b.set_color({255, 0, 0, 255});
    EXPECT_EQ(b.emp_change_color[0].color(), (Color{1, 0, 0, 1}));
    // Those in a screen made later (the settings screen's close button) take the colour when it is
    // made, and follow the next one.
    const Panel settings = binder().get<Panel>("panel_setting");
    ASSERT_FALSE(settings.made());
    settings.make();
    const auto all = binder().all<ImageElement>("emp_change_color");
    ASSERT_GT(all.size(), 1u);
    for (const ImageElement& e : all) EXPECT_EQ(e.color(), (Color{1, 0, 0, 1})) << e.name();
    b.set_color({0, 255, 0, 255});
    for (const ImageElement& e : all) EXPECT_EQ(e.color(), (Color{0, 1, 0, 1})) << e.name();
}

TEST_F(HostTest, StopAllActStopsHostRoutines) {
    Bramik& b = host();
    bool ran = false;
    b.start([](bool& flag) -> Routine {
        co_await seconds(1);
        flag = true;
    }(ran));
    b.show_loading();
    b.stop_all_act();
    frames(0.5f, 4);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(b.panel_loading.active());  // nothing closes the loading panel
}

TEST_F(HostTest, GameKeepsItsServicesAndHandsThePadToPanels) {
    Config c = Config::load();
    c.set("framework.type_app", "Game");
    const std::string file = data_dir() + "/game.json";
    std::ofstream(file) << c.doc().dump(2);
    start([&](Options& o) { o.config = file; });
    auto* game = SceneObject::find("Bramik")->get<Bramik_game>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->own_player());  // loaded: its music player is made
    host().show_msg("x");
    EXPECT_TRUE(game->is_gamepad_framework);
    host().hide_msg();
    EXPECT_FALSE(game->is_gamepad_framework);
    // Another component's panel reaches the pad through the host's one entry point: the language list.
    SceneObject::find_component<Bramik_lang>("Bramik")->act_list_lang(R"([{"name":"English","key":"en"}])");
    EXPECT_TRUE(host().panel_box.active());
    EXPECT_TRUE(game->is_gamepad_framework);
    rt().loop().keys().press(Key::Escape);
    frames(0.016f);
    EXPECT_FALSE(host().panel_box.active());
    EXPECT_FALSE(game->is_gamepad_framework);
}

TEST_F(HostTest, StoredLanguagePackTextsReplaceSceneTexts) {
    rt_.reset();
    {
        Prefs p(data_dir() + "/prefs.sqlite");
        ASSERT_TRUE(p.set_string("caption_fare", "CƯỚC"));
        ASSERT_TRUE(p.set_string("caption_time", ""));  // empty: the scene's text stays
        ASSERT_TRUE(p.set_string("exit", "Thoát"));
        ASSERT_TRUE(p.set_string("lang_name", "Tiếng Việt"));
    }
    start();
    auto text_with_key = [&](const char* key) {
        for (const auto& [k, text] : binder().texts_with("langKey"))
            if (k == key) return text.text();
        return std::string();
    };
    EXPECT_EQ(text_with_key("caption_fare"), "CƯỚC");
    EXPECT_EQ(text_with_key("caption_time"), "TIME");
    // A framework text on the exit prompt, made when the back key first shows it.
    EXPECT_EQ(text_with_key("exit"), "");
    host().act_Escape();
    EXPECT_EQ(text_with_key("exit"), "Thoát");
    EXPECT_EQ((*SceneObject::find_component<Bramik_lang>("Bramik")).get_name_lang(), "Tiếng Việt");
}

TEST_F(HostTest, ATappedOutsideLinkThatIsRefusedIsShownInTheMessageBox) {
    Bramik& b = host();
    ASSERT_TRUE(open_tapped_link(b, "market://details?id=com.bramik.taximeter", "Test"));
    EXPECT_EQ(rt().scripted_device()->links, std::vector<std::string>{"market://details?id=com.bramik.taximeter"});
    EXPECT_FALSE(b.panel_msg.active());
    EXPECT_FALSE(open_tapped_link(b, "javascript:alert(1)", "Test"));
    EXPECT_EQ(rt().scripted_device()->links.size(), 1u);
    EXPECT_TRUE(b.Canvas_bramik.shown());
    EXPECT_TRUE(b.panel_msg.active());
    EXPECT_EQ(b.msg_txt.text(), "This link is not one the app opens.");
}
