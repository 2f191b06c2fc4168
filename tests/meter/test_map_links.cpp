/*
 * Checks the functions that build map links as text: coordinates keep a decimal point whatever
 * culture is passed in, and an address is percent-encoded whole.
 */
#include <gtest/gtest.h>

#include "meter/map_links.h"
#include "platform/culture.h"

namespace {
const char* kWeb = "https://www.google.com";
}

TEST(MapLinks, PositionKeepsAPointUnderADecimalComma) {
    const Culture vi("vi_VN");
    // Guards the premise: with a culture that writes a point, the next check would prove nothing.
    ASSERT_EQ(vi.decimal_point(), ",");
    // These coordinates are exact binary fractions, so the expected text needs no rounding.
    EXPECT_EQ(map_link_position(kWeb, 10.5f, 106.25f, vi), "https://www.google.com?q=10.5,106.25");
    EXPECT_EQ(map_link_position(kWeb, -33.875f, 151.25f, Culture("en_US")), "https://www.google.com?q=-33.875,151.25");
    EXPECT_EQ(map_link_position(kWeb, 30.5f, 31.25f, Culture("ar_EG")), "https://www.google.com?q=30.5,31.25");
}

TEST(MapLinks, RouteListsStartThenEndWithClosingSlash) {
    for (const char* locale : {"en_US", "de_DE"}) {
        EXPECT_EQ(map_link_route(kWeb, 10.5f, 106.25f, 10.75f, 106.5f, Culture(locale)),
                  "https://www.google.com/maps/dir/10.5,106.25/10.75,106.5/")
            << locale;
    }
}

TEST(MapLinks, AddressIsEscapedNotCut) {
    EXPECT_EQ(map_link_address(kWeb, "12 Main St"), "https://www.google.com/maps?q=12%20Main%20St");
    EXPECT_EQ(map_link_address(kWeb, "A&B #3?x=1"), "https://www.google.com/maps?q=A%26B%20%233%3Fx%3D1");
    // Escaping works on UTF-8 bytes: Đ is the two bytes C4 90 and becomes %C4%90.
    EXPECT_EQ(map_link_address(kWeb, "Đường 1"), "https://www.google.com/maps?q=%C4%90%C6%B0%E1%BB%9Dng%201");
}
