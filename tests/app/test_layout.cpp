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
