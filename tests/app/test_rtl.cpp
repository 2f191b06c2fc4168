// Right to left: every text aligns by the layout's direction rather than by its own letters, every row
// template mirrors, and a number, date, reason or link put into a sentence of the other direction is
// isolated so that it reads in order.
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <functional>
#include <map>
#include <set>

#include "framework/services/bramik_share.h"
#include "meter/item_km.h"
#include "meter/km_list.h"
#include "meter/price_rule.h"
#include "platform/culture.h"
#include "platform/ui/element_qt.h"
#include "support/scene_fixture.h"

namespace {
const std::string FSI = "\u2068", PDI = "\u2069";
const char* kArabic = "\u0645\u0644\u062E\u0635";  // "ملخص"

TEST(Isolates, OnlyTextsOfTwoDirectionsGetThem) {
    struct Case {
        const char* text;
        bool rtl;
    };
    const Case cases[] = {{"", false},
                          {"Total amount", false},
                          {"12.50 $", false},
                          {kArabic, true},
                          {"\u05E9\u05DC\u05D5\u05DD", true},          // Hebrew
                          {"\u0661\u0662", true},                      // Arabic-Indic digits
                          {"1\u066B5", true},                          // the Arabic decimal sign
                          {"\u200F", true},                            // a right-to-left mark
                          {"Ti\u1EBFng Vi\u1EC7t \u20AB", false}};
    for (const Case& c : cases) EXPECT_EQ(has_right_to_left(c.text), c.rtl) << c.text;

    EXPECT_EQ(isolate("12/24/2026 8:13 PM"), FSI + "12/24/2026 8:13 PM" + PDI);
    const std::string date = "12/24/2026 8:13 PM";
    EXPECT_EQ(isolated_in("Invoice Date", date), date);  // one direction: byte for byte the same
    EXPECT_EQ(isolated_in(kArabic, date), FSI + date + PDI);
    const std::string arabic_date = "\u0662\u0664\u200F/\u0661\u0662\u200F/\u0662\u0660\u0662\u0666";
    EXPECT_EQ(isolated_in("Invoice Date", arabic_date), FSI + arabic_date + PDI);
    EXPECT_EQ(isolated_in(kArabic, ""), "");
}

TEST(Isolates, PutValueIsolatesOnlyInsideTheOtherDirection) {
    EXPECT_EQ(put_value("A number from {0} to {1}.", "{0}", "0.01"), "A number from 0.01 to {1}.");
    const std::string ar = std::string(kArabic) + " {0} {1}";
    EXPECT_EQ(put_value(put_value(ar, "{0}", "0.01"), "{1}", "1000"),
              std::string(kArabic) + " " + FSI + "0.01" + PDI + " " + FSI + "1000" + PDI);
    // An English reason of the store inside an Arabic sentence.
    EXPECT_EQ(put_value(std::string(kArabic) + ": {0}.", "{0}", "disk full"),
              std::string(kArabic) + ": " + FSI + "disk full" + PDI + ".");
    EXPECT_EQ(put_value("no mark", "{0}", "1"), "no mark");
    EXPECT_EQ(put_value("{0} and {0}", "{0}", "1"), "1 and {0}");  // the first only
}

TEST(Isolates, LinksInARightToLeftText) {
    const std::string en = "See https://example.com/a?b=1. Thanks";
    EXPECT_EQ(isolate_links(en), en);
    const std::string a = kArabic;
    // A sentence's full stop after a link stays the sentence's.
    EXPECT_EQ(isolate_links(a + " https://example.com/a?b=1. " + a),
              a + " " + FSI + "https://example.com/a?b=1" + PDI + ". " + a);
    EXPECT_EQ(isolate_links(a + "\nwww.example.com " + a + " help@example.com"),
              a + "\n" + FSI + "www.example.com" + PDI + " " + a + " " + FSI + "help@example.com" + PDI);
    // No link: nothing changes, also a word with an "@" but no domain.
    EXPECT_EQ(isolate_links(a + " @ 12"), a + " @ 12");
}

// The app on the real scene with one instance of every template the scene declares, under an item as
// wide as a screen, so what code makes at run time is checked with the screens.
class RtlScene : public SceneTest {
protected:
    void SetUp() override {
        start();
        make_every_panel();  // each panel is looked at as it shows once made
        root_ = rt().view().rootObject();
        ASSERT_TRUE(root_);
        host_ = new QQuickItem(root_);
        host_->setWidth(480);
        host_->setHeight(854);
        for (QObject* templates : root_->findChildren<QObject*>("templates")) {
            const QMetaObject* mo = templates->metaObject();
            for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
                QQmlComponent* component = component_in(templates, mo->property(i).name());
                if (!component) continue;
                QObject* obj = component->beginCreate(qmlContext(templates));
                auto* item = qobject_cast<QQuickItem*>(obj);
                ASSERT_TRUE(item) << mo->property(i).name();
                item->setParentItem(host_);
                item->setParent(host_);
                component->completeCreate();
                instances_[mo->property(i).name()] = item;
            }
        }
        // The screens' templates and the framework's.
        for (const char* name : {"item_currency", "item_app", "obj_item_history", "obj_quick_view", "obj_item_km"})
            ASSERT_TRUE(instances_.count(name)) << name;
    }
    void set_right_to_left(bool on) {
        root_->setProperty("rightToLeft", on);
        polish();
    }
    // Layouts place their items when the window is polished; a headless test polishes by hand, inner
    // layouts first.
    void polish() {
        for (int pass = 0; pass < 3; ++pass) walk(root_, [](QQuickItem* i) { i->ensurePolished(); });
    }
    static void walk(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
        for (QQuickItem* c : item->childItems()) walk(c, f);
        f(item);
    }
    static std::string describe(QQuickItem* item) {
        std::string path;
        for (QQuickItem* i = item; i; i = i->parentItem())
            if (!i->objectName().isEmpty()) path = i->objectName().toStdString() + (path.empty() ? "" : "/" + path);
        return path + " (" + item->metaObject()->className() + " \"" + item->property("text").toString().toStdString() +
               "\")";
    }
    QQuickItem* root_ = nullptr;
    QQuickItem* host_ = nullptr;
    std::map<std::string, QQuickItem*> instances_;
};

