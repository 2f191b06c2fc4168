// The credential store's real backend where the platform has no store to give: values live for the
// run, the log says so once, and no value is ever written to the log. (The run against a real Secret
// Service is credentials_keychain.sh.)
#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/credentials.h"
#include "support/log_capture.h"

TEST(CredentialsTest, WithoutASecretServiceValuesLiveForTheRunAndTheLogSaysSoOnce) {
    // A session bus that is not there: nothing answers for the Secret Service, and nothing is started.
    const std::filesystem::path nowhere = std::filesystem::temp_directory_path() / "taxi-no-bus" / "none";
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString("unix:path=" + nowhere.string()));
    LogCapture log;
    bool started = false;
    auto store = make_qt_credentials("com.bramik.taximeter test", [&] { return started; }, 5);
    EXPECT_EQ(store->get("password_user_login"), std::nullopt);
    EXPECT_FALSE(store->lasting());
    store->set("password_user_login", "s3cret-value");
    started = true;  // from now on a frame must never wait: the value is there at once
    EXPECT_EQ(store->get("password_user_login"), "s3cret-value");
    store->set("password_user_login", "s3cret-other");
    EXPECT_EQ(store->get("password_user_login"), "s3cret-other");
    store->erase("password_user_login");
    EXPECT_EQ(store->get("password_user_login"), std::nullopt);
    store.reset();

    const auto said = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("Credentials: no secret store can be used") != std::string::npos &&
               l.find("will not be there after a restart") != std::string::npos;
    });
    EXPECT_EQ(said, 1) << "the log says once that the password will not be kept";
    EXPECT_FALSE(log.has("s3cret"));
}
