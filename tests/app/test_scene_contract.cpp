// The scene contract: every element the components bind is there and of the kind that binds it, or the
// app does not start and names each one; lookups scoped to a panel and the I-th of repeated elements;
// the host alone, or the host and one component, on the real scene.
#include <QAccessible>
#include <algorithm>
#include <QDir>
#include <array>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/options.h"
#include "framework/core/bramik_lost_internet.h"
#include "framework/services/bramik_lang.h"
#include "framework/services/bramik_share.h"
#include "platform/ui/element_qt.h"
#include "meter/currency_list.h"
#include "meter/km_list.h"
#include "platform/binder.h"
#include "support/log_capture.h"
#include "support/scene_fixture.h"

namespace {
class ContractTest : public SceneTest {
protected:
    // A copy of the shipped scene with each (file, from, to) text replaced, as a scene author's edit.
    std::string edited_scene(const std::vector<std::array<std::string, 3>>& edits) {
        namespace fs = std::filesystem;
        const fs::path src = fs::path(TAXI_SOURCE_DIR) / "qml";
        const fs::path dst = scene_dir_.path().toStdString();
        std::vector<bool> applied(edits.size(), false);
        for (const auto& entry : fs::recursive_directory_iterator(src)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".qml") continue;
            const fs::path rel = fs::relative(entry.path(), src);
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            std::string s = text.str();
            for (std::size_t i = 0; i < edits.size(); ++i) {
                const auto& [file, from, to] = edits[i];
                if (file != rel.generic_string()) continue;
                const auto at = s.find(from);
                EXPECT_NE(at, std::string::npos) << from << " not in " << file;
                if (at != std::string::npos) s.replace(at, from.size(), to);
                applied[i] = true;
            }
            fs::create_directories((dst / rel).parent_path());
            std::ofstream(dst / rel) << s;
        }
        for (std::size_t i = 0; i < edits.size(); ++i) EXPECT_TRUE(applied[i]) << "no scene file " << edits[i][0];
        return (dst / "Main.qml").string();
    }
    // The start-up error of the app on that scene ("" when it started).
    std::string start_error(const std::string& scene) {
        try {
            start([&](Options& o) { o.scene = scene; });
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }
    QTemporaryDir scene_dir_;
};

std::string quoted(const std::string& name) { return "objectName: \"" + name + "\""; }
void each_item(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
    for (QQuickItem* c : item->childItems()) {
        f(c);
        each_item(c, f);
    }
}
}  // namespace

TEST_F(ContractTest, TheShippedSceneBindsWithoutAProblemOrWarning) {
    LogCapture log;
    start();
    for (const auto& l : log.lines) EXPECT_NE(l.rfind("Scene:", 0), 0u) << l;
    // Bound for real, not merely quiet: the handles reach the scene's items.
    EXPECT_EQ(app().btn_obj_stop.name(), "btn_obj_stop");
    EXPECT_EQ(app().digit_control[3].area_digit.name(), "area_digit");
    // The message box is made when first shown, and bound then.
    EXPECT_FALSE(host().msg_txt.valid());
    host().show_msg("Hello");
    EXPECT_EQ(host().msg_txt.name(), "msg_txt");
    EXPECT_EQ(host().msg_txt.text(), "Hello");
}

// Panels made on their first showing are checked when made: every one the scene holds makes its item and
// binds without a problem, and the app's handles reach into it.
TEST_F(ContractTest, EveryPanelMadeOnFirstShowingBindsWithoutAProblem) {
    start();
    std::vector<QQuickItem*> lazy;
    each_item(rt().view().rootObject(), [&](QQuickItem* i) {
        if (i->property("lazyPanel").toBool()) lazy.push_back(i);
    });
    ASSERT_FALSE(lazy.empty());
    LogCapture log;
    for (QQuickItem* i : lazy) {
        const Element panel = element_of(i);
        SCOPED_TRACE(panel.name());
        EXPECT_FALSE(panel.made());
        EXPECT_TRUE(i->childItems().isEmpty()) << "made at start";
        panel.make();
        EXPECT_TRUE(panel.made());
        EXPECT_EQ(i->childItems().size(), 1);
        EXPECT_FALSE(panel.active()) << "made, not shown";
    }
    for (const auto& l : log.lines) EXPECT_NE(l.rfind("Scene:", 0), 0u) << l;
    EXPECT_EQ(SceneObject::find_component<Bramik_share>("Bramik")->txt_share_tip.name(), "txt_share_tip");
}

