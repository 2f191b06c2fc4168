// Language changes with the process killed at random moments, against the development server: after
// every kill the store is in one language, the one it names under "lang", with that language's name
// and every text of its packs; never the language of one change with the texts of another.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

#include "support/devserver.h"

namespace {

using Json = nlohmann::ordered_json;

std::map<std::string, std::string> stored_texts(const std::string& file, std::string& integrity) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    auto query = [&](const char* q, auto row) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, q, -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) row(s);
        sqlite3_finalize(s);
    };
    auto text = [](sqlite3_stmt* s, int c) {
        const auto* t = sqlite3_column_text(s, c);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    query("PRAGMA integrity_check", [&](sqlite3_stmt* s) { integrity = text(s, 0); });
    query("SELECT key, value FROM prefs WHERE kind = 0", [&](sqlite3_stmt* s) { out[text(s, 0)] = text(s, 1); });
    sqlite3_close(db);
    return out;
}

Json fixture(const std::string& key) {
    std::ifstream in(std::string(TAXI_E2E_DIR) + "/../../server/fixtures/lang/" + key + ".json");
    return Json::parse(in);
}

}  // namespace

TEST(LanguageKills, KilledWhileChangingLanguageTheStoreIsInOneLanguage) {
    taxi_test::DevServer server;
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    const char* const kOrder[] = {"en", "vi", "ar", "fr"};  // the list's rows, as the server lists them
    std::map<std::string, Json> packs;
    for (const char* k : kOrder) packs[k] = fixture(k);

    // Round the languages again and again: each change is the list, a row, and the pack's answer.
    constexpr int kChanges = 24, kKills = 10;
    std::string script;
    for (int i = 0; i < kChanges; ++i)
        script += "say change " + std::to_string(i) + "\ntap btn_show_sel_lang\nsettle\ntap click " +
                  std::to_string(1 + i % 3) + "\nsettle\n";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int in_force = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        QProcess app;
        app.setProgram(QString::fromStdString(TAXIMETER_BIN));
        app.setArguments({"--headless", "--data", QString::fromStdString(data), "--server",
                          QString::fromStdString(server.base_url()), "--script", "-"});
        app.start();
        app.write(script.c_str());
        const int at = std::uniform_int_distribution<int>(1, kChanges - 1)(random);
        const std::string line = "change " + std::to_string(at);
        bool seen = false;
        while (!seen && app.waitForReadyRead(20000))
            while (app.canReadLine())
                if (app.readLine().trimmed().toStdString() == line) seen = true;
        ASSERT_TRUE(seen) << app.readAllStandardError().toStdString();
        // A change takes some tens of milliseconds on loopback: a random pause moves the kill across the
        // requests, the frames and the store's commit.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60'000)(random)));
        ::kill(static_cast<pid_t>(app.processId()), SIGKILL);
        app.waitForFinished(10000);

        std::string integrity;
        const auto stored = stored_texts(data + "/prefs.sqlite", integrity);
        EXPECT_EQ(integrity, "ok");
        ASSERT_TRUE(stored.contains("lang"));  // a change had completed before the line was read
        const std::string lang = stored.at("lang");
        ASSERT_TRUE(packs.contains(lang)) << lang;
        const Json& p = packs[lang];
        EXPECT_EQ(stored.at("lang_name"), p["name"].get<std::string>());
        std::map<std::string, std::string> expected;
        for (const char* part : {"framework", "app"})  // the app's text wins on a key in both
            for (const auto& [k, v] : p[part].items()) expected[k] = v.get<std::string>();
        int wrong = 0;
        for (const auto& [k, v] : expected) {
            const auto it = stored.find(k);
            if (it == stored.end() || it->second != v) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "texts not in " << lang;
        in_force += wrong == 0;
    }
    EXPECT_EQ(in_force, kKills);
}
