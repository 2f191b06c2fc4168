#pragma once
// A fixture that runs the app on the real scene, headless, on a fresh data folder per test: the whole
// app, the framework host alone, or the host and one component.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <sstream>

#include "app/components.h"
#include "app/driver.h"
#include "app/runtime.h"
#include "framework/core/bramik.h"
#include "meter/app.h"
#include "platform/binder.h"
#include "platform/ui/element_qt.h"

class SceneTest : public ::testing::Test {
protected:
    using Tweak = std::function<void(Options&)>;
    // Starts the whole app; `tweak` may change the options first.
    Runtime& start(const Tweak& tweak = {}) { return start_components(app_components(), tweak); }
    // Starts the framework host alone.
    Runtime& start_host(const Tweak& tweak = {}) { return start_components(host_components(), tweak); }
    // Starts the host and the component T (made on its own scene object, as in the app).
    template <class T>
    Runtime& start_with(const Tweak& tweak = {}) {
        return start_components(host_with<T>(), tweak);
    }
    Runtime& start_components(std::span<const ComponentEntry> components, const Tweak& tweak) {
        rt_.reset();
        Options o;
        o.headless = true;
        o.data_dir = dir_.path().toStdString();
        if (tweak) tweak(o);
        rt_ = std::make_unique<Runtime>(o, true, components);
        return *rt_;
    }
    Runtime& rt() { return *rt_; }
    App& app() { return rt_->app(); }
    Bramik& host() { return rt_->bramik(); }
    void frames(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) rt_->step(dt);
    }
    std::string data_dir() const { return dir_.path().toStdString(); }
    // The running scene's root, and a binder of its own on it (its problems are the test's).
    Element scene() { return element_of(rt_->view().rootObject()); }
    Binder binder() { return Binder(scene()); }
    // Makes every panel the scene makes on its first showing, as if each had been shown once, for a
    // test that looks at every text or button of every panel. Returns how many it made.
    int make_every_panel() {
        int made = 0;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* c : item->childItems()) {
                const Element e = element_of(c);
                if (!e.made()) {
                    e.make();
                    ++made;
                }
                walk(c);
            }
        };
        walk(rt_->view().rootObject());
        return made;
    }
    // Actions a test hands to the host, tied to the test (a test outlives every run it starts).
    template <class F>
    Action owned(F f) {
        return Action(owner_, std::move(f));
    }
    template <class F>
    ActionText owned_text(F f) {
        return ActionText(owner_, std::move(f));
    }
    Lifetime owner_;

    // Frames of 1/60 s until `done`. A headless frame takes microseconds while a loopback round trip
    // takes milliseconds, so the bound is real time; it only ends a test whose wait never ends.
    template <class Done>
    void step_until(Done done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 60'000) rt_->step(1.0f / 60);
        ASSERT_TRUE(done());
    }
    // Frames until no request or download is pending, as the driver's `settle`.
    void settle() { ASSERT_TRUE(rt_->settle(std::chrono::seconds(60))) << "requests still pending after 60 s"; }
    // Runs headless-driver lines on the running app, as a script would; every one of them must be a thing
    // a person could do now (the driver prints nothing).
    void drive(const std::string& script) {
        std::ostringstream out;
        Driver d(*rt_, out);
        std::istringstream in(script);
        d.run(in);
        EXPECT_EQ(out.str(), "") << script;
    }

    QTemporaryDir dir_;
    std::unique_ptr<Runtime> rt_;
};