// A panel made after a language was chosen shows that language at once, and goes back to English with
// the other texts when all data is erased.
TEST_F(ContractTest, APanelMadeLaterFollowsTheLanguageInForce) {
    start();
    auto& lang = *SceneObject::find_component<Bramik_lang>("Bramik");
    const std::string pack = nlohmann::json{{"key", "xx"}, {"lang_framework", nlohmann::json{{"share", "Teilen"}}.dump()},
                                            {"lang_app", "{}"}}
                                 .dump();
    lang.act_load_data_lang(pack);
    auto& share = *SceneObject::find_component<Bramik_share>("Bramik");
    ASSERT_FALSE(share.panel_share.made());
    share.show_share();
    frames(1.0f / 60);
    ASSERT_TRUE(share.panel_share.made());
    auto keyed = [&] {
        for (const auto& [k, t] : Binder(share.panel_share).texts_with("langKey"))
            if (k == "share") return t.text();
        return std::string("(no text)");
    };
    EXPECT_EQ(keyed(), "Teilen");
    EXPECT_TRUE(share.panel_share.shown());
    lang.restore_default_texts();
    EXPECT_EQ(keyed(), "Share");
    // A binder that reaches into it as if it were made at start is told.
    Binder b = binder();
    auto fresh = b.lazy(host(), "panel_main", [](Binder&) {});
    EXPECT_FALSE(fresh.valid());
    b.in("panel_search");
    EXPECT_EQ(b.problems(), (std::vector<std::string>{
                                "Scene: panel_main is a panel made when first shown in the app but a MeterScreen in the scene",
                                "Scene: panel_search is made when first shown; the app must bind it when it is made"}));
}

TEST_F(ContractTest, AnEditedSceneThatStillHasEveryElementStarts) {
    ASSERT_EQ(start_error(edited_scene({{"framework/ExitPanel.qml", "visible: false", "visible: false\n"}})), "");
    EXPECT_TRUE(host().panel_msg.valid());
}

TEST_F(ContractTest, EveryRenamedOrRetypedElementIsNamedAndTheAppDoesNotStart) {
    const std::string error = start_error(edited_scene({
        {"MeterScreen.qml", quoted("btn_obj_stop"), quoted("btn_stop")},
        // A text where a picture belongs and back.
        {"MeterScreen.qml", "iconObjectName: \"img_btn_play\"", "iconObjectName: \"txt_btn_play\""},
        {"MeterScreen.qml", "labelObjectName: \"txt_btn_play\"", "labelObjectName: \"img_btn_play\""},
    }));
    for (const char* expected : {
             "Scene: no element named btn_obj_stop",
             "Scene: img_btn_play is a picture in the app but a Text in the scene",
             "Scene: txt_btn_play is a text item in the app but a Picture in the scene",
         })
        EXPECT_NE(error.find(expected), std::string::npos) << expected << "\nin: " << error;
    EXPECT_EQ(rt_, nullptr);
}

// A panel made on its first showing is bound then: what is renamed or retyped in it is named in the log
// as it is made (and the contract test above makes every panel, so a shipped scene cannot carry one).
TEST_F(ContractTest, ARenamedOrRetypedElementInAPanelMadeLaterIsNamedWhenItIsMade) {
    ASSERT_EQ(start_error(edited_scene({
                  {"framework/MessagePanel.qml", quoted("hide_msg"), quoted("hide_message")},
                  {"framework/MessagePanel.qml", quoted("msg_txt"), quoted("swap_a")},
                  {"framework/MessagePanel.qml", quoted("icon_msg_img"), quoted("msg_txt")},
                  {"framework/MessagePanel.qml", quoted("swap_a"), quoted("icon_msg_img")},
                  // A text where a button belongs.
                  {"framework/SearchPanel.qml", quoted("hide_search"), quoted("hide_search_x")},
                  {"framework/SearchPanel.qml", quoted("txt_search_tip"), quoted("hide_search")},
              })),
              "");
    LogCapture log;
    host().show_msg("Hello");
    host().panel_search.make();
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Scene: panel_msg/icon_msg_img is a picture in the app but a Text in the scene",
                             "Scene: panel_msg/msg_txt is a text item in the app but a Picture in the scene",
                             "Scene: no element named panel_msg/hide_msg",
                             "Scene: no element named panel_search/txt_search_tip",
                             "Scene: panel_search/hide_search is a button in the app but a Text in the scene",
                         }));
    // What did bind works: the box still shows.
    EXPECT_TRUE(host().panel_msg.shown());
}

