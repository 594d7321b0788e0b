#include "lumo/core/application.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "lumo/core/headless_window.h"
#include "lumo/core/theme.h"

namespace lumo {
namespace {

TEST(Application, InitNeedsARendererLeaseAndTakesItOnce) {
    Application app;
    EXPECT_FALSE(app.init());
    int leases = 0;
    app.setLeaseProvider([&] {
        ++leases;
        return std::make_shared<int>(1);
    });
    EXPECT_TRUE(app.init());
    EXPECT_TRUE(app.init());
    EXPECT_EQ(leases, 1);
}

TEST(Application, TheThreadIsSetUpOnceAtInitAndUndoneAtTheEnd) {
    int setUps = 0;
    int undos = 0;
    {
        Application app;
        app.setThreadSetUp([&] {
            ++setUps;
            return std::function<void()>([&] { ++undos; });
        });
        EXPECT_FALSE(app.init());  // no renderer lease: nothing is set up
        EXPECT_EQ(setUps, 0);
        app.setLeaseProvider([] { return std::make_shared<int>(1); });
        EXPECT_TRUE(app.init());
        EXPECT_TRUE(app.init());
        EXPECT_EQ(setUps, 1);
        EXPECT_EQ(undos, 0);
    }
    EXPECT_EQ(undos, 1);
}

TEST(Application, CreateWindowOwnsWindowsInOrder) {
    Application app;
    EXPECT_EQ(app.createWindow({}), nullptr);
    bool fail = true;
    app.setWindowFactory([&](const WindowOptions& o) -> std::unique_ptr<Window> {
        if (fail)
            return nullptr;
        return std::make_unique<HeadlessWindow>(o);
    });
    EXPECT_EQ(app.createWindow({}), nullptr);
    EXPECT_TRUE(app.windows.empty());
    EXPECT_TRUE(app.batchUpdateManagers.empty());
    fail = false;
    WindowOptions first;
    first.title = "first";
    Window* a = app.createWindow(first);
    Window* b = app.createWindow({});
    ASSERT_EQ(app.windows.size(), 2u);
    EXPECT_EQ(app.windows[0].get(), a);
    EXPECT_EQ(app.windows[1].get(), b);
    EXPECT_EQ(a->options.title, "first");
    EXPECT_EQ(b->options.title, "LUMO Window");
    EXPECT_EQ(a->batchUpdateManager, app.batchUpdateManagers[0]);
}

TEST(Application, ReleasedWindowsLeaveTheListWithTheirManagers) {
    Application app;
    app.setWindowFactory([](const WindowOptions& o) { return std::make_unique<HeadlessWindow>(o); });
    Window* a = app.createWindow({});
    Window* b = app.createWindow({});
    const auto managerOfA = a->batchUpdateManager;
    HeadlessWindow stranger;
    app.releaseWindow(&stranger);
    EXPECT_EQ(app.windows.size(), 2u);
    app.releaseWindow(b);
    ASSERT_EQ(app.windows.size(), 1u);
    EXPECT_EQ(app.windows[0].get(), a);
    ASSERT_EQ(app.batchUpdateManagers.size(), 1u);
    EXPECT_EQ(app.batchUpdateManagers[0], managerOfA);
}

TEST(Application, ItsWindowsShareItsThemeUnlessHandedAnother) {
    Application app;
    app.setWindowFactory([](const WindowOptions& o) { return std::make_unique<HeadlessWindow>(o); });
    Window* a = app.createWindow({});
    Window* b = app.createWindow({});
    WindowOptions own;
    own.theme = std::make_shared<Theme>();
    Window* c = app.createWindow(own);
    HeadlessWindow alone;
    app.theme().language = 0;
    EXPECT_EQ(&a->theme(), &app.theme());
    EXPECT_EQ(&b->theme(), &app.theme());
    EXPECT_EQ(&c->theme(), own.theme.get());
    EXPECT_NE(&alone.theme(), &app.theme());
    EXPECT_EQ(b->theme().language, 0);
    EXPECT_EQ(alone.theme().language, 3);
    EXPECT_EQ(a->options.application, &app);
    EXPECT_EQ(c->options.application, &app);
    EXPECT_EQ(alone.options.application, nullptr);
}

}  // namespace
}  // namespace lumo
