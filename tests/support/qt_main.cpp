// main() for tests that load the scene: the Qt application must exist before any window.
#include <QGuiApplication>
#include <gtest/gtest.h>
#include "platform/audio.h"

// Leaks inside Qt Multimedia's FFmpeg backend (Qt 6.4), which never frees the I/O context of a player
// that reads from memory. Nothing of ours; read by LeakSanitizer at start, ignored in other builds.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libavutil.so\nleak:libavformat.so\n"; }

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    prefer_ffmpeg_media_backend();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
