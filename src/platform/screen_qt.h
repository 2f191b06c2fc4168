#pragma once
// The screen backends over a Qt window: its size, and the device's orientation from Qt Sensors.
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen.h"

// The window's size; the orientation from Qt Sensors' orientation sensor, but only from a source that
// measures it (iio-sensor-proxy on Linux, the phone's own sensor): Qt's generic sensor turns a missing
// accelerometer into "portrait", which would flip the layout of a desktop on no evidence, so with only
// that (or none) the orientation stays unknown.
std::unique_ptr<Screen> make_qt_screen(QWindow& window);

// Which of the orientation sensors Qt offers measures the device (empty: none does).
std::string measured_orientation_sensor(const std::vector<std::string>& identifiers);

// The window's size alone; the orientation is whatever `orientation` holds (the headless driver's).
class WindowSizeScreen : public Screen {
public:
    explicit WindowSizeScreen(QWindow& window) : window_(window) {}
    ScreenSize size() const override {
        return {static_cast<float>(window_.width()), static_cast<float>(window_.height())};
    }
    DeviceOrientation orientation() const override { return held; }
    DeviceOrientation held = DeviceOrientation::unknown;

private:
    QWindow& window_;
};
