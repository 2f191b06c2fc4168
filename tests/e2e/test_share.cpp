// The share panel driven as a person does, against the development server: the meter's share button,
// the server's targets, a tap on a target, a link edited first, and links that must arrive whole.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/app_run.h"
#include "support/devserver.h"

namespace {
namespace fs = std::filesystem;

// Every run is in development mode (its "Share open link:" lines) against the given server.
AppRun run_script(const std::string& data, const std::string& server, const std::string& script) {
    return run_app(data, script, "--develop --server " + server);
}

// Compares whole names and adds 1 for each match, so a name listed several times, as the share
// buttons are, is counted once for each listing.
int count_of(const nlohmann::json& list, const std::string& name) {
    int n = 0;
    for (const auto& e : list) n += e == name;
    return n;
}

// Each entry of `texts` is a pair of name and text, and the first pair with the name wins. The
// fallback text lets a failed comparison tell a field that is absent from one that is shown but
// empty.
std::string text_of(const nlohmann::json& d, const std::string& name) {
    for (const auto& t : d["texts"])
        if (t[0] == name) return t[1];
    return "(not shown)";
}

// The whole line must match, so a caller passes the log's prefix and the complete link, not a part
// of either.
bool logged(const nlohmann::json& d, const std::string& line) {
    for (const auto& l : d["log"])
        if (l == line) return true;
    return false;
}

// Undoes percent-encoding byte by byte, so a character of several UTF-8 bytes comes together
// again: "%C3%BC" gives the two bytes of ü. For "a%26b" the loop copies a, reads 26 as hexadecimal
// 38, which is '&', skips the two digits and copies b. A '+' is left as it is, so a space has to
// arrive as %20 for the links to compare equal.
std::string percent_decode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // i + 2 is the index of the second digit, so an escape that ends the string is still
        // decoded, while a '%' with fewer than two characters after it is copied unchanged.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The shipped targets' templates, in the server's order.
std::vector<std::string> shipped_templates() {
    // Read from the source tree, not from the running server. The order counts, because the tests
    // match template i with the link opened by button i.
    std::ifstream in(fs::path(TAXI_SOURCE_DIR) / "server" / "fixtures" / "share.json");
    std::vector<std::string> out;
    for (const auto& t : nlohmann::json::parse(in)) out.push_back(t["url"]);
    return out;
}

// A copy of the server's fixtures whose share list is `targets`.
std::string fixtures_with_share(const QTemporaryDir& dir, const nlohmann::json& targets) {
    // The folder must not hold a filled `fixtures` yet, since fs::copy reports an error for a file
    // that already exists. `dir` belongs to the caller and removes the copy when it is destroyed,
    // so it has to be declared before the server that uses the path.
    const fs::path to = fs::path(dir.path().toStdString()) / "fixtures";
    fs::copy(fs::path(TAXI_SOURCE_DIR) / "server" / "fixtures", to, fs::copy_options::recursive);
    // The temporary stream is closed at the end of this statement, so the new list is on disk
    // before the path is returned.
    std::ofstream(to / "share.json") << targets.dump();
    return to.string();
}
}  // namespace

TEST(Share, TheMetersButtonOpensThePanelWithTheServersTargetsAndATapSharesTheAppsLink) {
    taxi_test::DevServer server;
    QTemporaryDir data;
    // The three dumps show the state before the tap, with the panel open, and after a target is
    // tapped. The share buttons have one name in common, so the script picks one by its index from
    // 0: index 2 is the third target.
    const AppRun r = run_script(data.path().toStdString(), server.base_url(),
                             "dump\ntap btn_app_share\nsettle\ndump\ntap btn_item_share 2\ndump\n");
    // The streamed message is evaluated only when the check fails, so errors[0] is not read from
    // an empty list.
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_FALSE(r.dumps[0]["panels"]["panel_share"]);
    const auto& open = r.dumps[1];
    EXPECT_TRUE(open["panels"]["Canvas_bramik"]);
    EXPECT_TRUE(open["panels"]["panel_share"]);
    EXPECT_EQ(count_of(open["buttons"], "btn_item_share"), 8);
    EXPECT_EQ(text_of(open, "txt_share_tip"), "Choose the platform below to share this great app with your friends or others");
    const std::string app_link = text_of(open, "inp_link_share");
    ASSERT_FALSE(app_link.empty());
    EXPECT_EQ(text_of(open, "txt_name_share"), "Facebook");  // the first target's name on its button
    // The third target is Telegram, "https://t.me/share/url?url={url}": the link goes in as one value.
    const auto& tapped = r.dumps[2];
    ASSERT_EQ(tapped["links"].size(), 1u);
    const std::string opened = tapped["links"][0];
    EXPECT_EQ(opened.rfind("https://t.me/share/url?url=", 0), 0u) << opened;
    // Compared after decoding, so the test does not depend on which harmless characters are
    // escaped as well.
    EXPECT_EQ(percent_decode(opened.substr(std::string("https://t.me/share/url?url=").size())), app_link);
    EXPECT_TRUE(logged(tapped, "Share open link:" + opened));
}

