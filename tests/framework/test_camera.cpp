// The camera and the photo library on the real scene with the scripted camera: numbering, the erase, a
// shutter before the first picture, a failed write, the choice of device, the preview turning the way
// the photo does, the library's pick and its conditional close, and the tools through the edit view.
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <filesystem>
#include <fstream>
#include <limits>

#include "framework/device/bramik_camera.h"
#include "framework/device/image_rotator.h"
#include "framework/device/photo_tools.h"
#include "platform/camera.h"
#include "platform/files.h"
#include "support/scene_fixture.h"
#include "support/small_disk.h"

namespace {
class CameraTest : public SceneTest {
protected:
    // The host with the framework's components, started as the app starts it.
    void start_camera(const Tweak& tweak = {}) {
        start_host(tweak);
        host().Load_Bramik();
    }
    Bramik_camera& cam() { return *rt().object("Bramik")->get<Bramik_camera>(); }
    ScriptedCamera& feed() { return *rt().scripted_camera(); }
    Prefs& prefs() { return rt().prefs(); }
    Element named(const char* name, int i = 0) { return scene().find(name, i); }
    void tap(const char* name, int i = 0) {
        Button b(named(name, i));
        ASSERT_TRUE(b.valid()) << name;
        ASSERT_TRUE(b.shown()) << name << " is not on screen";
        b.click();
    }
    // Opens the camera as a caller does, keeping every photo handed back.
    void open_camera() {
        host().show_camera(ActionPhoto(owner_, [this](const Image& img) { handed.push_back(img); }));
        frames(1.0f / 60);
    }
    void shoot() {
        tap("btn_take_photo");
        frames(1.0f / 60);
    }
    std::optional<Image> photo_file(int n) {
        Files files(data_dir());
        auto bytes = files.read("img_photo_" + std::to_string(n));
        if (!bytes) return std::nullopt;
        return Image::decode(*bytes);
    }
    bool file_there(int n) { return std::filesystem::exists(std::filesystem::path(data_dir()) / ("img_photo_" + std::to_string(n))); }
    std::vector<int> tiles() {
        std::vector<int> out;
        for (const Element& e : cam().area_body_grid.children())
            if (const auto* t = row_of<Bramik_item_photo>(e)) out.push_back(t->index);
        return out;
    }
    // The tile of photo n, and a button in it.
    Button tile_button(int n, const char* which) {
        for (const Element& e : cam().area_body_grid.children())
            if (const auto* t = row_of<Bramik_item_photo>(e); t && t->index == n)
                return std::string(which) == "click" ? Button(e) : Button(e.find(which));
        ADD_FAILURE() << "no tile for photo " << n;
        return Button();
    }
    std::vector<Image> handed;
};
}  // namespace

TEST_F(CameraTest, PhotosAreNumberedOnADeletedNumberStaysEmptyAndTheLibraryButtonShowsOnceOneWasTaken) {
    start_camera();
    feed().set_picture(stand_in_pattern(64, 48));
    open_camera();
    EXPECT_TRUE(cam().panel_camera.shown());
    EXPECT_FALSE(cam().btn_photo_libary.shown());
    shoot();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_TRUE(handed[0].pixels() == stand_in_pattern(64, 48).pixels());
    EXPECT_EQ(prefs().get_int("leng_img_photo"), 1);
    EXPECT_FALSE(prefs().get_string("name_photo_0").empty());
    EXPECT_TRUE(cam().btn_photo_libary.shown());
    EXPECT_EQ(rt().sounds_played().back(), "shutter");
    shoot();
    shoot();
    ASSERT_EQ(handed.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        auto f = photo_file(n);
        ASSERT_TRUE(f) << n;
        EXPECT_TRUE(f->pixels() == handed[static_cast<std::size_t>(n)].pixels());
    }
    EXPECT_TRUE(cam().panel_camera.shown()) << "the camera stays open after a photo";

    tap("btn_photo_libary");
    EXPECT_EQ(tiles(), (std::vector<int>{0, 1, 2}));
    tile_button(1, "btn_delete").click();
    EXPECT_EQ(tiles(), (std::vector<int>{0, 2}));
    EXPECT_FALSE(file_there(1));
    EXPECT_TRUE(prefs().get_string("name_photo_1").empty());
    tap("hide_grid_box");
    EXPECT_TRUE(cam().panel_camera.shown()) << "closing the library opened from the camera keeps the camera";
    EXPECT_TRUE(host().Canvas_bramik.shown());
    shoot();
    EXPECT_EQ(prefs().get_int("leng_img_photo"), 4);
    EXPECT_TRUE(file_there(3));
    EXPECT_FALSE(file_there(1));

    // Every photo deleted: an empty grid, the button stays.
    tap("btn_photo_libary");
    for (int n : {0, 2, 3}) tile_button(n, "btn_delete").click();
    EXPECT_TRUE(tiles().empty());
    tap("hide_grid_box");
    EXPECT_TRUE(cam().btn_photo_libary.shown());

    // At the next start the count is read back, and the camera opened then offers the library.
    start_camera();
    EXPECT_EQ(cam().leng_img_photo, 4);
    open_camera();
    EXPECT_TRUE(cam().btn_photo_libary.shown());
}

