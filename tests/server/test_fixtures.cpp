// The fixture data a person edits: every language pack complete, and every key the app looks up in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "actions.h"
#include "fixtures.h"

namespace {

const std::filesystem::path kSource = TAXI_SOURCE_DIR;

std::string read(const std::filesystem::path& p) {
    // Binary mode keeps the bytes as they are in the file. A file that cannot be opened reads as
    // an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A sorted set, so packs may list their keys in different orders and still compare equal.
std::set<std::string> keys(const nlohmann::ordered_json& pack) {
    std::set<std::string> out;
    for (const auto& [k, v] : pack.items()) out.insert(k);
    return out;
}

TEST(DevServerFixtures, LoadAndEveryPackHasTheSameNonEmptyKeys) {
    const auto fx = devserver::Fixtures::load(kSource / "server" / "fixtures");
    ASSERT_GE(fx.languages.size(), 4u);
    // The first pack is the yardstick for all others here and in the tests below, so English has
    // to stay first.
    EXPECT_EQ(fx.languages.front().key, "en");
    EXPECT_GE(fx.currencies.size(), 20u);
    const auto fw = keys(fx.languages.front().framework), app = keys(fx.languages.front().app);
    for (const auto& l : fx.languages) {
        SCOPED_TRACE(l.key);
        // Equality of the sets catches a key too many as well as one too few.
        EXPECT_EQ(keys(l.framework), fw);
        EXPECT_EQ(keys(l.app), app);
        for (const auto& [k, v] : l.framework.items()) EXPECT_FALSE(v.get<std::string>().empty()) << k;
        for (const auto& [k, v] : l.app.items()) EXPECT_FALSE(v.get<std::string>().empty()) << k;
    }
    // One pack with diacritics, one written right to left.
    EXPECT_NE(fx.language("vi")->framework["login"].get<std::string>().find("ă"), std::string::npos);
    // 0xD8 is the lead byte of U+0600 to U+063F in UTF-8, a range with many Arabic letters; alef,
    // for example, is D8 A7.
    EXPECT_NE(fx.language("ar")->framework["login"].get<std::string>().find("\xd8"), std::string::npos);
}

TEST(DevServerFixtures, ServerMessagesAndFieldTitlesAreFrameworkKeys) {
    const auto fx = devserver::Fixtures::load(kSource / "server" / "fixtures");
    const auto& en = fx.languages.front().framework;
    // Checking the English pack is enough: the test above holds the others to the same keys.
    for (const std::string& k : devserver::Actions::message_keys()) EXPECT_TRUE(en.contains(k)) << k;
    for (const auto& f : fx.account_fields) {
        EXPECT_TRUE(en.contains(f.title)) << f.title;
        for (const auto& o : f.options) EXPECT_TRUE(en.contains(o)) << o;
    }
}

// Keys the scene and the code look up: the scene's langKey/labelKey/captionKey properties (framework texts
// live in the overlay, Overlay.qml) and the code's tr("key", ...) and looked-up titles.
TEST(DevServerFixtures, EveryKeyTheAppLooksUpIsInThePacks) {
    const auto fx = devserver::Fixtures::load(kSource / "server" / "fixtures");
    const auto& en = fx.languages.front();
    std::set<std::string> missing;
    // The `re` delimiter is needed because the pattern itself contains `)"`. Only literal keys
    // match, such as langKey: "login"; one put together at run time is not seen.
    const std::regex scene_key(R"re((?:langKey|labelKey|captionKey)\s*:\s*"([a-z][a-z0-9_]*)")re");
    // The \b keeps names that merely end in "tr" from matching, and the comma asks for a further
    // argument after the key.
    const std::regex code_key(R"re(\btr\(\s*"([a-z][a-z0-9_]*)"\s*,)re");
    auto scan = [&](const std::filesystem::path& dir, const std::regex& re, const char* ext) {
        if (!std::filesystem::exists(dir)) return;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file() || e.path().extension() != ext) continue;
            const std::string src = read(e.path());
            // The iterator points into `src`, which therefore has to be a named string that
            // outlives the loop.
            for (std::sregex_iterator it(src.begin(), src.end(), re), end; it != end; ++it) {
                const std::string k = (*it)[1];
                // A key may be in either half of the pack, since the pattern does not tell which
                // one the caller reads. The set lists a key once per file name, however often it
                // is used there.
                if (!en.framework.contains(k) && !en.app.contains(k)) missing.insert(k + " (" + e.path().filename().string() + ")");
            }
        }
    };
    scan(kSource / "qml", scene_key, ".qml");
    scan(kSource / "src", code_key, ".cpp");
    // The lambda that joins the names runs only when the check fails.
    EXPECT_TRUE(missing.empty()) << "add these keys to every pack in server/fixtures/lang/: " << [&] {
        std::string s;
        for (const auto& m : missing) s += m + " ";
        return s;
    }();
}

}  // namespace
