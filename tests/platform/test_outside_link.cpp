// Links from outside through the one opener: what a share, a store page, a map or a message needs opens;
// anything else is refused, logged, and never reaches the device.
#include <gtest/gtest.h>

#include "platform/outside_link.h"
#include "support/log_capture.h"

namespace {
struct Case {
    const char* name;
    // A std::string can carry a zero byte, which the nul case needs: its length of 22 takes in the
    // zero and the x after it.
    std::string url;
    // Both the expected result and the choice of which checks the test runs.
    bool opens;
};

// An allowed scheme is not enough: a web link also needs its slashes and a host, and a control
// character refuses even an sms link. Letter case makes no difference to the scheme, so HTTPS
// opens and JavaScript is still refused.
std::vector<Case> cases() {
    // 34 characters plus 4096 make a link of 4130, which must arrive uncut.
    const std::string long_query = "https://www.reddit.com/submit?url=" + std::string(4096, 'a');
    return {
        {"https", "https://t.me/share/url?url=https%3A%2F%2Fexample.com", true},
        {"https upper case", "HTTPS://Example.COM/", true},
        {"http", "http://127.0.0.1:8765/app", true},
        {"mailto", "mailto:?body=hello%20there", true},
        {"sms", "sms:?body=fare%2025.00", true},
        {"tel", "tel:+84123456789", true},
        {"market", "market://details?id=com.bramik.taximeter", true},
        {"samsungapps", "samsungapps://ProductDetail/com.bramik.taximeter", true},
        {"ms-windows-store", "ms-windows-store://pdp/?ProductId=9NBLGGH4NNS1", true},
        {"amzn", "amzn://apps/android?p=com.bramik.taximeter", true},
        {"a 4 KB link", long_query, true},
        {"file", "file:///etc/passwd", false},
        {"javascript", "javascript:alert(1)", false},
        {"javascript mixed case", "JavaScript:alert(1)", false},
        {"data", "data:text/html,<script>alert(1)</script>", false},
        {"empty", "", false},
        {"no scheme", "example.com/app", false},
        {"leading colon", ":foo", false},
        {"scheme with a blank", "ht tps://example.com", false},
        {"web link without host", "https:///etc/passwd", false},
        {"web link without slashes", "https:example.com", false},
        {"newline", "https://example.com/a\nhttps://evil.example/", false},
        {"carriage return", "https://example.com/a\r", false},
        {"tab", "https://example.com/\ta", false},
        {"nul", std::string("https://example.com/\0x", 22), false},
        {"delete", "https://example.com/\x7f", false},
        {"newline in a scheme that is allowed", "sms:?body=a\nb", false},
    };
}
}  // namespace

TEST(OutsideLink, OnlyTheSchemesAShareAStoreAMapOrAMessageNeedsAreOpened) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // A new device for each case, so links holds only what this case sent.
        ScriptedDevice device;
        LogCapture log;
        EXPECT_EQ(open_outside_link(device, c.url, "Test"), c.opens);
        // The opener and the reason function must agree: an empty reason means the link opens.
        EXPECT_EQ(outside_link_refusal(c.url).empty(), c.opens);
        if (c.opens) {
            // Opened whole, exactly as given.
            ASSERT_EQ(device.links.size(), 1u);
            EXPECT_EQ(device.links[0], c.url);
            EXPECT_FALSE(log.has("a link was not opened"));
        } else {
            EXPECT_TRUE(device.links.empty());
            // Matches only up to the parenthesis because the reason after it differs by case.
            // "Test" is the caller's name passed to the opener.
            EXPECT_TRUE(log.has("Test: a link was not opened (")) << outside_link_refusal(c.url);
        }
    }
}

TEST(OutsideLink, TheRefusalNamesTheReason) {
    // The reason quotes the scheme with its colon but leaves out the rest of the link.
    EXPECT_EQ(outside_link_refusal("file:///x"), "the scheme file: is not one the app opens");
    EXPECT_EQ(outside_link_refusal(""), "the link is empty");
    // The scheme and host are acceptable here, so the trailing newline is the only ground for
    // refusal.
    EXPECT_EQ(outside_link_refusal("https://a/\n"), "the link holds a control character");
}
