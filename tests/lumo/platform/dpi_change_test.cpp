#include "lumo/platform/dpi_change.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(DpiChange, AWindowPlacedByScreenCoordinatesKeepsItsBounds) {
    const WindowBounds spanning{-1920, 0, 2560, 1440};
    const WindowBounds suggested{-1920, 0, 4800, 2160};  // what Windows proposes for 150 % from 100 %
    struct Case {
        bool keeps;
        const WindowBounds* suggested;
        std::optional<WindowBounds> applied;
        std::optional<WindowExtent> scaledSize;
    };
    const Case cases[] = {
        {true, &suggested, std::nullopt, WindowExtent{spanning.width(), spanning.height()}},
        {true, nullptr, std::nullopt, WindowExtent{spanning.width(), spanning.height()}},
        {false, &suggested, suggested, std::nullopt},
        {false, nullptr, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boundsAfterDpiChange(c.keeps, c.suggested), c.applied) << c.keeps << (c.suggested != nullptr);
        EXPECT_EQ(dpiScaledSizeAnswer(c.keeps, {spanning.width(), spanning.height()}), c.scaledSize) << c.keeps;
    }
}

}  // namespace
}  // namespace lumo
