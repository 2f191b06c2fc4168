// The scripted camera makes its default pattern when a feed first needs it; a picture set before that
// is what the feeds show, and the pattern is never made.
#include <gtest/gtest.h>

#include "platform/camera.h"

TEST(ScriptedCamera, TheDefaultPatternIsDeliveredOnTheFirstUse) {
    ScriptedCamera camera;
    camera.device_list = {{"Back camera", false}};
    auto feed = camera.open("");
    EXPECT_EQ(feed->width(), 0) << "not started yet";
    EXPECT_FALSE(feed->read());
    feed->start();
    EXPECT_EQ(feed->width(), 640);
    EXPECT_EQ(feed->height(), 480);
    const auto shown = feed->read();
    ASSERT_TRUE(shown);
    const Image expected = stand_in_pattern(640, 480);
    EXPECT_EQ(shown->pixels(), expected.pixels());
    EXPECT_EQ(shown->pixel(639, 0), stand_in_pattern_pixel(639, 0, 640, 480));
    EXPECT_EQ(camera.picture().pixels(), expected.pixels());
}

TEST(ScriptedCamera, APictureSetBeforeTheFirstUseIsTheOneShown) {
    struct Case {
        const char* what;
        bool read_first;  // the default read (made) before the picture is set
    };
    for (const Case c : {Case{"set before any use", false}, Case{"set after the default was read", true}}) {
        SCOPED_TRACE(c.what);
        ScriptedCamera camera;
        camera.device_list = {{"Front camera", true}};
        if (c.read_first) {
            EXPECT_EQ(camera.picture().width(), 640);
        }
        Image small(3, 2);
        small.set_pixel(2, 1, {1, 2, 3, 255});
        camera.set_picture(small);
        auto feed = camera.open("Front camera");
        feed->start();
        EXPECT_EQ(feed->width(), 3);
        EXPECT_EQ(feed->height(), 2);
        const auto shown = feed->read();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->pixels(), small.pixels());
        camera.set_delivers(false);
        EXPECT_FALSE(feed->read());
        camera.set_delivers(true);
        ASSERT_TRUE(feed->read());
        EXPECT_EQ(feed->read()->pixel(2, 1), (Rgba{1, 2, 3, 255}));
    }
}
