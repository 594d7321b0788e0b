#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gpu_test_support.h"
#include "lumo/platform/recovering_surface.h"
#include "lumo/platform/window_surface.h"

namespace lumo {
namespace {

// A surface that names its kind and fails its frames while told to.
class KindSurface final : public Surface {
public:
    KindSurface(std::string kind, bool gpu, const bool* failing)
        : kind(std::move(kind)), gpu_(gpu), failing_(failing) {}
    bool beginFrame() override { return !*failing_; }
    bool endFrame() override { return true; }
    Canvas* canvas() override { return nullptr; }
    bool present() override { return !*failing_; }
    int width() const override { return 10; }
    int height() const override { return 10; }
    void resize(int, int) override {}
    bool trimResources() override { return true; }
    SurfaceCapabilities capabilities() const override { return {gpu_, !gpu_}; }
    void setPartialRedraw(bool) override {}
    SurfaceSnapshot snapshot() const override { return {}; }

    std::string kind;

private:
    bool gpu_;
    const bool* failing_;
};

struct Kinds {
    bool gpuWorks = true;
    bool layeredWorks = true;
    bool gpuFailing = false;
    bool layeredFailing = false;
    int layeredMade = 0;
    int softwareMade = 0;

    WindowSurfaceChoice choice(bool noRedirection) {
        WindowSurfaceChoice c;
        c.noRedirectionBitmap = noRedirection;
        c.gpu = [this](int, int) -> std::unique_ptr<Surface> {
            return gpuWorks ? std::make_unique<KindSurface>("gpu", true, &gpuFailing) : nullptr;
        };
        c.software = [this](int, int) -> std::unique_ptr<Surface> {
            ++softwareMade;
            return std::make_unique<KindSurface>("software", false, &gpuFailing);
        };
        c.layered = [this](int, int) -> std::unique_ptr<Surface> {
            ++layeredMade;
            return layeredWorks ? std::make_unique<KindSurface>("layered", false, &layeredFailing) : nullptr;
        };
        return c;
    }
};

std::string innerKind(Surface* surface) {
    auto* recovering = dynamic_cast<RecoveringSurface*>(surface);
    auto* inner = recovering ? dynamic_cast<KindSurface*>(recovering->inner()) : nullptr;
    return inner ? inner->kind : "";
}

TEST(WindowPresenterTest, PresenterFollowsWhatTheSystemCanDo) {
    struct Case {
        bool noRedirection, gpuWorks, layeredWorks;
        WindowPresenter expected;
        std::string inner;  // kind inside the recovering wrapper; empty for a bare or no surface
    };
    const Case cases[] = {
        {false, true, true, WindowPresenter::Gpu, "gpu"}, {false, false, true, WindowPresenter::Software, ""},
        {true, true, true, WindowPresenter::Gpu, "gpu"},  {true, false, true, WindowPresenter::Layered, "layered"},
        {true, false, false, WindowPresenter::None, ""},
    };
    for (const Case& c : cases) {
        Kinds kinds;
        kinds.gpuWorks = c.gpuWorks;
        kinds.layeredWorks = c.layeredWorks;
        WindowPresenter chosen = WindowPresenter::Gpu;
        auto surface = chooseWindowSurface(kinds.choice(c.noRedirection), 10, 10, &chosen);
        EXPECT_EQ(chosen, c.expected) << c.noRedirection << c.gpuWorks << c.layeredWorks;
        EXPECT_EQ(surface != nullptr, c.expected != WindowPresenter::None);
        EXPECT_EQ(innerKind(surface.get()), c.inner);
        if (c.noRedirection)
            EXPECT_EQ(kinds.softwareMade, 0) << "GDI output never reaches a composition-only window";
    }
}

TEST(WindowPresenterTest, LayeredFallbackIsAnnouncedOncePerProcess) {
    test::RenderLogCapture log;
    const bool before = layeredFallbackAnnounced();
    Kinds kinds;
    kinds.gpuWorks = false;
    auto first = chooseWindowSurface(kinds.choice(true), 10, 10);
    auto second = chooseWindowSurface(kinds.choice(true), 10, 10);
    EXPECT_TRUE(layeredFallbackAnnounced());
    EXPECT_EQ(log.count("[Render] Composition presenter unavailable"), before ? 0 : 1);
}

TEST(WindowPresenterTest, FailingCompositionWindowMovesToTheLayeredPresenterNotToBlank) {
    test::RenderLogCapture log;
    Kinds kinds;
    auto surface = chooseWindowSurface(kinds.choice(true), 10, 10);
    ASSERT_EQ(innerKind(surface.get()), "gpu");
    kinds.gpuFailing = true;
    EXPECT_FALSE(surface->beginFrame());
    EXPECT_FALSE(surface->beginFrame());  // a fresh GPU surface fails too
    EXPECT_TRUE(surface->beginFrame());
    EXPECT_EQ(innerKind(surface.get()), "layered");
    EXPECT_TRUE(surface->present());
    EXPECT_EQ(log.count("[Render] Replacing failed GPU backend with software rendering"), 1);
}

TEST(WindowPresenterTest, ALayeredWindowRebuildsItsPresenterAfterAFailedFrame) {
    Kinds kinds;
    kinds.gpuWorks = false;
    auto surface = chooseWindowSurface(kinds.choice(true), 10, 10);
    ASSERT_EQ(innerKind(surface.get()), "layered");
    kinds.layeredFailing = true;
    EXPECT_FALSE(surface->beginFrame());
    kinds.layeredFailing = false;
    const int made = kinds.layeredMade;
    EXPECT_TRUE(surface->beginFrame());
    EXPECT_EQ(kinds.layeredMade, made + 1);
    EXPECT_EQ(innerKind(surface.get()), "layered");
}

TEST(WindowPresenterTest, AWindowWithoutAnySurfaceSaysSoOnce) {
    test::RenderLogCapture log;
    Kinds kinds;
    kinds.gpuWorks = false;
    auto surface = chooseWindowSurface(kinds.choice(true), 10, 10);
    ASSERT_NE(surface, nullptr);
    kinds.layeredFailing = true;
    kinds.layeredWorks = false;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(surface->beginFrame());
    EXPECT_EQ(log.count("[Render] No surface could be made for the window"), 1);
}

}  // namespace
}  // namespace lumo