// Rows bind through the binder too: each row template is made and bound once at start, so an element
// renamed or retyped inside a template stops the start, named by its template.
TEST_F(ContractTest, ARowTemplateWithoutItsElementsRefusesStart) {
    const std::string error = start_error(edited_scene({
        {"ObjItemHistory.qml", quoted("quick_view"), quoted("quick_look")},
        {"framework/ItemApp.qml", quoted("txt_name"), quoted("swap_a")},
        {"framework/ItemApp.qml", quoted("img_icon"), quoted("txt_name")},
        {"framework/ItemApp.qml", quoted("swap_a"), quoted("img_icon")},
    }));
    for (const char* expected : {
             "Scene: no element named template obj_item_history/quick_view",
             "Scene: template item_app/txt_name is a text item in the app but a Picture in the scene",
             "Scene: template item_app/img_icon is a picture in the app but a Text in the scene",
         })
        EXPECT_NE(error.find(expected), std::string::npos) << expected << "\nin: " << error;
    EXPECT_EQ(rt_, nullptr);
}

// Started from the command line the app does not make a row of each template at start (development mode
// does): a faulty template is named when its first row is made, and the rest of the list still works.
TEST_F(ContractTest, WithoutTheRowCheckAtStartAFaultyTemplateIsNamedWhenItsFirstRowIsMade) {
    std::string error;
    char name[] = "taximeter", develop[] = "--develop";
    char* plain_args[] = {name};
    char* develop_args[] = {name, develop};
    EXPECT_FALSE(parse_options(1, plain_args, error)->check_rows);
    EXPECT_TRUE(parse_options(2, develop_args, error)->check_rows);

    const std::string scene = edited_scene({{"ObjItemKm.qml", quoted("btn_delete"), quoted("btn_remove")}});
    try {
        start([&](Options& o) {
            o.scene = scene;
            o.check_rows = false;
        });
    } catch (const std::runtime_error& e) {
        FAIL() << e.what();
    }
    LogCapture log;
    auto& km = *SceneObject::find("App")->get<Km_list>();
    km.btn_show_list_km();
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Scene: no element named template obj_item_km/btn_delete"),
              log.lines.end());
    EXPECT_TRUE(km.panel_km.shown());
}

TEST_F(ContractTest, AComponentThatIsNotThereRefusesStartNamingWhoNeedsIt) {
    // The meter's tier list without the meter it reports to.
    std::vector<ComponentEntry> list(host_components().begin(), host_components().end());
    list.push_back(component_on<Km_list>("App"));
    std::string error;
    try {
        start_components(list, {});
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("Components: Km_list needs App on App, which has none"), std::string::npos) << error;
    EXPECT_NE(error.find("Components: Km_list needs Currency_list on App, which has none"), std::string::npos) << error;
    EXPECT_EQ(rt_, nullptr);
}

TEST_F(ContractTest, LookupsScopedToAPanelAndTheIthOfRepeatedElements) {
    start();
    host().panel_exit.make();
    host().panel_msg.make();
    Binder b = binder();
    // Only the exit prompt has a `close`; a scope without one does not find another panel's.
    EXPECT_EQ(b.in("panel_exit").get<Button>("close").name(), "close");
    EXPECT_TRUE(b.ok());
    EXPECT_FALSE(b.in("panel_msg").get<Button>("close").valid());
    EXPECT_FALSE(b.in("panel_nothing").get<Button>("close").valid());
    EXPECT_EQ(b.get<Container>("area_digit", 3), app().digit_control[3].area_digit);
    EXPECT_FALSE(b.get<Container>("area_digit", 4).valid());
    EXPECT_EQ(b.all<Container>("area_digit", 5).size(), 4u);
    EXPECT_FALSE(b.opt<Panel>("panel_later").valid());  // optional and absent: no problem
    EXPECT_FALSE(b.opt<Text>("panel_main").valid());     // optional but of the wrong kind: a problem
    EXPECT_EQ(b.problems(), (std::vector<std::string>{
                                "Scene: no element named panel_msg/close",
                                "Scene: no element named panel_nothing",
                                "Scene: no element area_digit [4] (there are 4)",
                                "Scene: 4 elements named area_digit, the app needs 5",
                                "Scene: panel_main is a text item in the app but a MeterScreen in the scene",
                            }));
}

