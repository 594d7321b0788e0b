#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "lumo/platform/recovering_surface.h"
#include "lumo/platform/window_surface.h"

namespace lumo {
namespace {

// A surface whose frame results follow a script; it records what happened to it.
struct Script {
    std::deque<bool> begins;    // results of beginFrame, true once exhausted
    std::deque<bool> presents;  // results of present, true once exhausted
};

class ScriptedSurface final : public Surface {
public:
    ScriptedSurface(std::string kind, bool gpu, int w, int h, std::shared_ptr<Script> script)
        : kind(std::move(kind)), gpu_(gpu), w_(w), h_(h), script_(std::move(script)) {}
    bool beginFrame() override { return take(script_->begins); }
    bool endFrame() override { return true; }
    Canvas* canvas() override { return nullptr; }
    bool present() override { return take(script_->presents); }
    int width() const override { return w_; }
    int height() const override { return h_; }
    void resize(int w, int h) override {
        w_ = w;
        h_ = h;
    }
    bool trimResources() override { return true; }
    SurfaceCapabilities capabilities() const override { return {gpu_, !gpu_}; }
    void setPartialRedraw(bool) override {}
    SurfaceSnapshot snapshot() const override { return {w_, h_, std::vector<uint32_t>(1, 7)}; }

    std::string kind;

private:
    static bool take(std::deque<bool>& q) {
        if (q.empty())
            return true;
        const bool r = q.front();
        q.pop_front();
        return r;
    }
    bool gpu_;
    int w_, h_;
    std::shared_ptr<Script> script_;
};

struct Factories {
    std::shared_ptr<Script> gpuScript = std::make_shared<Script>();
    std::shared_ptr<Script> softwareScript = std::make_shared<Script>();
    int gpuMade = 0;
    int softwareMade = 0;
    bool gpuAvailable = true;
    std::vector<std::pair<int, int>> sizes;

    RecoveringSurface::Factory gpu() {
        return [this](int w, int h) -> std::unique_ptr<Surface> {
            sizes.emplace_back(w, h);
            if (!gpuAvailable)
                return nullptr;
            ++gpuMade;
            return std::make_unique<ScriptedSurface>("gpu", true, w, h, gpuScript);
        };
    }
    RecoveringSurface::Factory software() {
        return [this](int w, int h) -> std::unique_ptr<Surface> {
            ++softwareMade;
            return std::make_unique<ScriptedSurface>("software", false, w, h, softwareScript);
        };
    }
};

std::string innerKind(const RecoveringSurface& s) {
    auto* inner = dynamic_cast<ScriptedSurface*>(s.inner());
    return inner ? inner->kind : "none";
}

TEST(RecoveringSurfaceTest, TwoFailedFramesInARowSwitchToSoftware) {
    Factories f;
    f.gpuScript->begins = {false, false};
    RecoveringSurface s(f.gpu()(100, 50), f.gpu(), f.software());
    EXPECT_TRUE(s.capabilities().gpu);
    EXPECT_FALSE(s.beginFrame());
    EXPECT_EQ(s.failureCount(), 1);
    EXPECT_TRUE(s.lost());
    EXPECT_FALSE(s.present()) << "nothing is presented while lost";
    EXPECT_TRUE(s.snapshot().empty());

    EXPECT_FALSE(s.beginFrame()) << "the fresh GPU surface fails too";
    EXPECT_EQ(innerKind(s), "gpu");
    EXPECT_EQ(s.failureCount(), 2);

    EXPECT_TRUE(s.beginFrame());
    EXPECT_EQ(innerKind(s), "software");
    EXPECT_FALSE(s.capabilities().gpu);
    EXPECT_TRUE(s.supportsPartialRedraw());
    EXPECT_TRUE(s.present());
    EXPECT_EQ(s.failureCount(), 0);
    EXPECT_EQ(f.softwareMade, 1);
}

TEST(RecoveringSurfaceTest, OneFailureThenASuccessfulPresentStaysOnTheGpu) {
    Factories f;
    f.gpuScript->presents = {false};
    RecoveringSurface s(f.gpu()(64, 64), f.gpu(), f.software());
    EXPECT_TRUE(s.beginFrame());
    EXPECT_FALSE(s.present());
    EXPECT_EQ(s.failureCount(), 1);
    EXPECT_TRUE(s.beginFrame());
    EXPECT_TRUE(s.present());
    EXPECT_EQ(s.failureCount(), 0);
    EXPECT_EQ(innerKind(s), "gpu");
    EXPECT_EQ(f.gpuMade, 2) << "the failed surface was replaced by a fresh one";
    EXPECT_EQ(f.softwareMade, 0);
}

TEST(RecoveringSurfaceTest, ReplacementsUseTheCurrentSize) {
    Factories f;
    f.gpuScript->begins = {false};
    RecoveringSurface s(f.gpu()(100, 50), f.gpu(), f.software());
    s.resize(0, 30);
    EXPECT_EQ(s.width(), 1);
    EXPECT_EQ(s.height(), 30);
    EXPECT_FALSE(s.beginFrame());
    EXPECT_TRUE(s.beginFrame());
    EXPECT_EQ(f.sizes.back(), std::make_pair(1, 30));
    EXPECT_EQ(s.inner()->width(), 1);
}

TEST(RecoveringSurfaceTest, WithoutAnyFactoryResultEveryFrameFails) {
    Factories f;
    f.gpuScript->begins = {false};
    RecoveringSurface s(f.gpu()(10, 10), f.gpu(), nullptr);
    f.gpuAvailable = false;
    EXPECT_FALSE(s.beginFrame());
    EXPECT_FALSE(s.beginFrame());
    EXPECT_FALSE(s.beginFrame());
    EXPECT_TRUE(s.lost());
    EXPECT_EQ(s.failureCount(), 1) << "a frame without a surface does not count as a failure";
    EXPECT_EQ(s.canvas(), nullptr);
    EXPECT_FALSE(s.capabilities().gpu);
    EXPECT_FALSE(s.supportsPartialRedraw());
    EXPECT_TRUE(s.endFrame());
}

TEST(WindowSurfaceChoiceTest, GpuIsWrappedSoftwareIsBareAndCompositionOnlyWindowsGetNothing) {
    Factories f;
    WindowSurfaceChoice choice{f.gpu(), f.software(), false};
    auto wrapped = chooseWindowSurface(choice, 80, 60);
    ASSERT_NE(dynamic_cast<RecoveringSurface*>(wrapped.get()), nullptr);

    f.gpuAvailable = false;
    auto bare = chooseWindowSurface(choice, 80, 60);
    ASSERT_NE(dynamic_cast<ScriptedSurface*>(bare.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ScriptedSurface*>(bare.get())->kind, "software");

    choice.noRedirectionBitmap = true;
    const int softwareBefore = f.softwareMade;
    EXPECT_EQ(chooseWindowSurface(choice, 80, 60), nullptr);
    EXPECT_EQ(f.softwareMade, softwareBefore) << "no software attempt for a composition-only window";

    WindowSurfaceChoice nothing;
    EXPECT_EQ(chooseWindowSurface(nothing, 80, 60), nullptr);
}

}  // namespace
}  // namespace lumo
