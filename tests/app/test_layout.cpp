// The meter's layout holds still: through a trip, tapped as a driver taps, in portrait and landscape and
// in languages with longer labels, the trip buttons, the digit windows and the landscape columns keep
// their places and sizes while labels change and buttons come and go, and the scene says nothing (no
// polish loop, no binding warning, no other Qt warning).
#include <QQuickItem>
#include <QRectF>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "framework/services/bramik_lang.h"
#include "meter/currency_list.h"
#include "support/log_capture.h"
#include "support/scene_fixture.h"

namespace {
// Every Qt message of warning level or worse while it lives.
struct QtWarnings {
    QtWarnings() {
        seen().clear();
        before_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg && type != QtInfoMsg) seen().push_back(text.toStdString());
        });
    }
    ~QtWarnings() { qInstallMessageHandler(before_); }
    static std::vector<std::string>& seen() {
        static std::vector<std::string> lines;
        return lines;
    }
    QtMessageHandler before_;
};

std::string shipped_pack(const std::string& key) {
    std::ifstream in(std::filesystem::path(TAXI_SOURCE_DIR) / "server" / "fixtures" / "lang" / (key + ".json"));
    const auto fixture = nlohmann::json::parse(in);
    return nlohmann::json{{"key", key}, {"lang_framework", fixture["framework"].dump()}, {"lang_app", fixture["app"].dump()}}.dump();
}

std::string shown(const QRectF& r) {
    std::ostringstream s;
    s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return s.str();
}

class LayoutTest : public SceneTest {
protected:
    // Where each of the meter's fixed pieces is on screen, by name (a hidden button is left out).
    std::map<std::string, QRectF> places() {
        rt().view().grabWindow();  // drawn, so the layouts have settled
        std::map<std::string, QRectF> out;
        auto add = [&](const std::string& name, QQuickItem* i) {
            if (i && i->isVisible()) out[name] = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
        };
        for (const char* b : {"btn_obj_play", "btn_obj_stop", "btn_obj_new_guest", "btn_obj_print", "btn_show_history", "btn_show_list_km"})
            add(b, item_of(scene().find(b)));
        // The digit windows, as the areas their glyphs are laid in.
        int n = 0;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
            for (QQuickItem* c : i->childItems()) {
                if (c->objectName() == "area_digit") add("area_digit " + std::to_string(n++), c->parentItem());
                walk(c);
            }
        };
        walk(rt().view().rootObject());
        return out;
    }
};
}  // namespace

TEST_F(LayoutTest, ATripMovesNothingAndTheSceneStaysQuiet) {
    for (const char* lang : {"en", "vi", "ar"}) {
        for (const char* size : {"480 854", "854 480"}) {
            SCOPED_TRACE(std::string(lang) + " " + size);
            start();
            LogCapture log;
            QtWarnings warnings;
            qWarning("the test's own warning");  // the catch works: one seen, then the trip's
            ASSERT_EQ(QtWarnings::seen().size(), 1u);
            QtWarnings::seen().clear();
            SceneObject::find_component<Bramik_lang>("Bramik")->act_load_data_lang(shipped_pack(lang));
            drive(std::string("screen ") + size + "\nframe 0.5 3\n");
            EXPECT_EQ(rt().dump()["orientation_meter"]["layout"], std::string(size) == "480 854" ? "portrait" : "landscape");

            // Each piece's place the first time it is shown; every later look must find it there.
            std::map<std::string, QRectF> first;
            std::vector<std::string> moved;
            auto look = [&](const std::string& step) {
                for (const auto& [name, rect] : places()) {
                    const auto [at, fresh] = first.emplace(name, rect);
                    if (!fresh && at->second != rect) moved.push_back(step + ": " + name + " " + shown(at->second) + " -> " + shown(rect));
                }
            };
            look("idle");
            for (const auto& [step, line] : std::vector<std::pair<std::string, std::string>>{
                     {"begun", "tap btn_obj_play\nframe 0.5 4"},
                     {"paused", "tap btn_obj_play\nframe 0.5 2"},
                     {"running again", "tap btn_obj_play\nframe 0.5 2"},
                     {"stopped", "tap btn_obj_stop\nframe 0.5 2"},
                     {"new guest", "tap btn_obj_new_guest\nframe 0.5 2"},
                     {"begun again", "tap btn_obj_play\nframe 0.5 2"},
                     {"stopped again", "tap btn_obj_stop\nframe 0.5 2"},
                     {"ready", "tap btn_obj_new_guest\nframe 0.5 2"},
                 }) {
                drive(line + "\n");
                look(step);
            }
            EXPECT_GE(first.size(), 10u);  // the buttons and the four windows were all seen
            EXPECT_TRUE(moved.empty()) << [&] {
                std::string s;
                for (const auto& m : moved) s += m + "\n";
                return s;
            }();
            for (const auto& l : log.lines) EXPECT_NE(l.rfind("Scene:", 0), 0u) << l;
            EXPECT_TRUE(QtWarnings::seen().empty()) << QtWarnings::seen().front();
        }
    }
}

