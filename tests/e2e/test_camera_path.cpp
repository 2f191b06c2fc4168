// The camera and the photo library driven as a person does: a receipt photo from the history screen,
// turned, the library from the camera's button, a tile opened in the edit view, the brightness slider
// moved and saved, the back key; the saved file checked against the formulas.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "framework/device/image_rotator.h"
#include "framework/device/photo_tools.h"
#include "platform/camera.h"
#include "support/app_run.h"

namespace {
// Gives nullopt when the photo's file is missing, so a caller must check the result before using
// it. The name has no extension: photo 0 is "img_photo_0".
std::optional<Image> read_photo(const std::string& data, int n) {
    std::ifstream in(std::filesystem::path(data) / ("img_photo_" + std::to_string(n)), std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return Image::decode(bytes);
}
bool has(const nlohmann::json& list, const std::string& name) {
    for (const auto& e : list)
        if (e == name) return true;
    return false;
}
}  // namespace

TEST(CameraPath, AReceiptPhotoFromTheHistoryEditedInTheLibraryAndSaved) {
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    // A trip is run and stopped first, because the receipt button used here belongs to a row of
    // the history. The turn is made before the shot so that it goes into the stored photo. The
    // camera is then opened a second time, since taking the photo closed it and the library is
    // reached from its screen.
    const AppRun r = run_app(data, R"(camera_feed 60 40
tap btn_obj_play
frame 0.5 4
tap btn_obj_stop
tap btn_show_history
tap btn_photo_receipt
frame 0.016 1
dump
tap btn_rotation_camera_photo
tap btn_take_photo
frame 0.016 1
dump
tap hide_msg
tap btn_photo_receipt
tap btn_photo_libary
dump
tap btn_view
tap btn_sel_tool_photo 0
slide slider_edit_photo 60
tap btn_save_tool_photo
dump
key Escape
frame 0.016 2
dump
)");
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_EQ(r.dumps.size(), 5u);
    const auto& open = r.dumps[0];
    EXPECT_TRUE(open["photos"]["camera_open"]);
    EXPECT_EQ(open["photos"]["preview"]["width"], 60);
    // An exact array, so opening a second camera as well would fail here.
    EXPECT_EQ(open["camera"]["opened"], nlohmann::json::array({"Front camera"}));
    EXPECT_FALSE(has(open["buttons"], "btn_photo_libary")) << "no photo yet";

    // The photo: the receipt's callback closes the camera and says where the photo went.
    const auto& taken = r.dumps[1];
    EXPECT_EQ(taken["photos"]["leng_img_photo"], 1);
    EXPECT_FALSE(taken["photos"]["camera_open"]);
    EXPECT_EQ(taken["camera"]["running"], 0);
    EXPECT_TRUE(has(taken["sounds"], "shutter"));
    EXPECT_TRUE(taken["panels"]["panel_msg"]);
    EXPECT_TRUE(taken["panels"]["panel_history"]) << "back on the history screen";

    const auto& library = r.dumps[2];
    EXPECT_EQ(library["photos"]["library"], nlohmann::json::array({0}));
    // The camera was closed and opened again since the turn, yet the preview still has it. The
    // preview's -90 goes with the 90 passed to RotateImage for the expected picture below.
    EXPECT_EQ(library["photos"]["preview"]["rotation"], -90.0) << "the turn stays for the run";

    const auto& edited = r.dumps[3];
    // This is the index of the photo being edited, not a count: 0 is the photo read back below as
    // img_photo_0.
    EXPECT_EQ(edited["photos"]["editing"], 0);
    EXPECT_TRUE(edited["photos"]["tool"].is_null()) << "the slider strip closes on save";
    EXPECT_FALSE(edited["photos"]["is_run"]) << "the feed stops while a photo is edited";
    EXPECT_FALSE(has(edited["buttons"], "btn_take_photo"));

    // The back key leaves the edit view and the overlay.
    const auto& back = r.dumps[4];
    EXPECT_FALSE(back["photos"]["camera_open"]);
    EXPECT_FALSE(back["panels"]["Canvas_bramik"]);
    EXPECT_TRUE(back["panels"]["panel_history"]);

    // The app has ended by now, but the folder lasts until dir goes out of scope at the end of the
    // test.
    const auto saved = read_photo(data, 0);
    ASSERT_TRUE(saved);
    // The steps follow the script's order: the 60 by 40 feed is turned a quarter, giving 40 by 60,
    // and then brightened. The "60" is the slider's value passed as text and has nothing to do
    // with the feed's width.
    const Image expected = AdjustBrightness("60", ImageRotator::RotateImage(stand_in_pattern(60, 40), 90));
    EXPECT_TRUE(saved->pixels() == expected.pixels());
}

TEST(CameraPath, TheRealCameraOnAMachineWithoutOneSaysSo) {
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    // camera_feed is there to be refused: with the system camera chosen, a script may not supply
    // pictures. It accounts for the single error expected below, so tapping btn_take_photo with no
    // camera must not report one.
    const AppRun r = run_app(data, R"(tap btn_obj_play
frame 0.5 4
tap btn_obj_stop
tap btn_show_history
tap btn_photo_receipt
frame 0.016 3
tap btn_take_photo
frame 0.016 2
camera_feed 10 10
dump
)", "--camera system");
    ASSERT_EQ(r.dumps.size(), 1u);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("the real camera is in use"), std::string::npos) << r.errors[0];
    const auto& d = r.dumps[0];
    EXPECT_TRUE(d["photos"]["camera_open"]);
    // This holds only on a machine with no camera attached.
    EXPECT_EQ(d["photos"]["state"], "No camera found on this device");
    EXPECT_EQ(d["photos"]["leng_img_photo"], 0);
    // The count alone would not show a stray file, so the failed shot is checked on disk too.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data) / "img_photo_0"));
}
