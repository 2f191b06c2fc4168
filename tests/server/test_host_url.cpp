// Which server the host talks to: the development server by default, the production one only over https.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/routine.h"
#include "support/devserver.h"
#include "support/log_capture.h"
#include "support/scene_fixture.h"

namespace {

class HostUrlTest : public SceneTest {
protected:
    // Starts the app on the shipped configuration with the production host and the given production URL.
    void start_with_production(const std::string& production) {
        std::ifstream in(std::string(TAXI_SOURCE_DIR) + "/config/taximeter.json");
        std::stringstream ss;
        ss << in.rdbuf();
        nlohmann::json cfg = nlohmann::json::parse(ss.str());
        cfg["framework"]["host_app"] = "Bramikstore";
        cfg["framework"]["server_url_production"] = production;
        const std::string file = cfg_dir_.filePath("config.json").toStdString();
        std::ofstream(file) << cfg.dump();
        start([&](Options& o) { o.config = file; });
    }
    QTemporaryDir cfg_dir_;
};

TEST_F(HostUrlTest, ShippedConfigurationTalksToTheDevelopmentServerPort) {
    start();
    EXPECT_EQ(host().url, "http://127.0.0.1:8765");  // taximeter-devserver's default port
}

TEST_F(HostUrlTest, ProductionUrlMustBeHttps) {
    LogCapture log;
    struct Case {
        std::string production, url;
    };
    for (const Case& c : std::vector<Case>{{"https://bramikstore.example/", "https://bramikstore.example"},
                                           {"HTTPS://bramikstore.example", "HTTPS://bramikstore.example"},
                                           {"http://bramikstore.example", ""},
                                           {"bramikstore.example", ""}}) {
        log.lines.clear();
        start_with_production(c.production);
        EXPECT_EQ(host().url, c.url) << c.production;
        EXPECT_EQ(log.has("must start with https://"), c.url.empty()) << c.production;
    }
}

// The app pointed at the development server (as scripts/run.sh does) gets real answers through its own channel.
TEST_F(HostUrlTest, TheAppTalksToTheDevelopmentServer) {
    taxi_test::DevServer server;
    start([&](Options& o) { o.server = server.base_url(); });
    ASSERT_EQ(host().url, server.base_url());
    std::string answer;
    Form f;
    f.add("function", "get_list_currency");
    host().send(f, owned_text([&](const std::string& t) { answer = t; }));
    settle();
    const nlohmann::json list = nlohmann::json::parse(answer, nullptr, false);
    ASSERT_TRUE(list.is_array()) << answer;
    EXPECT_GE(list.size(), 20u);
    EXPECT_EQ(list[0]["code"], "USD");
}

}  // namespace
