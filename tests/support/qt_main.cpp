// main() for tests that load the scene: the Qt application must exist before any window.
#include <QGuiApplication>
#include <gtest/gtest.h>
#include "platform/audio.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    prefer_ffmpeg_media_backend();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
