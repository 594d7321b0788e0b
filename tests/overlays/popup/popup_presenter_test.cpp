#include "overlays/popup/popup_presenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lumo/platform/layered_surface.h"
#include "lumo/platform/recovering_surface.h"
#include "lumo/platform/surface.h"

namespace quorv {
namespace {

class MemoryPresenter : public lumo::LayeredPresenter {
public:
    bool alive() const override { return true; }
    std::uint32_t* allocate(int width, int height) override {
        pixels.assign(static_cast<std::size_t>(width) * height, 0);
        return pixels.data();
    }
    bool show(int, int) override { return true; }
    void* window() const override { return nullptr; }
    std::vector<std::uint32_t> pixels;
};

TEST(PopupPresenter, LayeredAcceptedPlainSoftwareRefused) {
    EXPECT_EQ(ClassifyPopupSurface(nullptr), PopupPresenter::None);

    std::unique_ptr<lumo::Surface> software = lumo::Surface::createOffscreen(32, 32);
    ASSERT_NE(software, nullptr);
    EXPECT_EQ(ClassifyPopupSurface(software.get()), PopupPresenter::Software);
    EXPECT_FALSE(PopupPresenterAccepted(PopupPresenter::Software));

    auto layered = std::make_unique<lumo::LayeredSurface>(std::make_unique<MemoryPresenter>(), 32, 32);
    ASSERT_TRUE(layered->ready());
    EXPECT_EQ(ClassifyPopupSurface(layered.get()), PopupPresenter::Layered);
    lumo::RecoveringSurface wrapped(std::move(layered), nullptr, nullptr);
    EXPECT_EQ(ClassifyPopupSurface(&wrapped), PopupPresenter::Layered) << "seen through the recovering wrapper";
    EXPECT_TRUE(PopupPresenterAccepted(PopupPresenter::Layered));
    EXPECT_TRUE(PopupPresenterAccepted(PopupPresenter::Gpu));
}

}  // namespace
}  // namespace quorv
