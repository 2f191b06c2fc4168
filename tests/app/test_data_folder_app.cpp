// The running app when its data folder is deleted or made again under it: the next stop says the trip
// was not saved and why, keeps it, and a second app on the folder made again is not written over.
#include <filesystem>

#include "meter/history.h"
#include "platform/prefs.h"
#include "support/scene_fixture.h"

namespace {

class DataFolderAppTest : public SceneTest {
protected:
    void SetUp() override { start(); }
    void trip(float metres) {
        app().btn_play();
        app().show_digit_price_bill(metres);
        frames(0.5f, 17);
        app().btn_stop();
    }
};

}  // namespace

TEST_F(DataFolderAppTest, AStopAfterTheFolderWentIsToldNotSavedAndKept) {
    trip(2000);
    ASSERT_FALSE(host().panel_msg.active());
    ASSERT_EQ(app().history->length_history, 1);
    app().btn_new_guest();

    const std::filesystem::path folder = data_dir();
    std::filesystem::remove_all(folder);
    trip(3000);
    EXPECT_TRUE(host().panel_msg.active());
    EXPECT_EQ(host().msg_title.text(), "Trip not saved");
    EXPECT_NE(host().msg_txt.text().find("is gone"), std::string::npos) << host().msg_txt.text();
    EXPECT_EQ(app().history->pending_count(), 1u);
    host().close();
    app().btn_new_guest();

    // The folder made again, as a second app would: the first goes on refusing, so the two never both
    // write one store, and what the first kept does not land in the second one's file.
    std::filesystem::create_directories(folder);
    {
        Prefs second(folder / "prefs.sqlite");
        ASSERT_TRUE(second.set_int("length_history", 0));
    }
    frames(1.0f, 6);  // the kept trip is retried
    trip(4000);
    EXPECT_EQ(host().msg_title.text(), "Trip not saved");
    EXPECT_NE(host().msg_txt.text().find("was replaced"), std::string::npos) << host().msg_txt.text();
    EXPECT_EQ(app().history->pending_count(), 2u);
    EXPECT_EQ(Prefs(folder / "prefs.sqlite").get_int("length_history", -1), 0);
}