TEST_F(ContractTest, AnActionThatCannotConnectIsLogged) {
    start();
    host().panel_msg.make();
    LogCapture log;
    Button(host().msg_txt).on_click(host(), [] {});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Scene: msg_txt has no signal clicked(); its action is not connected"}));
}

TEST_F(ContractTest, TheHostStartsAloneOrWithOneComponent) {
    start_host();
    EXPECT_EQ(rt().object("App"), nullptr);
    host().Load_Bramik();
    host().show_msg("alone");
    EXPECT_TRUE(host().panel_msg.active());

    start_with<Currency_list>();
    auto* currency = rt().object("App")->get<Currency_list>();
    ASSERT_NE(currency, nullptr);
    EXPECT_EQ(rt().object("App")->get<App>(), nullptr);
    currency->on_load();
    EXPECT_EQ(currency->txt_icon_fare_currency_name.text(), "USD");
}

TEST_F(ContractTest, OneThemeForTheWholeSceneSizesTheGlyphs) {
    start();
    QQmlEngine* engine = qmlEngine(item_of(scene()));
    ASSERT_NE(engine, nullptr);
    auto* theme = engine->singletonInstance<QObject*>(qmlTypeId("Taximeter", 1, 0, "Theme"));
    ASSERT_NE(theme, nullptr);
    app().show_digit("12", 0);
    const auto glyphs = app().digit_control[0].area_digit.children();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(item_of(glyphs[0])->width(), theme->property("digitWidth").toReal());
    EXPECT_EQ(item_of(glyphs[0])->height(), theme->property("digitHeight").toReal());
}


// Screen readers and UI automation reach every button a person can press: each named button, on every
// screen and panel and in the rows the lists are made of, says what it is and what it does.
TEST_F(ContractTest, EveryNamedButtonHasAnAccessibleNameAndTheButtonRole) {
    start();
    // The panels made on their first showing too.
    each_item(rt().view().rootObject(), [](QQuickItem* i) {
        if (i->property("lazyPanel").toBool()) element_of(i).make();
    });
    // Rows too: the tier screen's, a history row, the framework's list row and message button.
    app().btn_play();
    frames(0.5f, 4);
    app().btn_stop();
    SceneObject::find("App")->get<Km_list>()->btn_show_list_km();
    app().btn_show_history();
    Bramik& b = host();
    Text(b.area_body_box.add(binder().tmpl("item_app")).find("txt_name")).set_text("Fuel log");  // as a list fills it
    b.show_ask("Question", "Sure?", "Yes", owned([] {}), "No");
    frames(1.0f / 60);

    int buttons = 0;
    std::vector<std::string> unnamed;
    each_item(rt().view().rootObject(), [&](QQuickItem* i) {
        if (i->objectName().isEmpty() || i->metaObject()->indexOfSignal("clicked()") < 0) return;
        ++buttons;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(i);
        const std::string name = i->objectName().toStdString();
        if (!a) {
            unnamed.push_back(name + " (no accessible interface)");
        } else if (a->role() != QAccessible::Button) {
            unnamed.push_back(name + " (role " + std::to_string(a->role()) + ")");
        } else if (a->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed.push_back(name + " (no name)");
        }
    });
    EXPECT_GT(buttons, 30);  // the meter, its screens, the panels and the rows above
    EXPECT_TRUE(unnamed.empty()) << [&] {
        std::string s;
        for (const auto& u : unnamed) s += u + "\n";
        return s;
    }();
}