TEST_F(CameraTest, NoPhotoOverwritesAFileThatIsStillThereAndTheEraseTakesThePhotos) {
    // A photo file whose entry is gone (an older erase, a store restored from elsewhere) is not written over.
    std::ofstream(std::filesystem::path(data_dir()) / "img_photo_0") << "an older photo";
    start_camera();
    feed().set_picture(stand_in_pattern(16, 16));
    open_camera();
    shoot();
    EXPECT_EQ(prefs().get_int("leng_img_photo"), 2);
    EXPECT_TRUE(file_there(1));
    std::ifstream old(std::filesystem::path(data_dir()) / "img_photo_0");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "an older photo");

    // The erase of all data takes the photos with their entries, and says it erased the app's data.
    shoot();
    host().hide_camera();
    host().delete_all_data();
    EXPECT_FALSE(file_there(1));
    EXPECT_FALSE(file_there(2));
    EXPECT_EQ(cam().leng_img_photo, 0);
    EXPECT_FALSE(cam().btn_photo_libary.active());
    start_camera();
    feed().set_picture(stand_in_pattern(8, 8));
    open_camera();
    shoot();
    EXPECT_EQ(prefs().get_int("leng_img_photo"), 1);
    EXPECT_TRUE(photo_file(0)->pixels() == stand_in_pattern(8, 8).pixels());
}

TEST_F(CameraTest, AShutterBeforeTheFirstPictureTakesNothing) {
    start_camera();
    feed().set_delivers(false);
    open_camera();
    EXPECT_EQ(cam().txt_camera_state.text(), "Starting the camera…");
    shoot();
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(prefs().get_int("leng_img_photo"), 0);
    EXPECT_FALSE(file_there(0));
    EXPECT_EQ(cam().txt_camera_state.text(), "The camera has not delivered a picture yet");
    EXPECT_TRUE(rt().sounds_played().empty() || rt().sounds_played().back() != "shutter");
    // The preview follows the feed once it delivers.
    feed().set_delivers(true);
    frames(1.0f / 60);
    EXPECT_EQ(cam()._rawImage_photo.size(), (std::pair<float, float>{640, 480}));
    EXPECT_FALSE(cam().txt_camera_state.shown());
    shoot();
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_TRUE(file_there(0));
}

TEST_F(CameraTest, AFailedWriteIsToldAndSpendsNothing) {
    SmallDisk disk("2m");
    if (!disk.mounted()) GTEST_SKIP() << "no small disk here (mounting needs root)";
    start_camera([&](Options& o) { o.data_dir = disk.root().string(); });
    // Noise, so that its PNG needs more room than a full disk has.
    Image noise(400, 300);
    std::uint32_t v = 1;
    for (Rgba& p : noise.pixels()) {
        v = v * 1664525u + 1013904223u;
        p = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), 255};
    }
    feed().set_picture(noise);
    open_camera();
    ASSERT_TRUE(disk.fill());
    shoot();
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(prefs().get_int("leng_img_photo"), 0);
    EXPECT_TRUE(prefs().get_string("name_photo_0").empty());
    EXPECT_TRUE(host().panel_msg.shown());
    EXPECT_EQ(host().msg_txt.text(), "The photo could not be saved on this device");
    EXPECT_FALSE(std::filesystem::exists(disk.root() / "img_photo_0"));
}

