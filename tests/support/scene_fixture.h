#pragma once
// A fixture that runs the whole app on the real scene, headless, on a fresh data folder per test.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/runtime.h"
#include "framework/core/bramik.h"
#include "meter/app.h"

class SceneTest : public ::testing::Test {
protected:
    // Starts the app; `tweak` may change the options or the stored preferences' folder first.
    Runtime& start(const std::function<void(Options&)>& tweak = {}) {
        rt_.reset();
        Options o;
        o.headless = true;
        o.data_dir = dir_.path().toStdString();
        if (tweak) tweak(o);
        rt_ = std::make_unique<Runtime>(o, true);
        return *rt_;
    }
    Runtime& rt() { return *rt_; }
    App& app() { return rt_->app(); }
    Bramik& host() { return rt_->bramik(); }
    void frames(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) rt_->step(dt);
    }
    std::string data_dir() const { return dir_.path().toStdString(); }

    // Frames of 1/60 s until `done`. A headless frame takes microseconds while a loopback round trip
    // takes milliseconds, so the bound is real time; it only ends a test whose wait never ends.
    template <class Done>
    void step_until(Done done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 60'000) rt_->step(1.0f / 60);
        ASSERT_TRUE(done());
    }
    // Frames until no request is in flight, and one more, in which the routine that waited goes on.
    void settle() {
        step_until([] { return !Pending::any_in_flight(); });
        rt_->step(1.0f / 60);
    }

    QTemporaryDir dir_;
    std::unique_ptr<Runtime> rt_;
};