namespace {
// The shipped language packs, as the development server answers "download_lang" with them.
std::string shipped_pack(const std::string& key) {
    std::ifstream in(std::filesystem::path(TAXI_SOURCE_DIR) / "server" / "fixtures" / "lang" / (key + ".json"));
    const auto fixture = nlohmann::json::parse(in);
    return nlohmann::json{{"key", key}, {"lang_framework", fixture["framework"].dump()}, {"lang_app", fixture["app"].dump()}}.dump();
}

// The named texts (an objectName or a language key) shown now that are cut: elided, past their line
// count, or running out of their box.
std::vector<std::string> cut_texts(QQuickItem* root, int& checked) {
    std::vector<std::string> out;
    each_item(root, [&](QQuickItem* i) {
        if (!i->isVisible() || !i->inherits("QQuickText")) return;
        std::string name = i->objectName().toStdString();
        if (name.empty()) name = i->property("langKey").toString().toStdString();
        const QString text = i->property("text").toString();
        if (name.empty() || text.isEmpty()) return;
        ++checked;
        const bool wraps = i->property("wrapMode").toInt() != 0;
        const bool cut = i->property("truncated").toBool() ||
                         (wraps ? i->property("contentHeight").toReal() > i->height() + 0.5
                                : i->property("contentWidth").toReal() > i->width() + 0.5);
        if (cut)
            out.push_back(name + ": \"" + text.toStdString() + "\" in " + std::to_string(int(i->width())) + " x " +
                          std::to_string(int(i->height())) + " needs " + std::to_string(int(i->property("contentWidth").toReal())) +
                          " x " + std::to_string(int(i->property("contentHeight").toReal())));
    });
    return out;
}
}  // namespace

// What a driver reads is never cut short: in every shipped language and both orientations, on the meter
// (idle, running, stopped) and each screen and panel it opens, each named text is whole, shrunk or
// wrapped as it needs.
TEST_F(ContractTest, NoNamedTextIsElidedInAnyLanguageOrOrientation) {
    for (const char* lang : {"en", "vi", "ar"}) {
        for (const QSize size : {QSize(480, 854), QSize(854, 480)}) {
            SCOPED_TRACE(std::string(lang) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            start();
            SceneObject::find_component<Bramik_lang>("Bramik")->act_load_data_lang(shipped_pack(lang));
            rt().view().resize(size);
            frames(0.5f, 3);  // the orientation watcher's poll
            std::vector<std::string> cut;
            int checked = 0;
            auto look = [&](const std::string& where) {
                frames(1.0f / 60, 2);
                rt().view().grabWindow();  // drawn: the layouts have settled
                for (const std::string& c : cut_texts(rt().view().rootObject(), checked)) cut.push_back(where + ": " + c);
            };
            look("meter");
            app().btn_play();
            frames(0.5f, 4);
            look("running");
            app().btn_play();
            look("paused");
            app().btn_stop();
            look("stopped");
            app().btn_show_setting();
            look("settings");
            app().btn_closer_setting();
            auto& km = *SceneObject::find("App")->get<Km_list>();
            km.btn_show_list_km();
            look("tiers");
            km.show_panel_add_km();
            look("tier form");
            km.btn_close_km_add();
            km.btn_close_list_km();
            app().btn_show_history();
            look("history");
            app().btn_del_log_Invoice();
            look("clear asks first");
            host().hide_msg();
            app().btn_close_history();
            // Every currency the server offers, on the fare's badge.
            std::ifstream currencies(std::filesystem::path(TAXI_SOURCE_DIR) / "server" / "fixtures" / "currencies.json");
            for (const auto& c : nlohmann::json::parse(currencies)) {
                ASSERT_TRUE(rt().prefs().set_string("name_currency", c["code"].get<std::string>()));
                ASSERT_TRUE(rt().prefs().set_string("symbol_currency", c["symbol"].get<std::string>()));
                SceneObject::find("App")->get<Currency_list>()->on_load();
                look("currency " + c["code"].get<std::string>());
            }
            host().show_list_box(tr_text(rt().prefs(), "sel_lang_app", "Choose your language and country"), nullptr);
            look("language list");
            host().hide_box();
            drive("online no");
            SceneObject::find_component<Bramik_lost_internet>("Bramik")->check_connect_internet();  // as at start
            frames(1.0f / 60);
            EXPECT_TRUE(host().panel_msg.active()) << "the offline message";
            look("offline");
            drive("online yes\nframe 0.5 12");
            rt().loop().keys().press(Key::Escape);
            frames(1.0f / 60, 2);
            look("exit prompt");
            EXPECT_TRUE(host().panel_exit.active());
            EXPECT_GT(checked, 400);  // every look found its screen's texts
            EXPECT_TRUE(cut.empty()) << [&] {
                std::string s;
                for (const auto& c : cut) s += c + "\n";
                return s;
            }();
        }
    }
}