bool is_text(QQuickItem* i) { return i->metaObject()->indexOfProperty("effectiveHorizontalAlignment") >= 0; }
int effective(QQuickItem* i) { return i->property("effectiveHorizontalAlignment").toInt(); }

}  // namespace

TEST_F(RtlScene, EveryTextAlignsByTheLayoutsDirectionNotByItsOwnLetters) {
    std::map<QQuickItem*, int> left_to_right;
    std::set<std::string> names;
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        set_right_to_left(rtl);
        walk(root_, [&](QQuickItem* t) {
            if (!is_text(t)) return;
            const int declared = t->property("horizontalAlignment").toInt();
            if (declared == Qt::AlignHCenter || declared == Qt::AlignJustify) return;
            const QVariant before = t->property("text");
            // An English text and an Arabic one in the same place align alike.
            t->setProperty("text", QStringLiteral("Total"));
            const int latin = effective(t);
            t->setProperty("text", QString::fromUtf8(kArabic));
            const int arabic = effective(t);
            t->setProperty("text", before);
            EXPECT_EQ(latin, arabic) << describe(t);
            if (!rtl) {
                left_to_right[t] = latin;
                if (!t->objectName().isEmpty()) names.insert(t->objectName().toStdString());
            } else if (left_to_right.count(t)) {
                // The layout's mirroring turns it to the other side.
                EXPECT_NE(latin, left_to_right[t]) << describe(t);
            }
        });
    }
    // Texts of the screens, of the framework's panels and of code-made rows were all looked at.
    for (const char* n : {"txt_location_state", "txt_box_title", "txt_name", "txt_name_currency", "txt_tip", "txt_fare",
                          "txt_receipt_label", "txt_receipt_value", "inp_search"})
        EXPECT_TRUE(names.count(n)) << n;
}