TEST_F(CameraTest, TheLastMatchingDeviceOpensAndTheSwitchKeepsTheCallback) {
    start_camera();
    feed().device_list = {{"back-wide", false}, {"selfie", true}, {"back-tele", false}};
    open_camera();
    EXPECT_EQ(feed().opened.back(), "selfie");
    tap("btn_rotate_camera_photo");
    EXPECT_EQ(feed().opened.back(), "back-tele");
    EXPECT_EQ(feed().running(), 1);
    tap("btn_rotate_camera_photo");
    EXPECT_EQ(feed().opened.back(), "selfie");
    shoot();
    EXPECT_EQ(handed.size(), 1u) << "the callback given to show_camera still gets the photos";
    // No device of the kind asked for: the platform's default camera.
    host().hide_camera();
    feed().device_list = {{"only", false}};
    open_camera();
    EXPECT_EQ(feed().opened.back(), "");
    EXPECT_EQ(feed().running(), 1);
    host().hide_camera();
    EXPECT_EQ(feed().running(), 0);
    EXPECT_FALSE(cam().panel_camera.shown());
    EXPECT_FALSE(host().Canvas_bramik.shown());
}

TEST_F(CameraTest, ThePreviewTurnsAndFlipsTheWayThePhotoIs) {
    start_camera();
    feed().set_picture(stand_in_pattern(640, 480));
    open_camera();
    tap("btn_rotation_camera_photo");
    tap("btn_mirror_camera_photo");
    frames(1.0f / 60);
    shoot();
    ASSERT_EQ(handed.size(), 1u);
    const Image expected = flip_texture(ImageRotator::RotateImage(stand_in_pattern(640, 480), 90));
    const auto saved = photo_file(0);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->pixels() == expected.pixels()) << "turned first, then flipped";

    // On screen: the photo's pixel at (x, y), x and y from its centre with y upwards, is where the
    // preview shows it, at the preview's fit scale, in the window's grab.
    auto* item = qobject_cast<QQuickItem*>(rt().view().rootObject()->findChild<QObject*>("_rawImage_photo"));
    ASSERT_TRUE(item);
    const QImage grab = rt().view().grabWindow();
    ASSERT_FALSE(grab.isNull());
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const double fit = item->scale();
    const double dpr = grab.devicePixelRatio();
    int checked = 0, matched = 0;
    for (int dy = -200; dy <= 200; dy += 50)
        for (int dx = -200; dx <= 200; dx += 50) {
            const Rgba want = saved->pixel(320 + dx, 240 + dy);
            const QPointF at = centre + QPointF(dx * fit, -dy * fit);
            const QColor got = grab.pixelColor(static_cast<int>(at.x() * dpr), static_cast<int>(at.y() * dpr));
            ++checked;
            // Red and green ramp across the picture: a turn the other way puts other ramps here.
            if (std::abs(got.red() - want.r) <= 14 && std::abs(got.green() - want.g) <= 14) ++matched;
        }
    EXPECT_EQ(matched, checked);
    // Without the flip the same screen points do not match: the check can tell the directions apart.
    tap("btn_mirror_camera_photo");
    frames(1.0f / 60);
    const QImage unflipped = rt().view().grabWindow();
    const QPointF at = centre + QPointF(0, -150 * fit);
    const QColor got = unflipped.pixelColor(static_cast<int>(at.x() * dpr), static_cast<int>(at.y() * dpr));
    EXPECT_GT(std::abs(got.green() - saved->pixel(320, 390).g) + std::abs(got.red() - saved->pixel(320, 390).r), 40);
}

