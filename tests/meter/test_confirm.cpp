// A second chance before what cannot be undone: Clear and a tier's Delete ask first on the message box,
// with two answers; the other answer keeps everything.
#include "meter/history.h"
#include "meter/item_km.h"
#include "meter/km_list.h"
#include "support/scene_fixture.h"

namespace {
// Drives the confirmation through the real message box: a test clicks the button that destroys
// something, reads the question with expect_question(), then picks an answer by its position.
// Stored preferences show whether anything was deleted.
class ConfirmTest : public SceneTest {
protected:
    void SetUp() override { start(); }
    Prefs& prefs() { return rt().prefs(); }
    Km_list& tiers() { return *SceneObject::find("App")->get<Km_list>(); }
    Button button(const char* name) { return Button(scene().find(name)); }
    // The question's answers, in the order shown: the destructive one first.
    std::vector<std::string> answers() {
        std::vector<std::string> out;
        // The labels are read from the buttons now on the box, so their order here is the order
        // answer() indexes: 0 deletes, 1 cancels.
        for (const Element& e : host().panel_msg_btn.children()) out.push_back(Text(e.find("txt_btn_msg")).text());
        return out;
    }
    void answer(size_t i) {
        const auto row = host().panel_msg_btn.children();
        // A failed ASSERT leaves only this helper; the calling test runs on without a click.
        ASSERT_LT(i, row.size());
        Button(row[i]).click();
    }
    void expect_question(const std::string& title, const std::string& text) {
        Bramik& b = host();
        ASSERT_TRUE(b.panel_msg.active());
        EXPECT_EQ(b.msg_title.text(), title);
        EXPECT_EQ(b.msg_txt.text(), text);
        EXPECT_EQ(answers(), (std::vector<std::string>{"Delete", "Cancel"}));
        EXPECT_FALSE(b.button_msg_ok.active());  // two answers, not three
    }
    // Stores one history entry. Four half-second frames give 2.0 s, enough for one counted second.
    // The handlers are called directly, so a second trip can follow at once although stopping
    // hides the play button.
    void a_trip() {
        app().btn_play();
        frames(0.5f, 4);
        app().btn_stop();
    }
    // The pointers belong to the list's rows, so fetch them again after each change instead of
    // keeping them.
    std::vector<Item_km*> tier_rows() {
        std::vector<Item_km*> out;
        // Elements without an Item_km, or with one of another type, are not tiers and are skipped.
        for (const auto& [e, position] : tiers().rows().rows())
            if (auto* r = row_of<Item_km>(e); r && r->type == 1) out.push_back(r);
        return out;
    }
};
}  // namespace

TEST_F(ConfirmTest, ClearAsksFirstCancelKeepsTheHistoryDeleteEmptiesIt) {
    a_trip();
    a_trip();
    app().btn_show_history();
    ASSERT_TRUE(button("btn_del_log_Invoice").interactable());
    button("btn_del_log_Invoice").click();
    expect_question("Clear invoice history", "Delete every trip in the invoice history? This cannot be undone.");
    EXPECT_EQ(prefs().get_int("length_history", 0), 2);  // nothing gone while it asks

    answer(1);  // Cancel
    EXPECT_FALSE(host().panel_msg.active());
    EXPECT_EQ(prefs().get_int("length_history", 0), 2);
    // Entries are numbered from 0, so the second of the two trips has the suffix 1.
    EXPECT_TRUE(prefs().has_key("h_km_1"));
    EXPECT_TRUE(app().history->panel_history.active());

    button("btn_del_log_Invoice").click();
    answer(0);  // Delete
    EXPECT_FALSE(prefs().has_key("length_history"));
    EXPECT_FALSE(prefs().has_key("h_km_0"));
    // The success notice takes over the same box, so the box is still open after the answer, now
    // with a different text.
    ASSERT_TRUE(host().panel_msg.active());
    EXPECT_EQ(host().msg_title.text(), "Clear invoice history");
    EXPECT_EQ(host().msg_txt.text(), "Delete invoice history successfully!");
    EXPECT_TRUE(host().button_msg_ok.active());  // a plain message again has its OK
}

TEST_F(ConfirmTest, TheQuestionAndTheNoticeAfterItSpeakTheLanguagePack) {
    // The texts are stored after SetUp() has started the app, so this also shows that they are
    // looked up when the question opens, not at start-up.
    for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
             {"clear_invoice_history", "Xóa lịch sử hóa đơn"},
             {"clear_invoice_history_ask", "Xóa mọi chuyến đi?"},
             {"del", "Xóa"},
             {"cancel", "Hủy"},
             {"delete_invoice_history_success", "Đã xóa lịch sử hóa đơn!"}})
        ASSERT_TRUE(prefs().set_string(k, v));
    a_trip();
    app().btn_show_history();
    button("btn_del_log_Invoice").click();
    EXPECT_EQ(host().msg_title.text(), "Xóa lịch sử hóa đơn");
    EXPECT_EQ(host().msg_txt.text(), "Xóa mọi chuyến đi?");
    EXPECT_EQ(answers(), (std::vector<std::string>{"Xóa", "Hủy"}));
    answer(0);
    EXPECT_EQ(host().msg_txt.text(), "Đã xóa lịch sử hóa đơn!");
}

TEST_F(ConfirmTest, ATiersDeleteAsksFirstCancelKeepsTheTierDeleteRemovesIt) {
    Km_list& k = tiers();
    k.show_panel_add_km();
    k.inp_km_distance.set_text("3");
    k.inp_km_price.set_text("8");
    k.btn_add_km();
    // Clears the message box after adding, so that what expect_question() finds there can only
    // come from the Delete click.
    host().hide_msg();
    ASSERT_EQ(tier_rows().size(), 1u);

    tier_rows()[0]->btn_delete.click();
    expect_question("Price per kilometer", "Delete this promotional price?");
    answer(1);  // Cancel
    EXPECT_FALSE(host().panel_msg.active());
    EXPECT_TRUE(prefs().has_key("km_item_price_0"));
    EXPECT_EQ(tier_rows().size(), 1u);

    tier_rows()[0]->btn_delete.click();
    answer(0);  // Delete
    // Let a frame pass before counting rows, so that removal finished by the frame loop is
    // included.
    frames(1.0f / 60);
    EXPECT_FALSE(prefs().has_key("km_item_price_0"));
    EXPECT_FALSE(prefs().has_key("km_item_distance_0"));
    EXPECT_TRUE(tier_rows().empty());
    EXPECT_TRUE(k.panel_km.active());  // still on the tier screen
}

TEST_F(ConfirmTest, TheBackKeyOnTheQuestionKeepsEverything) {
    a_trip();
    app().btn_show_history();
    button("btn_del_log_Invoice").click();
    // The press is only queued here; the frame that follows handles it, so the checks must come
    // after that frame.
    rt().loop().keys().press(Key::Escape);
    frames(1.0f / 60);
    EXPECT_FALSE(host().panel_msg.active());
    EXPECT_EQ(prefs().get_int("length_history", 0), 1);
}
