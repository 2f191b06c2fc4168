#pragma once
// The window's frames. While something needs frames, a timer steps the frame loop at the display's
// refresh rate by the time a monotonic clock says has passed, under the same rules as the stepped
// headless run. When nothing does, it sleeps until the frame in which the earliest deadline falls (a
// routine's wait, a running trip's next counted second) or until an event gives work (input, a fix,
// an answer): every time the event loop is about to wait, it asks the frame loop again; input first
// lets the skipped frames pass. Frames stay on
// the display's grid, so a sleeping window counts what one stepping every frame counts. It never asks
// the window to render: Qt Quick renders on its own once an item changed.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class FrameLoop;
class QWindow;

class FrameDriver : public QObject {
public:
    explicit FrameDriver(FrameLoop& loop);
    // Starts at the refresh rate of the window's screen (60 Hz when it reports none).
    void start(const QWindow& window);
    // One frame at `now_ns` nanoseconds of the driver's clock: the loop steps by the time since the
    // frame before (since start() for the first).
    void frame_at(qint64 now_ns);
    // The clock time of the next frame the loop has work for, on the frame grid and not before `now_ns`;
    // -1 when it has none until an event comes.
    qint64 next_frame_ns(qint64 now_ns) const;
    // Input at `now_ns`, before it is handled: it may change what frames do (Begin starts the trip's
    // clock), so the frames the sleeping loop skipped, which had nothing to do, pass first, as one frame
    // up to the last frame time before it. The frame after the input then carries no time from before
    // it, as with a loop stepped every frame.
    void input_at(qint64 now_ns);
    // For a driver stepped by hand (tests): the frame interval, 1/60 s until start() sets it.
    void set_interval_ns(qint64 ns) { interval_ns_ = ns; }
    qint64 interval_ns() const { return interval_ns_; }
    int interval_ms() const { return static_cast<int>((interval_ns_ + 500'000) / 1'000'000); }
    // Whether the timer is set for a frame (false: asleep until an event).
    bool armed() const { return timer_.isActive(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void reschedule();

    FrameLoop& loop_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ns_ = 0;
    qint64 interval_ns_ = 1'000'000'000 / 60;
    qint64 armed_for_ = -1;  // the clock time the timer is set for
};