TEST_F(CameraTest, APhotoPickedFromTheLibraryGoesToTheCallerAndClosesOnlyTheGridOverAListBox) {
    start_camera();
    feed().set_picture(stand_in_pattern(640, 480));
    open_camera();
    shoot();
    host().hide_camera();
    ASSERT_FALSE(host().Canvas_bramik.shown());

    // Opened by the host with no camera panel: the pick closes every framework panel.
    std::vector<Image> picked;
    host().show_list_photo_camera(ActionPhoto(owner_, [&](const Image& img) { picked.push_back(img); }));
    ASSERT_EQ(tiles(), (std::vector<int>{0}));
    // The tile shows a small copy; the pick hands over the photo whole, read from its file.
    const PictureRef small = ImageElement(tile_button(0, "click").find("img_icon")).picture();
    ASSERT_TRUE(small);
    EXPECT_EQ(small->image().width(), Bramik_camera::kTileBox);
    EXPECT_EQ(small->image().height(), Bramik_camera::kTileBox * 3 / 4);
    tile_button(0, "click").click();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_TRUE(picked[0].pixels() == stand_in_pattern(640, 480).pixels());
    EXPECT_FALSE(host().Canvas_bramik.shown());

    // Over a panel the user works in (a list box, a form): only the grid closes.
    host().show_list_box("List", nullptr);
    host().show_list_photo_camera(ActionPhoto(owner_, [&](const Image& img) { picked.push_back(img); }));
    tile_button(0, "click").click();
    EXPECT_EQ(picked.size(), 2u);
    EXPECT_TRUE(host().panel_box.shown());
    EXPECT_FALSE(cam().panel_box_grid.shown());
    EXPECT_TRUE(host().Canvas_bramik.shown());
    // Its close button too.
    host().show_list_photo_camera(ActionPhoto(owner_, [&](const Image& img) { picked.push_back(img); }));
    tap("hide_grid_box");
    EXPECT_TRUE(host().panel_box.shown());
    EXPECT_TRUE(host().Canvas_bramik.shown());

    // Picked in the camera's own library: the camera's callback gets it and the camera closes.
    host().hide_box();
    open_camera();
    const std::size_t before = handed.size();
    tap("btn_photo_libary");
    tile_button(0, "click").click();
    EXPECT_EQ(handed.size(), before + 1);
    EXPECT_FALSE(cam().panel_camera.shown());
    EXPECT_EQ(feed().running(), 0);
}

TEST_F(CameraTest, TheToolsThroughTheEditViewSaveCancelAndAddUp) {
    start_camera();
    // Opaque, half-transparent and transparent pixels.
    Image picture = stand_in_pattern(60, 40);
    for (int x = 0; x < 60; ++x) {
        picture.set_pixel(x, 10, {200, 100, 50, 128});
        picture.set_pixel(x, 20, {200, 100, 50, 0});
    }
    feed().set_picture(picture);
    open_camera();
    shoot();
    tap("btn_photo_libary");
    tile_button(0, "btn_view").click();
    frames(1.0f / 60, 3);
    EXPECT_FALSE(cam().is_run) << "the feed stops while a photo is edited";
    EXPECT_EQ(feed().running(), 0);
    EXPECT_TRUE(cam().panel_edit_photo_tool.shown());
    EXPECT_FALSE(cam().panel_camera_capture.shown());
    feed().set_picture(stand_in_pattern(640, 480));
    frames(1.0f / 60, 2);
    EXPECT_EQ(cam()._rawImage_photo.size(), (std::pair<float, float>{60, 40})) << "the preview keeps the photo's size";

    Slider slider = cam().slider_edit_photo;
    const auto shown = [&] { return cam()._rawImage_photo.picture()->image(); };
    // Brightness: the slider is set up at 43, which applies at once.
    tap("btn_sel_tool_photo", 0);
    EXPECT_TRUE(cam().panel_edit_photo_tool_val.shown());
    EXPECT_EQ(slider.value(), 43.0f);
    EXPECT_TRUE(shown().pixels() == AdjustBrightness("43", picture).pixels());
    for (int level : {30, 50, 60}) {
        slider.set_value(static_cast<float>(level));
        EXPECT_TRUE(shown().pixels() == AdjustBrightness(std::to_string(level), picture).pixels()) << level;
    }
    slider.set_value(57.4f);  // whole numbers only
    EXPECT_EQ(slider.value(), 57.0f);
    // Cancel after moving: the photo as it was when the tool was chosen; the file is untouched.
    tap("btn_cancel_tool_photo");
    EXPECT_TRUE(shown().pixels() == picture.pixels());
    EXPECT_FALSE(cam().panel_edit_photo_tool_val.shown());
    EXPECT_TRUE(photo_file(0)->pixels() == picture.pixels());

    // Saturation at 0 saves the same bytes back.
    tap("btn_sel_tool_photo", 1);
    EXPECT_EQ(slider.value(), 0.5f);
    slider.set_value(0.0f);
    tap("btn_save_tool_photo");
    EXPECT_TRUE(photo_file(0)->pixels() == picture.pixels());

    // Brightness 60 saved, then the red tint at 1 on top of it: the edits add up in the file.
    tap("btn_sel_tool_photo", 0);
    slider.set_value(60);
    tap("btn_save_tool_photo");
    const Image bright = AdjustBrightness("60", picture);
    EXPECT_TRUE(photo_file(0)->pixels() == bright.pixels());
    tap("btn_sel_tool_photo", 2);  // the slider is left as it is: 60 reads as a factor of 1
    slider.set_value(1.0f);
    tap("btn_save_tool_photo");
    EXPECT_TRUE(photo_file(0)->pixels() == color_text(bright, 1.0f, {1, 0, 0, 1}).pixels());
    // The tint tools leave the slider as it is: after saturation it runs 0 to 1.
    tap("btn_sel_tool_photo", 1);
    tap("btn_cancel_tool_photo");
    tap("btn_sel_tool_photo", 4);
    slider.set_value(0.0f);
    EXPECT_TRUE(shown().pixels() == color_text(bright, 1.0f, {1, 0, 0, 1}).pixels()) << "a tint at 0 changes nothing";
    tap("btn_cancel_tool_photo");
    EXPECT_EQ(prefs().get_int("leng_img_photo"), 1) << "an edit is no new photo";

    // Leaving by the camera's close; the next opening shows the camera's own bar again.
    tap("hide_camera");
    EXPECT_FALSE(host().Canvas_bramik.shown());
    open_camera();
    EXPECT_TRUE(cam().panel_camera_capture.shown());
    EXPECT_FALSE(cam().panel_edit_photo_tool.shown());
    EXPECT_EQ(feed().running(), 1);
}

