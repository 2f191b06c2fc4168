/*
 * Plays a camera from one picture that ScriptedCamera holds and its feeds read and show. Camera
 * and feeds point at each other without owning: a feed takes itself off the camera's list when
 * destroyed, and a dying camera detaches its feeds, so either may go first. A new picture or a
 * change in delivering reaches the previews through changed(), from the camera to each feed.
 */
#include "platform/camera.h"

#include <algorithm>

Rgba stand_in_pattern_pixel(int x, int y, int width, int height) {
    // Spreads 0..255 over n pixels with integer division: for n = 640, v = 0 gives 0, 320 gives
    // 127 and 639 gives 255. A side of one pixel gives 0 instead of dividing by zero.
    const auto ramp = [](int v, int n) { return static_cast<std::uint8_t>(n > 1 ? v * 255 / (n - 1) : 0); };
    // Pixel (9, 0) lies in square 1 + 0, odd and dark (60); (9, 8) lies in 1 + 1, even and light
    // (200).
    const bool light = ((x / 8) + (y / 8)) % 2 == 0;
    return {ramp(x, width), ramp(y, height), static_cast<std::uint8_t>(light ? 200 : 60), 255};
}

Image stand_in_pattern(int width, int height) {
    Image img(width, height);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.set_pixel(x, y, stand_in_pattern_pixel(x, y, width, height));
    return img;
}

class ScriptedCamera::Feed : public CameraFeed {
public:
    Feed(ScriptedCamera* camera, bool has_device) : camera_(camera), has_device_(has_device) {
        camera_->feeds_.push_back(this);
    }
    ~Feed() override {
        if (camera_) std::erase(camera_->feeds_, this);
    }
    void start() override {
        running_ = true;
        changed();
    }
    // The preview is not told, so it keeps the picture it was last given.
    void stop() override { running_ = false; }
    int width() const override { return delivering() ? camera_->picture().width() : 0; }
    int height() const override { return delivering() ? camera_->picture().height() : 0; }
    std::optional<Image> read() const override {
        if (!delivering()) return std::nullopt;
        return camera_->picture();
    }
    void show_on(const RawImage& preview) override {
        preview_ = preview;
        changed();
    }
    std::string error() const override { return has_device_ ? "" : "No camera found on this device"; }

    bool running() const { return running_; }
    // The picture or the delivering changed: the preview shows what the feed delivers now.
    void changed() {
        // delivering() must come first: it asks for picture(), which makes the pending pattern and
        // with it `shown_`.
        if (delivering() && preview_) preview_.set_picture(camera_->shown_);
    }
    void detach() { camera_ = nullptr; }

private:
    bool delivering() const {
        // The picture is asked for last, so the default pattern is not made for a feed that would
        // deliver nothing anyway.
        return camera_ && has_device_ && running_ && camera_->delivers_ && !camera_->picture().empty();
    }
    ScriptedCamera* camera_;
    bool has_device_;
    bool running_ = false;
    RawImage preview_;
};

ScriptedCamera::ScriptedCamera() = default;

const Image& ScriptedCamera::picture() const {
    ensure_picture();
    return picture_;
}

void ScriptedCamera::ensure_picture() const {
    if (!pattern_pending_) return;
    pattern_pending_ = false;
    picture_ = stand_in_pattern(640, 480);
    shown_ = std::make_shared<const Picture>(picture_);
}

ScriptedCamera::~ScriptedCamera() {
    for (Feed* f : feeds_) f->detach();
}

std::unique_ptr<CameraFeed> ScriptedCamera::open(const std::string& name) {
    // Recorded even when no such device exists; the feed then reports that through error().
    // Whether it has a device is settled here, and later changes to `device_list` do not alter it.
    opened.push_back(name);
    // As on a phone: an empty name is the default camera, which exists when any camera does.
    const bool found = name.empty() ? !device_list.empty()
                                    : std::any_of(device_list.begin(), device_list.end(),
                                                  [&](const CameraDevice& d) { return d.name == name; });
    return std::make_unique<Feed>(this, found);
}

void ScriptedCamera::set_picture(Image picture) {
    // Otherwise the next read would replace the given picture with the pattern.
    pattern_pending_ = false;
    picture_ = std::move(picture);
    shown_ = std::make_shared<const Picture>(picture_);
    changed();
}

void ScriptedCamera::set_delivers(bool on) {
    delivers_ = on;
    changed();
}

int ScriptedCamera::running() const {
    // Counts feeds that were started, including those without a device or still waiting for
    // `delivers_`.
    return static_cast<int>(std::count_if(feeds_.begin(), feeds_.end(), [](const Feed* f) { return f->running(); }));
}

void ScriptedCamera::changed() {
    for (Feed* f : feeds_) f->changed();
}
