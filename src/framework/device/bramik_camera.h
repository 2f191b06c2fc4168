#pragma once
// The framework's camera: the live feed in a panel of the overlay, the front/back switch, a quarter turn
// and an upside-down flip of the preview (photos are turned and flipped the same way), and the shutter,
// which saves a numbered PNG into the photo library and hands the photo to the caller. The same
// component owns the library (a grid of the photos: pick, delete, edit) and the edit view with its five
// slider tools, and the grid box panel the host offers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/bramik.h"
#include "platform/binder.h"
#include "platform/camera.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "platform/ui/container.h"
#include "platform/ui/widgets.h"

class Bramik_camera;

// One tile of the photo library: the photo's picture, its number, and its pick, delete and view taps.
class Bramik_item_photo : public Lifetime {
public:
    void bind(Binder& row);

    ImageElement img_icon;
    std::int32_t index = 0;
    std::int32_t type = 1;  // a photo tile, as the list rows count kinds

private:
    Bound<Bramik_camera> camera_;
};

class Bramik_camera : public Camera_photo {
public:
    Bramik_camera(Services& services, SceneObject& self);
    ~Bramik_camera() override;
    void bind(Binder& b) override;
    void add_driver_rows(DriverTable& table) override;
    void update(float dt) override;
    double next_frame_in() const override;

    // Scene wiring.
    Panel panel_camera;
    RawImage _rawImage_photo;
    std::unique_ptr<Sound> sound_camera;
    Button btn_photo_libary;
    Button btn_take_photo;
    Panel panel_camera_capture;  // the shutter, switch, turn, flip and library buttons: not while editing
    Text txt_camera_state;       // why there is no picture (no camera, a failed one, still starting)
    ImageElement img_icon_box_grid;
    Panel panel_box_grid;
    Container area_body_grid;
    Panel panel_edit_photo_tool, panel_edit_photo_tool_val;
    Slider slider_edit_photo;
    std::vector<PictureRef> icon_func_photo_tool;
    ImageElement img_icon_tool_photo;

    // State.
    bool isFrontFacing = true;
    bool isCameraRotation = false;
    bool isCameraMirror = false;
    std::int32_t leng_img_photo = 0;
    bool is_run = false;
    std::unique_ptr<CameraFeed> tex;
    ActionPhoto act_done_camera;
    ActionPhoto act_done_sel_photo;
    std::optional<Image> tex_original_photo, tex_original_view;
    std::int32_t sel_tool_edit_photo = 0;
    std::int32_t index_photo_edit = 0;

    // The camera.
    void load_camera();
    void show_camera(ActionPhoto done_camera) override;
    void take_photo_camera();
    void btn_rotate_camera_photo();
    void btn_rotation_camera_photo();
    void btn_mirror_camera_photo();
    void close() override;

    // The library and the edit view.
    void show_list_img(ActionPhoto func_done_sel_photo) override;
    void show_list_photo_in_camera();
    void hide_list_img() override;
    void select_photo_libary(const Image& tex_photo);
    void view_photo_libary(const Image& tex_photo, std::int32_t index);
    void delete_img_libary(std::int32_t index);
    void btn_sel_tool_photo(std::int32_t index_tool);
    void change_val_tool_edit();
    void btn_save_tool_photo();
    void btn_cancel_tool_photo();

    // A tile's taps: the photo of that number read whole from its file (the tile shows a small copy).
    void pick_photo(std::int32_t index);
    void edit_photo(std::int32_t index);
    // A tile's picture fits this box: a library of 12-megapixel photos would otherwise hold 96 MB a
    // tile (the photo and its drawing).
    static constexpr int kTileBox = 256;

    // The host's grid box.
    void show_grid(PictureRef icon) override;
    Panel camera_panel() const override { return panel_camera; }

    // The preview's turn on screen for a photo turned by RotateImage(photo, 90): Qt's item rotation
    // turns clockwise, the photo's turn is counter-clockwise (row 0 at the bottom).
    static constexpr float kPreviewQuarterTurn = -90.0f;
    static constexpr int kTools = 5;

private:
    void bind_camera_panel(Binder& panel);
    void check_show_btn_libary();
    Routine TakePhoto();
    void show_list_img();
    Image FlipTexture(const Image& image) const;
    // The tools; `spare` is written over when it has the size (photo_tools.h).
    Image AdjustBrightness(const std::string& brightness, const Image& textPhoto, Image spare = {}) const;
    Image Saturation(const Image& inTex, float angle, Image spare = {}) const;
    Image color_text(const Image& inTex, float angle, const Color& color_to, Image spare = {}) const;
    // The edit view's preview shows this image, at its size.
    void show_on_preview(Image image);
    // The next photo number with neither a library entry nor a file: no photo overwrites a photo file
    // that is still on the device.
    std::int32_t next_free_number() const;
    std::optional<Image> read_photo(std::int32_t index, int fit = 0) const;
    void tell_unreadable();
    // After the store was wiped: the photos go with it, so no later photo meets an old file.
    void forget_photos();
    void show_state(const std::string& text);
    std::string camera_problem() const;

    Services& services_;
    Bound<Bramik> host_;
    Rows<Bramik_item_photo> tiles_;
    std::vector<Button> tool_buttons_;
    std::uint64_t photos_taken_ = 0;  // in this run, for the driver
    std::vector<std::int32_t> listed_;  // the numbers of the photos listed, ascending, as last read
    // The edit view's picture, made here (not const): once the preview shows the next one and nothing
    // else holds it, its pixels are written over by the next slider change (spare_).
    std::shared_ptr<Picture> preview_;
    Image spare_;
};
