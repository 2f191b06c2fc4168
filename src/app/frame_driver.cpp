#include "app/frame_driver.h"

#include <QScreen>
#include <QWindow>
#include <cmath>

#include "platform/frame_loop.h"

FrameDriver::FrameDriver(FrameLoop& loop) : loop_(loop) {
    // A coarse timer may fire a few milliseconds late, which would skip display frames.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { frame_at(clock_.nsecsElapsed()); });
}

void FrameDriver::start(const QWindow& window) {
    double hz = window.screen() ? window.screen()->refreshRate() : 0;
    if (!(hz >= 1 && hz <= 1000)) hz = 60;
    timer_.setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / hz))));
    clock_.start();
    last_ns_ = 0;
    timer_.start();
}

void FrameDriver::frame_at(qint64 now_ns) {
    const qint64 elapsed = now_ns - last_ns_;
    last_ns_ = now_ns;
    loop_.step(static_cast<float>(static_cast<double>(elapsed) / 1e9));
}