TEST_F(CameraTest, TheRealCameraWithoutADeviceSaysSoAndTakesNoPhoto) {
    start_camera([](Options& o) { o.camera = "system"; });
    ASSERT_EQ(rt().scripted_camera(), nullptr);
    EXPECT_TRUE(rt().camera().devices().empty()) << "this machine was expected to have no camera";
    open_camera();
    frames(1.0f / 60, 5);
    EXPECT_TRUE(cam().panel_camera.shown());
    EXPECT_EQ(cam().txt_camera_state.text(), "No camera found on this device");
    EXPECT_TRUE(cam().txt_camera_state.shown());
    shoot();
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(prefs().get_int("leng_img_photo"), 0);
    EXPECT_FALSE(file_there(0));
    host().hide_camera();
    EXPECT_FALSE(cam().panel_camera.shown());
}

// A damaged count in the store ("leng_img_photo" negative, or at the top of the integers) neither hangs
// the library, nor overflows, nor loses the photos that are listed.
TEST_F(CameraTest, ADamagedPhotoCountInTheStoreIsSurvived) {
    for (const std::int32_t stored : {-5, std::numeric_limits<std::int32_t>::max() - 1, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(stored);
        start_camera();
        feed().set_picture(stand_in_pattern(8, 8));
        open_camera();
        shoot();  // photo 0, as any first photo
        host().hide_camera();
        ASSERT_TRUE(prefs().set_int("leng_img_photo", stored));
        start_camera();
        feed().set_picture(stand_in_pattern(8, 8));
        open_camera();
        const auto before = handed.size();
        shoot();
        if (stored < 0) {
            // Numbering goes on after the photos listed.
            ASSERT_EQ(handed.size(), before + 1);
            EXPECT_EQ(prefs().get_int("leng_img_photo"), 2);
            EXPECT_TRUE(file_there(1));
        } else if (stored == std::numeric_limits<std::int32_t>::max()) {
            // No number is left: the photo is refused as a failed write is, nothing wraps round.
            EXPECT_EQ(handed.size(), before);
            EXPECT_TRUE(host().panel_msg.shown());
            host().hide_msg();
            open_camera();
        }
        tap("btn_photo_libary");
        const std::vector<int> shown = tiles();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), 0);  // the first photo is still listed
        host().hide_camera();
        ASSERT_TRUE(prefs().delete_all());
        for (const auto& f : std::filesystem::directory_iterator(data_dir()))
            if (f.path().filename().string().rfind("img_photo_", 0) == 0) std::filesystem::remove(f.path());
        handed.clear();
    }
}