// A small phone (360 x 640, the most common size, and smaller) in both orientations: every trip button and
// both screen buttons can be tapped, and the header still says what the GPS is doing, in every language.
TEST_F(LayoutTest, OnASmallPhoneEveryButtonIsReachableAndTheGpsStateWhole) {
    for (const char* lang : {"en", "vi", "ar"}) {
        for (const char* size : {"360 640", "640 360", "320 568", "568 320"}) {
            SCOPED_TRACE(std::string(lang) + " " + size);
            start();
            SceneObject::find_component<Bramik_lang>("Bramik")->act_load_data_lang(shipped_pack(lang));
            drive(std::string("screen ") + size + "\nframe 0.5 3\n");
            rt().view().grabWindow();
            QQuickItem* gps = item_of(scene().find("txt_location_state"));
            ASSERT_NE(gps, nullptr);
            EXPECT_FALSE(gps->property("truncated").toBool()) << gps->property("text").toString().toStdString();
            EXPECT_GE(gps->width() + 0.5, gps->property("contentWidth").toReal());
            // Each tap must land (the driver prints why one cannot), and each screen must open and close.
            const int trips = rt().prefs().get_int("length_history", 0);
            drive("tap btn_obj_play\nframe 0.5 4\ntap btn_obj_play\ntap btn_obj_stop\nframe 0.5\n"
                "tap btn_obj_print\ntap btn_obj_new_guest\nframe 0.5\n"
                "tap btn_show_history\nframe 0.1\ntap btn_close_history\nframe 0.1\n"
                "tap btn_show_list_km\nframe 0.1\ntap btn_close_list_km\nframe 0.1\n"
                "tap btn_show_setting\nframe 0.1\ntap btn_closer_setting\nframe 0.1\n");
            EXPECT_EQ(rt().prefs().get_int("length_history", 0), trips + 1);  // the trip was stopped and kept
        }
    }
}

// The server names the currency: however long its symbol, a history row's fare stays in its own box and
// never runs over the trip's date beside it (it did: shrunk to its smallest size it went on leftwards).
TEST_F(LayoutTest, AHistoryRowsFareWithALongCurrencySymbolStaysOffTheDate) {
    for (const char* lang : {"en", "ar"}) {
        SCOPED_TRACE(lang);
        start();
        SceneObject::find_component<Bramik_lang>("Bramik")->act_load_data_lang(shipped_pack(lang));
        ASSERT_TRUE(rt().prefs().set_string("symbol_currency", "Bs.S." + std::string(200, 'W')));
        SceneObject::find("App")->get<Currency_list>()->on_load();
        drive("tap btn_obj_play\nframe 0.5 4\ntap btn_obj_stop\nframe 0.5\ntap btn_show_history\nframe 0.1\n");
        rt().view().grabWindow();
        QQuickItem* fare = item_of(scene().find("txt_fare"));
        QQuickItem* date = item_of(scene().find("txt_tip"));
        ASSERT_TRUE(fare && date && fare->isVisible() && date->isVisible());
        ASSERT_NE(fare->property("text").toString().indexOf("Bs.S."), -1);  // the row shows this trip's symbol
        // What is painted: the text's own box, unless it runs past it.
        auto painted = [](QQuickItem* t) {
            const qreal w = std::max(t->width(), t->property("contentWidth").toReal());
            const bool right = (t->property("effectiveHorizontalAlignment").toInt() & Qt::AlignRight) != 0;
            return t->mapRectToScene(QRectF(right ? t->width() - w : 0, 0, w, t->height()));
        };
        const QRectF f = painted(fare), d = painted(date);
        EXPECT_FALSE(f.intersects(d)) << "fare " << shown(f) << " date " << shown(d);
        EXPECT_TRUE(rt().view().contentItem()->mapRectToScene(QRectF(0, 0, 480, 854)).contains(f)) << shown(f);
    }
}
