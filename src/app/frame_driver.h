#pragma once
// The window's frames: a timer at the display's refresh rate steps the frame loop by the time a
// monotonic clock says has passed, under the same rules as the stepped headless run. It never asks the
// window to render: Qt Quick renders on its own once an item changed, so a window at rest draws nothing
// and costs next to no CPU.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class FrameLoop;
class QWindow;

class FrameDriver : public QObject {
public:
    explicit FrameDriver(FrameLoop& loop);
    // Starts stepping at the refresh rate of the window's screen (60 Hz when it reports none).
    void start(const QWindow& window);
    // One frame at `now_ns` nanoseconds of the driver's clock: the loop steps by the time since the
    // frame before (since start() for the first).
    void frame_at(qint64 now_ns);
    int interval_ms() const { return timer_.interval(); }

private:
    FrameLoop& loop_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ns_ = 0;
};
