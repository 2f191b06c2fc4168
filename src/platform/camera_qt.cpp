// The camera through Qt Multimedia: the device list from QMediaDevices, a feed on QCamera with a
// QMediaCaptureSession. The preview is a VideoOutput placed inside the preview element, which draws the
// frames on the render thread (no conversion per frame on the main thread); the latest frame is kept,
// and converted only when the picture is read (a photo).
#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVideoFrame>
#include <QVideoSink>

#include <functional>

#include "platform/camera.h"
#include "platform/devices.h"

namespace {
class QtCameraFeed : public CameraFeed {
public:
    explicit QtCameraFeed(const QCameraDevice& device) {
        if (device.isNull()) {
            error_ = "No camera found on this device";
            device_log("Camera: " + error_);
            return;
        }
        camera_ = std::make_unique<QCamera>(device);
        QObject::connect(camera_.get(), &QCamera::errorOccurred, [this](QCamera::Error e, const QString& text) {
            if (e == QCamera::NoError) return;
            error_ = "The camera cannot be used: " + text.toStdString();
            device_log("Camera: " + error_);
        });
        session_.setCamera(camera_.get());
        listen(&own_sink_);
        session_.setVideoSink(&own_sink_);
    }
    ~QtCameraFeed() override {
        if (camera_) camera_->stop();
        session_.setVideoOutput(nullptr);
        if (video_) video_->deleteLater();
    }

    void start() override {
        if (camera_) camera_->start();
    }
    void stop() override {
        if (camera_) camera_->stop();
    }
    int width() const override { return frame_.isValid() ? frame_.width() : 0; }
    int height() const override { return frame_.isValid() ? frame_.height() : 0; }
    std::optional<Image> read() const override {
        if (!frame_.isValid()) return std::nullopt;
        const QImage img = frame_.toImage();
        if (img.isNull()) return std::nullopt;
        return device_host().image_of(img);
    }
    void show_on(const RawImage& preview) override {
        if (!camera_) return;
        QQuickItem* item = device_host().item_of(preview);
        QQmlEngine* engine = item ? qmlEngine(item) : nullptr;
        if (!engine) return;
        QQmlComponent component(engine);
        component.setData("import QtQuick\nimport QtMultimedia\nVideoOutput { anchors.fill: parent; "
                          "fillMode: VideoOutput.Stretch }",
                          QUrl());
        auto* video = qobject_cast<QQuickItem*>(component.create(qmlContext(item)));
        auto* sink = video ? video->property("videoSink").value<QVideoSink*>() : nullptr;
        if (!sink) {
            delete video;
            // Without Qt's video item the preview gets each frame as a picture.
            device_log("Camera: no video item (" + component.errorString().trimmed().toStdString() +
                       "); the preview converts every frame");
            show_picture_ = device_host().picture_shower(preview);
            return;
        }
        video->setParentItem(item);
        video_ = video;
        listen(sink);
        session_.setVideoOutput(video);
    }
    std::string error() const override { return error_; }

private:
    void listen(QVideoSink* sink) {
        QObject::connect(sink, &QVideoSink::videoFrameChanged, &own_sink_, [this](const QVideoFrame& f) {
            frame_ = f;
            if (show_picture_) show_picture_(f.toImage());
        });
    }
    // The session goes first, before the camera and the sink it points to.
    QVideoSink own_sink_;
    std::unique_ptr<QCamera> camera_;
    QMediaCaptureSession session_;
    QPointer<QQuickItem> video_;
    QVideoFrame frame_;
    std::function<void(const QImage&)> show_picture_;  // set only where frames must be drawn as pictures
    std::string error_;
};

class QtCamera : public Camera {
public:
    std::vector<CameraDevice> devices() const override {
        std::vector<CameraDevice> out;
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            out.push_back({d.description().toStdString(), d.position() == QCameraDevice::FrontFace});
        return out;
    }
    std::unique_ptr<CameraFeed> open(const std::string& name) override {
        QCameraDevice chosen = QMediaDevices::defaultVideoInput();
        if (!name.empty()) {
            chosen = QCameraDevice();
            for (const QCameraDevice& d : QMediaDevices::videoInputs())
                if (d.description().toStdString() == name) chosen = d;
        }
        return std::make_unique<QtCameraFeed>(chosen);
    }
};
}  // namespace

std::unique_ptr<Camera> make_qt_camera() { return std::make_unique<QtCamera>(); }