TEST_F(RtlScene, EveryRowTemplateMirrors) {
    // Each named part of each row, with a text to give it its width.
    std::map<std::string, std::vector<QQuickItem*>> parts;
    for (auto& [name, row] : instances_)
        walk(row, [&](QQuickItem* i) {
            if (i == row || i->objectName().isEmpty()) return;
            if (is_text(i)) i->setProperty("text", QStringLiteral("Sample 12"));
            parts[name].push_back(i);
        });
    auto rects = [&] {
        std::map<QQuickItem*, QRectF> out;
        for (auto& [name, row] : instances_)
            for (QQuickItem* i : parts[name])
                if (i->isVisible()) out[i] = i->mapRectToItem(row, QRectF(0, 0, i->width(), i->height()));
        return out;
    };
    set_right_to_left(false);
    const auto ltr = rects();
    set_right_to_left(true);
    const auto rtl = rects();
    int checked = 0, off_centre = 0;
    for (auto& [name, row] : instances_) {
        SCOPED_TRACE(name);
        for (QQuickItem* i : parts[name]) {
            if (!ltr.count(i)) continue;
            ASSERT_TRUE(rtl.count(i)) << describe(i);
            const QRectF a = ltr.at(i), b = rtl.at(i);
            EXPECT_NEAR(b.x(), row->width() - a.x() - a.width(), 1.0) << describe(i);
            EXPECT_NEAR(b.y(), a.y(), 1.0) << describe(i);
            ++checked;
            if (std::abs(a.center().x() - row->width() / 2) > 20) ++off_centre;
        }
    }
    // Parts that sit to one side (a symbol, a fare, a button) moved to the other.
    EXPECT_GT(checked, 20);
    EXPECT_GT(off_centre, 10);
}

// In Arabic the values the app puts into its sentences are isolated where they are put: a tier's
// kilometre, the limits of a refused price, a link in a message; the same texts in English are not.
class RtlTexts : public SceneTest {
protected:
    void SetUp() override { start(); }
    Km_list& tiers() { return *SceneObject::find("App")->get<Km_list>(); }
    void arabic() {
        Prefs& p = rt().prefs();
        ASSERT_TRUE(p.set_string("distance", "\u0627\u0644\u0645\u0633\u0627\u0641\u0629"));
        ASSERT_TRUE(p.set_string("kilometro", "\u0643\u064A\u0644\u0648\u0645\u062A\u0631"));
        ASSERT_TRUE(p.set_string("price_per_km_refused", std::string(kArabic) + " {0} - {1}."));
    }
    std::string tier_title() {
        tiers().btn_show_list_km();
        for (const auto& [item, position] : tiers().rows().rows())
            if (const Item_km* r = row_of<Item_km>(item); r && r->type == 1) return r->txt_title.text();
        return "(no tier row)";
    }
    void add_tier() {
        tiers().show_panel_add_km();
        tiers().inp_km_distance.set_text("3");
        tiers().inp_km_price.set_text("9");
        tiers().btn_add_km();
    }
    std::string refused_price_message() {
        app().btn_show_setting();
        app().inp_setting_price_km.set_text("abc");
        app().on_done_update_price_km();
        return host().msg_txt.text();
    }
};

TEST_F(RtlTexts, EnglishTextsStayAsTheyAre) {
    add_tier();
    EXPECT_EQ(tier_title(), "Distance >= 3 kilometro");
    EXPECT_EQ(refused_price_message(), "The price per kilometre must be a number from " +
                                           Culture("en_US").general(kPriceMin) + " to " +
                                           Culture("en_US").general(kPriceMax) + ".");
}

TEST_F(RtlTexts, ArabicTextsIsolateTheirValues) {
    arabic();
    add_tier();
    EXPECT_EQ(tier_title(), "\u0627\u0644\u0645\u0633\u0627\u0641\u0629 >= " + FSI + "3" + PDI +
                                " \u0643\u064A\u0644\u0648\u0645\u062A\u0631");
    host().hide_msg();
    EXPECT_EQ(refused_price_message(), std::string(kArabic) + " " + FSI + Culture("en_US").general(kPriceMin) + PDI +
                                           " - " + FSI + Culture("en_US").general(kPriceMax) + PDI + ".");
    host().show_msg("t", std::string(kArabic) + " https://example.com/help");
    EXPECT_EQ(host().msg_txt.text(), std::string(kArabic) + " " + FSI + "https://example.com/help" + PDI);
    host().hide_msg();
    Bramik_share& share = *rt().object("Bramik")->get<Bramik_share>();
    share.show_share("https://example.com/trip", std::string(kArabic) + " www.example.com");
    EXPECT_EQ(share.txt_share_tip.text(), std::string(kArabic) + " " + FSI + "www.example.com" + PDI);
    EXPECT_EQ(share.inp_link_share.text(), "https://example.com/trip");  // a link alone needs nothing
}
