#pragma once
// The camera as the framework sees it: the list of camera devices (a name and whether it faces the
// front), and a feed opened on one of them by name, started, stopped and read whole. The Qt backend
// (camera_qt.cpp) hands the preview its frames directly; the stand-in below has devices set by the
// script and a feed of known pixels.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/ui/widgets.h"

struct CameraDevice {
    std::string name;
    bool front_facing = false;
    friend bool operator==(const CameraDevice&, const CameraDevice&) = default;
};

class CameraFeed {
public:
    virtual ~CameraFeed() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // The size of the last picture delivered; 0 x 0 until the first one.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The picture shown now, whole (bottom row first); none until the feed has delivered one.
    virtual std::optional<Image> read() const = 0;
    // From now on the preview element shows the feed's pictures (drawn by the platform where it can, so
    // no frame is converted on the main thread only to be shown).
    virtual void show_on(const RawImage& preview) = 0;
    // Why the feed delivers nothing (no camera, a camera that failed), for the person; "" while it works
    // or may still start.
    virtual std::string error() const = 0;
};

class Camera {
public:
    virtual ~Camera() = default;
    virtual std::vector<CameraDevice> devices() const = 0;
    // A feed on the device of that name; "" for the platform's default camera. Never null: a feed that
    // cannot open says why in error() and delivers nothing.
    virtual std::unique_ptr<CameraFeed> open(const std::string& name) = 0;
};

// The real camera, through Qt Multimedia.
std::unique_ptr<Camera> make_qt_camera();

// The generated feed's known pixels: red grows to the right, green upwards (row 0 at the bottom), blue is
// a checker of 8-pixel squares, opaque; the orientation of any turn or flip shows at a glance.
Rgba stand_in_pattern_pixel(int x, int y, int width, int height);
Image stand_in_pattern(int width, int height);

// The headless driver's and the tests' camera: devices set by the script, and one picture that every
// feed shows (a generated pattern or a picture file); a feed started while `delivers` is false shows
// nothing until it turns true, as a camera still warming up.
class ScriptedCamera : public Camera {
public:
    ScriptedCamera();
    ~ScriptedCamera() override;
    std::vector<CameraDevice> devices() const override { return device_list; }
    std::unique_ptr<CameraFeed> open(const std::string& name) override;

    // What every running feed delivers from now on; `delivers` false: nothing (yet).
    void set_picture(Image picture);
    void set_delivers(bool on);
    const Image& picture() const;
    bool delivers() const { return delivers_; }

    std::vector<CameraDevice> device_list;
    // The name each feed was opened on, in order, and how many feeds run now.
    std::vector<std::string> opened;
    int running() const;

    class Feed;

private:
    void changed();
    // The default pattern is made when first read or shown, not with the camera: most runs never look.
    void ensure_picture() const;
    mutable Image picture_;
    mutable PictureRef shown_;  // the picture as the previews draw it, made once per picture
    mutable bool pattern_pending_ = true;
    bool delivers_ = true;
    std::vector<Feed*> feeds_;
};
