#include "framework/device/bramik_camera.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "framework/device/image_rotator.h"
#include "framework/device/photo_tools.h"
#include "platform/culture.h"
#include "platform/driver_table.h"
#include "platform/log.h"

namespace {
std::string photo_file(std::int32_t n) { return "img_photo_" + std::to_string(n); }
std::string photo_key(std::int32_t n) { return "name_photo_" + std::to_string(n); }

// The tools' target colours, by tool number (2, 3, 4).
constexpr Color kTint[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
constexpr const char* kToolIcons[Bramik_camera::kTools] = {"icon_tool_brightness", "icon_tool_saturation",
                                                           "icon_tool_red", "icon_tool_green", "icon_tool_blue"};
}  // namespace

void Bramik_item_photo::bind(Binder& row) {
    img_icon = row.get<ImageElement>("img_icon");
    camera_ = row.component<Bramik_camera>("Bramik", "Bramik_item_photo");
    row.itself<Button>("click").on_click(*this, [this] {
        if (camera_) camera_->pick_photo(index);
    });
    row.get<Button>("btn_delete").on_click(*this, [this] {
        if (camera_) camera_->delete_img_libary(index);
    });
    row.get<Button>("btn_view").on_click(*this, [this] {
        if (camera_) camera_->edit_photo(index);
    });
}

Bramik_camera::Bramik_camera(Services& services, SceneObject& /*self*/)
    : Camera_photo(&services.loop), sound_camera(services.sounds.make("shutter")), services_(services) {}

Bramik_camera::~Bramik_camera() = default;

void Bramik_camera::bind(Binder& b) {
    host_ = b.component<Bramik>("Bramik", "Bramik_camera");
    // Both panels are made on their first showing.
    panel_camera = b.lazy(*this, "panel_camera", [this](Binder& panel) { bind_camera_panel(panel); });
    panel_box_grid = b.lazy(*this, "panel_box_grid", [this](Binder& panel) {
        img_icon_box_grid = panel.get<ImageElement>("img_icon_box_grid");
        area_body_grid = panel.get<Container>("area_body_grid");
        panel.get<Button>("hide_grid_box").on_click(*this, [this] {
            if (host_) host_->hide_grid_box();
        });
    });
    tiles_ = b.rows<Bramik_item_photo>("item_photo");
    icon_func_photo_tool.clear();
    for (const char* name : kToolIcons) icon_func_photo_tool.push_back(asset_picture(name));

    b.own_keys(services_.prefs.owners(), "Bramik_camera", {{"leng_img_photo"}, numbered_key("name_photo_")});
    if (!host_) return;
    host_->set_camera_photo(*this);
    host_->register_panel(panel_camera, {.user_works_in = false,
                                         .gives_way_to_list_box = false,
                                         .on_close = Action(*this, [this] { close(); })});
    host_->register_panel(panel_box_grid);
    host_->register_start(Start_stage::panels_closed, Action(*this, [this] { load_camera(); }));
    host_->event_after_delete_all_data.add(*this, [this] { forget_photos(); });
}

void Bramik_camera::bind_camera_panel(Binder& b) {
    _rawImage_photo = b.get<RawImage>("_rawImage_photo");
    // The flip is a scale in the scene, applied after the item's own rotation, as the photo's flip
    // comes after its turn.
    if (_rawImage_photo && !_rawImage_photo.has_property("localScale"))
        b.problem("Scene: the camera preview _rawImage_photo has no localScale to flip it by");
    panel_camera_capture = b.get<Panel>("panel_camera_capture");
    txt_camera_state = b.get<Text>("txt_camera_state");
    btn_take_photo = b.get<Button>("btn_take_photo");
    btn_photo_libary = b.get<Button>("btn_photo_libary");
    panel_edit_photo_tool = b.get<Panel>("panel_edit_photo_tool");
    panel_edit_photo_tool_val = b.get<Panel>("panel_edit_photo_tool_val");
    slider_edit_photo = b.get<Slider>("slider_edit_photo");
    img_icon_tool_photo = b.get<ImageElement>("img_icon_tool_photo");

    btn_take_photo.on_click(*this, [this] { take_photo_camera(); });
    btn_photo_libary.on_click(*this, [this] { show_list_photo_in_camera(); });
    b.get<Button>("btn_rotate_camera_photo").on_click(*this, [this] { btn_rotate_camera_photo(); });
    b.get<Button>("btn_rotation_camera_photo").on_click(*this, [this] { btn_rotation_camera_photo(); });
    b.get<Button>("btn_mirror_camera_photo").on_click(*this, [this] { btn_mirror_camera_photo(); });
    b.get<Button>("hide_camera").on_click(*this, [this] {
        if (host_) host_->hide_camera();
    });
    tool_buttons_ = b.all<Button>("btn_sel_tool_photo", kTools);
    for (std::size_t i = 0; i < tool_buttons_.size(); ++i)
        tool_buttons_[i].on_click(*this, [this, i] { btn_sel_tool_photo(static_cast<std::int32_t>(i)); });
    b.get<Button>("btn_save_tool_photo").on_click(*this, [this] { btn_save_tool_photo(); });
    b.get<Button>("btn_cancel_tool_photo").on_click(*this, [this] { btn_cancel_tool_photo(); });
    slider_edit_photo.on_change(*this, [this] { change_val_tool_edit(); });
    // Made late, it shows what the state says, as one made at start would: the library button only
    // with photos to list, the preview's turn and flip as chosen.
    btn_photo_libary.set_active(leng_img_photo > 0);
    _rawImage_photo.set_rotation(isCameraRotation ? kPreviewQuarterTurn : 0);
    _rawImage_photo.set_local_scale(1, isCameraMirror ? -1 : 1, 1);
}

// ---- The camera ----

void Bramik_camera::load_camera() {
    panel_camera.set_active(false);
    panel_box_grid.set_active(false);
    check_show_btn_libary();
}

void Bramik_camera::check_show_btn_libary() {
    leng_img_photo = services_.prefs.get_int("leng_img_photo", 0);
    if (leng_img_photo < 0) {
        // A damaged count: numbering goes on after the photos listed.
        const auto top = services_.prefs.max_number("name_photo_");
        const std::int32_t recovered = top ? *top + 1 : 0;
        log_line("Camera: leng_img_photo was " + std::to_string(leng_img_photo) + "; recovered " + std::to_string(recovered) +
                 " from the photos listed");
        leng_img_photo = recovered;
    }
    // The photos listed, read at once: the count alone (damaged, it may be near 2^31) would be a loop over
    // every number ever possible.
    listed_.clear();
    for (const auto& [n, value] : services_.prefs.numbered_values("name_photo_")) {
        const auto* text = std::get_if<std::string>(&value);
        if (n < leng_img_photo && text && !text->empty()) listed_.push_back(n);
    }
    std::sort(listed_.begin(), listed_.end());
    btn_photo_libary.set_active(leng_img_photo > 0);
}

void Bramik_camera::show_camera(ActionPhoto done_camera) {
    panel_camera.make();  // its bars are set before it shows
    panel_edit_photo_tool.set_active(false);
    panel_edit_photo_tool_val.set_active(false);
    panel_camera_capture.set_active(true);
    panel_camera.set_active(true);
    std::string name;
    for (const CameraDevice& d : services_.camera.devices())
        if (d.front_facing == isFrontFacing) name = d.name;  // the last match wins
    tex = services_.camera.open(name);
    _rawImage_photo.set_picture(nullptr);
    _rawImage_photo.set_size(static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    tex->show_on(_rawImage_photo);
    tex->start();
    act_done_camera = std::move(done_camera);
    is_run = true;
    show_state(tex->error().empty() && tex->width() == 0 ? tr_text(services_.prefs, "camera_starting", "Starting the camera…")
                                                         : camera_problem());
}

void Bramik_camera::update(float /*dt*/) {
    if (!is_run || !tex) return;
    const int w = tex->width(), h = tex->height();
    _rawImage_photo.set_size(static_cast<float>(w), static_cast<float>(h));
    if (w > 0 && !txt_camera_state.text().empty()) show_state("");
    else if (w == 0 && !tex->error().empty() && txt_camera_state.text() != camera_problem()) show_state(camera_problem());
}

double Bramik_camera::next_frame_in() const { return is_run ? 0.0 : kNoFrame; }

std::string Bramik_camera::camera_problem() const {
    if (!tex || tex->error().empty()) return "";
    // No device at all is the common case, in the person's language; anything else is the platform's
    // own words.
    if (services_.camera.devices().empty())
        return tr_text(services_.prefs, "camera_none", "No camera found on this device");
    return tex->error();
}

void Bramik_camera::show_state(const std::string& text) {
    txt_camera_state.set_text(text);
    txt_camera_state.set_active(!text.empty());
}

void Bramik_camera::take_photo_camera() { start(TakePhoto()); }

Routine Bramik_camera::TakePhoto() {
    co_await end_of_frame();
    // The camera may have closed meanwhile; a feed that delivered nothing yet gives no photo, and no
    // number is used for one.
    std::optional<Image> read = tex ? tex->read() : std::nullopt;
    if (!read || read->empty()) {
        show_state(tex && !tex->error().empty()
                       ? camera_problem()
                       : tr_text(services_.prefs, "camera_no_picture", "The camera has not delivered a picture yet"));
        co_return;
    }
    Image image = std::move(*read);
    if (isCameraRotation) image = ImageRotator::RotateImage(image, 90);
    if (isCameraMirror) image = FlipTexture(image);  // after the turn, as the preview shows it
    const std::int32_t n = next_free_number();
    // At the top of the numbers (a damaged count) there is no next one to store: refused as a failed write.
    if (!host_ || n == std::numeric_limits<std::int32_t>::max() || !host_->save_file(photo_file(n), image.encode_png())) {
        // Nothing is spent on a photo that is not stored: no number, no date, no callback.
        if (host_)
            host_->show_msg(tr_text(services_.prefs, "camera_photo", "Camera"),
                            tr_text(services_.prefs, "camera_save_failed", "The photo could not be saved on this device"),
                            Msg_Icon::Error);
        co_return;
    }
    const auto dated = services_.prefs.set_string(photo_key(n), services_.culture.now_date_time());
    const auto counted = services_.prefs.set_int("leng_img_photo", n + 1);
    if (!dated || !counted) {
        // The photo cannot be listed: its file goes too, so a later photo of the same number finds no
        // stranger's file.
        host_->delete_file(photo_file(n));
        host_->show_msg(tr_text(services_.prefs, "camera_photo", "Camera"),
                        tr_text(services_.prefs, "camera_save_failed", "The photo could not be saved on this device"),
                        Msg_Icon::Error);
        log_line("Camera: the photo's entry could not be stored: " + (dated ? counted.error() : dated.error()));
        check_show_btn_libary();
        co_return;
    }
    ++photos_taken_;
    check_show_btn_libary();
    act_done_camera(image);
    sound_camera->play();
}

std::int32_t Bramik_camera::next_free_number() const {
    std::int32_t n = leng_img_photo;
    while (host_ && n < std::numeric_limits<std::int32_t>::max() &&
           (host_->check_file_exist(photo_file(n)) || !services_.prefs.get_string(photo_key(n)).empty()))
        ++n;
    return n;
}

void Bramik_camera::btn_rotate_camera_photo() {
    close();
    isFrontFacing = !isFrontFacing;
    show_camera(act_done_camera);
}

void Bramik_camera::btn_rotation_camera_photo() {
    if (isCameraRotation) {
        _rawImage_photo.set_rotation(0);
        isCameraRotation = false;
    } else {
        _rawImage_photo.set_rotation(kPreviewQuarterTurn);
        isCameraRotation = true;
    }
}

void Bramik_camera::btn_mirror_camera_photo() {
    if (isCameraMirror) {
        _rawImage_photo.set_local_scale(1, 1, 1);
        isCameraMirror = false;
    } else {
        _rawImage_photo.set_local_scale(1, -1, 1);
        isCameraMirror = true;
    }
}

void Bramik_camera::close() {
    is_run = false;
    if (tex) {
        tex->stop();
        tex.reset();
    }
    panel_camera.set_active(false);
}

Image Bramik_camera::FlipTexture(const Image& image) const { return flip_texture(image); }

void Bramik_camera::forget_photos() {
    // The erase takes the photos with their entries: a file left behind would be unlisted for good. It
    // goes by the photo files in the folder, not by every number up to the count (damaged, the count may
    // be near 2^31); those numbered from the count on were never the app's and stay, as they did.
    constexpr std::string_view prefix = "img_photo_";
    if (host_)
        for (const std::string& name : services_.files.names_starting(prefix))
            if (std::stoll(name.substr(prefix.size())) < leng_img_photo) host_->delete_file(name);
    check_show_btn_libary();
}

// ---- The library ----

void Bramik_camera::show_grid(PictureRef icon) {
    panel_box_grid.make();
    if (host_) host_->clear_contain(area_body_grid);
    panel_box_grid.set_active(true);
    if (icon) img_icon_box_grid.set_picture(std::move(icon));
}

void Bramik_camera::show_list_img() {
    panel_box_grid.set_active(true);
    if (!host_) return;
    host_->clear_contain(area_body_grid);
    check_show_btn_libary();
    for (const std::int32_t n : listed_) {
        Bramik_item_photo* tile = tiles_.add(area_body_grid);
        if (!tile) return;
        tile->index = n;
        tile->type = 1;
        // A missing or damaged file leaves the template's picture, as the host's load_file_img does.
        if (auto small = read_photo(n, kTileBox)) {
            tile->img_icon.set_picture(std::make_shared<const Picture>(std::move(*small)));
            tile->img_icon.set_color({1, 1, 1, 1});
        }
    }
}

std::optional<Image> Bramik_camera::read_photo(std::int32_t index, int fit) const {
    const auto bytes = services_.files.read(photo_file(index));
    if (!bytes) return std::nullopt;
    auto img = fit > 0 ? Image::decode_fitted(*bytes, fit, fit, Image::kMaxPixels) : Image::decode(*bytes);
    if (!img || img->empty()) return std::nullopt;
    return img;
}

// A tile whose file is gone or damaged has nothing to pick or edit, and says so: the tile's placeholder
// picture is never handed on as the photo, nor saved over the file it stands for.
void Bramik_camera::pick_photo(std::int32_t index) {
    if (auto photo = read_photo(index)) select_photo_libary(*photo);
    else tell_unreadable();
}

void Bramik_camera::edit_photo(std::int32_t index) {
    if (auto photo = read_photo(index)) view_photo_libary(*photo, index);
    else tell_unreadable();
}

void Bramik_camera::tell_unreadable() {
    if (host_)
        host_->show_msg(tr_text(services_.prefs, "camera_photo", "Camera"),
                        tr_text(services_.prefs, "camera_photo_unreadable", "This photo cannot be read"), Msg_Icon::Error);
}

void Bramik_camera::show_list_img(ActionPhoto func_done_sel_photo) {
    show_list_img();
    act_done_sel_photo = std::move(func_done_sel_photo);
}

void Bramik_camera::show_list_photo_in_camera() {
    show_list_img();
    act_done_sel_photo = act_done_camera;
}

void Bramik_camera::hide_list_img() {
    panel_box_grid.set_active(false);
    if (panel_camera.active() || !host_) return;
    // While a panel the user works in is open (the list box, a login or account form) only the grid
    // closes: closing everything would drop the form the photo was picked for.
    if (host_->user_panel_open()) return;
    host_->close();
}

void Bramik_camera::select_photo_libary(const Image& tex_photo) {
    const Image photo = tex_photo;  // the tile goes with the grid; the callback gets a photo of its own
    act_done_sel_photo(photo);
    hide_list_img();
    close();
}

void Bramik_camera::view_photo_libary(const Image& tex_photo, std::int32_t index) {
    Image photo = tex_photo;  // the tile is destroyed below
    index_photo_edit = index;
    // The feed stops while a photo is edited: it would resize the preview to its own pictures every frame.
    is_run = false;
    if (tex) {
        tex->stop();
        tex.reset();
    }
    panel_camera.make();
    show_state("");
    panel_camera_capture.set_active(false);
    panel_edit_photo_tool.set_active(true);
    panel_edit_photo_tool_val.set_active(false);
    panel_camera.set_active(true);
    hide_list_img();
    tex_original_photo = photo;
    show_on_preview(std::move(photo));
}

void Bramik_camera::show_on_preview(Image image) {
    _rawImage_photo.set_size(static_cast<float>(image.width()), static_cast<float>(image.height()));
    auto picture = std::make_shared<Picture>(std::move(image));
    _rawImage_photo.set_picture(picture);
    const std::shared_ptr<Picture> before = std::exchange(preview_, std::move(picture));
    // The preview has let go of the picture it showed: unless someone else holds it, its pixels are the
    // next result's (the Picture was made here, not const, and goes right after).
    if (before && before.use_count() == 1) spare_ = std::move(const_cast<Image&>(before->image()));
}

void Bramik_camera::delete_img_libary(std::int32_t index) {
    if (const auto r = services_.prefs.delete_key(photo_key(index)); !r) log_line("Camera: " + r.error());
    if (host_) host_->delete_file(photo_file(index));
    show_list_img();
}

// ---- The edit tools ----

void Bramik_camera::btn_sel_tool_photo(std::int32_t index_tool) {
    if (index_tool < 0 || index_tool >= kTools || !tex_original_photo) return;
    tex_original_view = tex_original_photo;
    img_icon_tool_photo.set_picture(icon_func_photo_tool[static_cast<std::size_t>(index_tool)]);
    sel_tool_edit_photo = index_tool;
    panel_edit_photo_tool_val.set_active(true);
    if (index_tool == 0) {
        slider_edit_photo.set_range(30, 60);
        slider_edit_photo.set_whole_numbers(true);
        slider_edit_photo.set_value(43);
    } else if (index_tool == 1) {
        slider_edit_photo.set_range(0, 1);
        slider_edit_photo.set_whole_numbers(false);
        slider_edit_photo.set_value(0.5f);
    }
}

void Bramik_camera::change_val_tool_edit() {
    if (!tex_original_photo || !panel_edit_photo_tool_val.active()) return;
    const float v = slider_edit_photo.value();
    const Image& p = *tex_original_photo;
    switch (sel_tool_edit_photo) {
        case 0: show_on_preview(AdjustBrightness(std::to_string(static_cast<int>(std::lround(v))), p, std::move(spare_))); break;
        case 1: show_on_preview(Saturation(p, v, std::move(spare_))); break;
        default: show_on_preview(color_text(p, v, kTint[sel_tool_edit_photo - 2], std::move(spare_))); break;
    }
}

void Bramik_camera::btn_save_tool_photo() {
    if (!preview_ || !host_) return;
    panel_edit_photo_tool_val.set_active(false);
    if (!host_->save_file(photo_file(index_photo_edit), preview_->image().encode_png())) {
        host_->show_msg(tr_text(services_.prefs, "camera_photo", "Camera"),
                        tr_text(services_.prefs, "camera_save_failed", "The photo could not be saved on this device"),
                        Msg_Icon::Error);
        return;  // the kept photo stays the one on the device
    }
    tex_original_photo = preview_->image();
}

void Bramik_camera::btn_cancel_tool_photo() {
    if (tex_original_view) {
        tex_original_photo = tex_original_view;
        show_on_preview(*tex_original_view);
    }
    panel_edit_photo_tool_val.set_active(false);
}

Image Bramik_camera::AdjustBrightness(const std::string& brightness, const Image& textPhoto, Image spare) const {
    return ::AdjustBrightness(brightness, textPhoto, std::move(spare));
}
Image Bramik_camera::Saturation(const Image& inTex, float angle, Image spare) const {
    return ::Saturation(inTex, angle, std::move(spare));
}
Image Bramik_camera::color_text(const Image& inTex, float angle, const Color& color_to, Image spare) const {
    return ::color_text(inTex, angle, color_to, std::move(spare));
}

// ---- The driver ----

void Bramik_camera::add_driver_rows(DriverTable& table) {
    table.add_member(*this, "photos", [this] {
        nlohmann::ordered_json out;
        out["leng_img_photo"] = leng_img_photo;
        out["camera_open"] = panel_camera.shown();
        out["is_run"] = is_run;
        out["front"] = isFrontFacing;
        auto tiles = nlohmann::ordered_json::array();
        for (const Element& e : area_body_grid.children())
            if (const auto* t = row_of<Bramik_item_photo>(e)) tiles.push_back(t->index);
        out["library"] = panel_box_grid.shown() ? tiles : nlohmann::ordered_json();
        const auto [w, h] = _rawImage_photo.size();
        out["preview"] = {{"width", w},
                          {"height", h},
                          {"rotation", _rawImage_photo.rotation()},
                          {"flipped", _rawImage_photo.local_scale()[1] < 0}};
        out["editing"] = panel_edit_photo_tool.shown() ? nlohmann::ordered_json(index_photo_edit) : nlohmann::ordered_json();
        out["tool"] = panel_edit_photo_tool_val.shown() ? nlohmann::ordered_json(sel_tool_edit_photo) : nlohmann::ordered_json();
        out["state"] = txt_camera_state.shown() ? txt_camera_state.text() : "";
        return out;
    });
}