TEST(Share, ALinkEditedInTheInputArrivesWholeInEveryTarget) {
    taxi_test::DevServer server;
    QTemporaryDir data;
    // Holds what could break a query value: a second '?', an '&', a '#', spaces and characters
    // outside ASCII.
    const std::string link = "https://example.com/app?id=7&ref=meter taxi#top?x=ü 東京";
    std::string script = "tap btn_app_share\nsettle\ntype inp_link_share " + link + "\n";
    // All eight buttons are tapped in one run, so the single dump lists the links in the order of
    // the buttons.
    for (int i = 0; i < 8; ++i) script += "tap btn_item_share " + std::to_string(i) + "\n";
    script += "dump\n";
    const AppRun r = run_script(data.path().toStdString(), server.base_url(), script);
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 1u);
    const auto& links = r.dumps[0]["links"];
    const std::vector<std::string> templates = shipped_templates();
    // Guards the indexing below, and fails too when the fixtures gain or lose a target without the
    // eight taps being changed.
    ASSERT_EQ(links.size(), templates.size());
    for (std::size_t i = 0; i < templates.size(); ++i) {
        SCOPED_TRACE(templates[i]);
        // What stands before the placeholder must open unchanged. The rest of the opened link is
        // taken as the value, so this check needs templates that end with {url}.
        const std::string prefix = templates[i].substr(0, templates[i].find("{url}"));
        const std::string opened = links[i];
        ASSERT_EQ(opened.rfind(prefix, 0), 0u) << opened;
        const std::string value = opened.substr(prefix.size());
        // One value: nothing in it can end the parameter, start another or begin a fragment.
        EXPECT_EQ(value.find_first_of("&#? "), std::string::npos) << value;
        EXPECT_EQ(percent_decode(value), link);
    }
}

TEST(Share, TemplatesWithTheLinkTwiceWithoutItAndOutsideTheQuery) {
    QTemporaryDir dir;
    const nlohmann::json targets = nlohmann::json::array({
        {{"name", "Twice"}, {"icon", "share_x.png"}, {"url", "https://example.com/s?a={url}&b={url}#{url}"}},
        {{"name", "Fixed"}, {"icon", "share_sms.png"}, {"url", "https://example.com/fixed?x=1"}},
        {{"name", "Path"}, {"icon", "share_email.png"}, {"url", "https://example.com/to/{url}"}},
        {{"name", "File"}, {"icon", "share_email.png"}, {"url", "file:///etc/passwd?{url}"}},
    });
    taxi_test::DevServer server(taxi_test::DevServerOptions{.data_dir = "", .extra_args = {"--fixtures", fixtures_with_share(dir, targets)}});
    QTemporaryDir data;
    const AppRun r = run_script(data.path().toStdString(), server.base_url(),
                             "tap btn_app_share\nsettle\ntype inp_link_share a&b\n"
                             "tap btn_item_share 0\ntap btn_item_share 1\ntap btn_item_share 2\ndump\n"
                             "tap btn_item_share 3\ndump\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 2u);
    // With the link "a&b", each placeholder in the query or the fragment becomes "a%26b", a
    // template without a placeholder opens as it stands, and in the path the '&' stays, since it
    // separates nothing there.
    EXPECT_EQ(r.dumps[0]["links"], nlohmann::json::array({"https://example.com/s?a=a%26b&b=a%26b#a%26b",
                                                          "https://example.com/fixed?x=1",
                                                          "https://example.com/to/a&b"}));
    // A template from the server that the outside-link opener refuses: nothing opens and the person is told.
    EXPECT_TRUE(r.dumps[1]["links"].empty());
    // The first dump had already reported three links and the second reports none, so a dump lists
    // just the links opened since the one before it.
    EXPECT_TRUE(r.dumps[1]["panels"]["panel_msg"]);
}

TEST(Share, OpeningThePanelTwiceShowsOnlyTheSecondAnswersButtons) {
    taxi_test::DevServer server;
    QTemporaryDir data;
    const AppRun r = run_script(data.path().toStdString(), server.base_url(),
                             "tap btn_app_share\nsettle\ntap hide_share\ndump\ntap btn_app_share\nsettle\ndump\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 2u);
    // Hiding the share panel closes the canvas around it too, so the second tap opens both anew.
    EXPECT_FALSE(r.dumps[0]["panels"]["Canvas_bramik"]);
    EXPECT_FALSE(r.dumps[0]["panels"]["panel_share"]);
    EXPECT_TRUE(r.dumps[1]["panels"]["panel_share"]);
    // Buttons kept from the first opening would make this 16.
    EXPECT_EQ(count_of(r.dumps[1]["buttons"], "btn_item_share"), 8);
}
