#include "app/frame_driver.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "platform/frame_loop.h"

FrameDriver::FrameDriver(FrameLoop& loop) : loop_(loop) {
    // A coarse timer may fire a few milliseconds late, which would skip display frames.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        armed_for_ = -1;
        frame_at(clock_.nsecsElapsed());
    });
}

void FrameDriver::start(const QWindow& window) {
    double hz = window.screen() ? window.screen()->refreshRate() : 0;
    if (!(hz >= 1 && hz <= 1000)) hz = 60;
    // The timer counts whole milliseconds: the grid is what it can keep.
    interval_ns_ = std::max<qint64>(1, std::llround(1000.0 / hz)) * 1'000'000;
    clock_.start();
    last_ns_ = 0;
    // Whatever an event handled changed (a tap, a fix, an answer, a key) is seen before the wait.
    if (auto* d = QAbstractEventDispatcher::instance(thread()))
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &FrameDriver::reschedule);
    QCoreApplication::instance()->installEventFilter(this);
    reschedule();
}

bool FrameDriver::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TouchEnd:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            // Windows, not the items they hand the event on to: once per input.
            if (o->isWindowType()) input_at(clock_.nsecsElapsed());
            break;
        default: break;
    }
    return QObject::eventFilter(o, e);
}

void FrameDriver::input_at(qint64 now_ns) {
    const qint64 skipped = (now_ns - last_ns_) / interval_ns_;
    if (skipped >= 1) frame_at(last_ns_ + skipped * interval_ns_);
}

void FrameDriver::frame_at(qint64 now_ns) {
    const qint64 elapsed = now_ns - last_ns_;
    last_ns_ = now_ns;
    loop_.step(static_cast<float>(static_cast<double>(elapsed) / 1e9));
    if (clock_.isValid()) reschedule();
}

qint64 FrameDriver::next_frame_ns(qint64 now_ns) const {
    const double in = loop_.next_frame_in();
    if (!(in < Component::kNoFrame)) return -1;
    // The first frame on the grid at which the deadline has passed, at least the next one; a frame
    // that lands exactly on it is followed by another when the work was not yet due.
    const double frames = std::ceil(in * 1e9 / static_cast<double>(interval_ns_));
    qint64 k = std::max<qint64>(1, static_cast<qint64>(std::min(frames, 1e12)));
    // An event after a long sleep: the next frame on the grid from now.
    if (last_ns_ + k * interval_ns_ < now_ns) k = (now_ns - last_ns_ + interval_ns_ - 1) / interval_ns_;
    return last_ns_ + k * interval_ns_;
}

void FrameDriver::reschedule() {
    const qint64 now = clock_.nsecsElapsed();
    const qint64 at = next_frame_ns(now);
    if (at == armed_for_ && (at < 0 || timer_.isActive())) return;
    armed_for_ = at;
    if (at < 0) {
        timer_.stop();
        return;
    }
    // Whole milliseconds, rounded up: a frame early would find its deadline not yet passed.
    timer_.start(static_cast<int>(std::min<qint64>((at - now + 999'999) / 1'000'000, 1 << 30)));
}