// A stored photo whose file cannot be read (cut short, not a picture, empty) is neither opened in the
// edit view nor handed to the caller: the person is told, and the file stays as it was, byte for byte.
TEST_F(CameraTest, APhotoThatCannotBeReadIsToldAndItsFileIsKept) {
    start_camera();
    feed().set_picture(stand_in_pattern(40, 30));
    open_camera();
    shoot();
    shoot();
    ASSERT_EQ(handed.size(), 2u);
    const auto path = std::filesystem::path(data_dir()) / "img_photo_1";
    const auto bytes_of = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string png = bytes_of();
    host().hide_camera();
    for (const std::string& damaged : {png.substr(0, png.size() / 2), std::string("not a picture"), std::string()}) {
        SCOPED_TRACE(damaged.size());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        open_camera();
        tap("btn_photo_libary");
        ASSERT_EQ(tiles(), (std::vector<int>{0, 1}));
        tile_button(1, "btn_view").click();
        EXPECT_TRUE(host().panel_msg.shown());
        EXPECT_EQ(host().msg_txt.text(), "This photo cannot be read");
        EXPECT_FALSE(cam().panel_edit_photo_tool.shown());
        EXPECT_FALSE(Button(named("btn_save_tool_photo")).shown());
        tap("hide_msg");  // closes the overlay, as every message does
        // The pick is refused the same way: the caller gets no placeholder for a photo.
        open_camera();
        tap("btn_photo_libary");
        tile_button(1, "click").click();
        EXPECT_TRUE(host().panel_msg.shown());
        EXPECT_EQ(host().msg_txt.text(), "This photo cannot be read");
        EXPECT_EQ(handed.size(), 2u);
        tap("hide_msg");
        EXPECT_EQ(bytes_of(), damaged);
    }
    // A photo that reads still opens, and its save touches its own file only.
    open_camera();
    tap("btn_photo_libary");
    tile_button(0, "btn_view").click();
    ASSERT_TRUE(cam().panel_edit_photo_tool.shown());
    EXPECT_FALSE(host().panel_msg.shown());
    tap("btn_sel_tool_photo", 0);
    cam().slider_edit_photo.set_value(60);
    tap("btn_save_tool_photo");
    EXPECT_TRUE(photo_file(0)->pixels() == AdjustBrightness("60", stand_in_pattern(40, 30)).pixels());
    EXPECT_EQ(bytes_of(), "");
}

// The erase goes by the photo files in the folder and the entries in the store, not by the stored
// count: with a damaged count near 2^31 it still ends, and leaves no photo behind.
TEST_F(CameraTest, TheEraseTakesEveryPhotoWhateverTheStoredCountSays) {
    start_camera();
    feed().set_picture(stand_in_pattern(8, 8));
    open_camera();
    shoot();
    shoot();
    shoot();
    host().hide_camera();
    std::ofstream(std::filesystem::path(data_dir()) / "img_photo_7") << "a photo with no entry";
    std::ofstream(std::filesystem::path(data_dir()) / "img_photo_x") << "no photo of the app's";
    ASSERT_TRUE(prefs().set_int("leng_img_photo", std::numeric_limits<std::int32_t>::max() - 1));
    start_camera();
    ASSERT_EQ(cam().leng_img_photo, std::numeric_limits<std::int32_t>::max() - 1);
    host().delete_all_data();
    EXPECT_EQ(host().msg_txt.text(), "Erase all settings settings and app data successfully!");
    std::vector<std::string> left;
    for (const auto& f : std::filesystem::directory_iterator(data_dir()))
        if (f.path().filename().string().rfind("img_photo_", 0) == 0) left.push_back(f.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"img_photo_x"}) << "only the name the app never makes stays";
    EXPECT_TRUE(prefs().numbered_values("name_photo_").empty());
    EXPECT_EQ(prefs().get_int("leng_img_photo", -1), -1) << "the count is gone with the store";
    EXPECT_EQ(cam().leng_img_photo, 0);
    // Numbering starts again at 0.
    open_camera();
    shoot();
    EXPECT_TRUE(file_there(0));
    EXPECT_EQ(prefs().get_int("leng_img_photo"), 1);
}
