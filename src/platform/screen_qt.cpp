#include "platform/screen_qt.h"

#include <QOrientationSensor>
#include <QWindow>

#include "platform/devices.h"

std::string measured_orientation_sensor(const std::vector<std::string>& identifiers) {
    for (const std::string& id : identifiers) {
        // Qt's own stand-ins compute nothing from the device: "generic." derives it from an accelerometer
        // that may be a dummy, "dummy." invents readings.
        if (id.rfind("generic.", 0) == 0 || id.rfind("dummy.", 0) == 0) continue;
        return id;
    }
    return {};
}

namespace {
class QtScreen : public Screen {
public:
    explicit QtScreen(QWindow& window) : window_(window) {
        std::vector<std::string> ids;
        for (const QByteArray& id : QSensor::sensorsForType(QOrientationSensor::sensorType)) ids.push_back(id.toStdString());
        const std::string id = measured_orientation_sensor(ids);
        // None (a desktop): the layout follows the window's shape alone, as expected there; nothing to say.
        if (id.empty()) return;
        sensor_ = std::make_unique<QOrientationSensor>();
        sensor_->setIdentifier(QByteArray::fromStdString(id));
        if (!sensor_->start()) {
            device_log("Orientation: the sensor " + id + " does not start; the layout follows the window's shape");
            sensor_.reset();
        }
    }
    ScreenSize size() const override { return {static_cast<float>(window_.width()), static_cast<float>(window_.height())}; }
    DeviceOrientation orientation() const override {
        const QOrientationReading* r = sensor_ ? sensor_->reading() : nullptr;
        if (!r) return DeviceOrientation::unknown;
        switch (r->orientation()) {
        case QOrientationReading::TopUp: return DeviceOrientation::portrait;
        case QOrientationReading::TopDown: return DeviceOrientation::portrait_upside_down;
        // The left edge up is the phone turned a quarter clockwise: held with its bottom to the right.
        case QOrientationReading::LeftUp: return DeviceOrientation::landscape_left;
        case QOrientationReading::RightUp: return DeviceOrientation::landscape_right;
        case QOrientationReading::FaceUp: return DeviceOrientation::face_up;
        case QOrientationReading::FaceDown: return DeviceOrientation::face_down;
        case QOrientationReading::Undefined: break;
        }
        return DeviceOrientation::unknown;
    }

private:
    QWindow& window_;
    std::unique_ptr<QOrientationSensor> sensor_;
};
}  // namespace

std::unique_ptr<Screen> make_qt_screen(QWindow& window) { return std::make_unique<QtScreen>(window); }
