// The app's side of the device backends (devices.h): the table they are handed, and the media backend
// chosen for them before the Qt application is made.
#include <QImage>
#include <QtGlobal>

#include "platform/devices.h"
#include "platform/image_qt.h"
#include "platform/log.h"
#include "platform/ui/element_qt.h"

const DeviceHost& app_device_host() {
    static const DeviceHost host{
        .log = [](std::string_view line) { log_line(line); },
        .item_of = [](const RawImage& preview) { return item_of(preview); },
        .image_of = [](const QImage& frame) { return image_from_qimage(frame); },
        .picture_shower = [](const RawImage& preview) -> std::function<void(const QImage&)> {
            return [preview](const QImage& frame) {
                preview.set_picture(std::make_shared<const Picture>(image_from_qimage(frame)));
            };
        },
    };
    return host;
}

void prefer_ffmpeg_media_backend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}
