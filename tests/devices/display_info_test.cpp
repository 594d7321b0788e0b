#include "devices/display_info.h"

#include <gtest/gtest.h>

#include "devices/device_system.h"

namespace quorv {
namespace {

TEST(DisplaysJson, RoundTripKeepsOrderAndFields) {
    const std::vector<DisplayInfo> displays = {{"\\\\.\\DISPLAY1", 0, 0, 1920, 1080, true},
                                               {"\\\\.\\DISPLAY2", -1280, 100, 1280, 1024, false}};
    const nlohmann::json json = DisplaysToJson(displays);
    EXPECT_EQ(json[1], nlohmann::json::parse(R"({"id":"\\\\.\\DISPLAY2","x":-1280,"y":100,"width":1280,
                                                  "height":1024,"primary":false})"));
    EXPECT_EQ(DisplaysFromJson(json), displays);
}

TEST(DisplaysJson, ReceivedListsAreBoundedAndClamped) {
    nlohmann::json many = nlohmann::json::array();
    for (int i = 0; i < 40; ++i)
        many.push_back({{"id", "D" + std::to_string(i)}, {"x", i}});
    const auto kept = DisplaysFromJson(many);
    ASSERT_EQ(kept.size(), 32u);
    EXPECT_EQ(kept.back().id, "D31");

    const auto clamped = DisplaysFromJson(
        nlohmann::json::parse(R"([{"id":"a","width":0,"x":-5000000,"height":70000},{"id":""},{"x":1},5,{"id":"b"}])"));
    ASSERT_EQ(clamped.size(), 2u);
    EXPECT_EQ(clamped[0].width, 1);
    EXPECT_EQ(clamped[0].height, 65535);
    EXPECT_EQ(clamped[0].x, -1000000);
    EXPECT_EQ(clamped[1], (DisplayInfo{"b", 0, 0, 1, 1, false}));

    EXPECT_TRUE(DisplaysFromJson(nlohmann::json::object()).empty());
    EXPECT_THROW(DisplaysFromJson(nlohmann::json::parse(R"([{"id":"a","x":"left"}])")), nlohmann::json::exception);
}

TEST(DisplaysFallback, VirtualScreenAsOnePrimaryDisplay) {
    EXPECT_EQ(FallbackDisplays(-10, 5, 0, 600), (std::vector<DisplayInfo>{{"DISPLAY", -10, 5, 1, 600, true}}));
}

TEST(WallpaperThumbnail, FittedInto480By270) {
    const struct {
        int width, height, thumbWidth, thumbHeight;
    } cases[] = {{960, 540, 480, 270},
                 {100, 100, 270, 270},
                 {4000, 1000, 480, 120},
                 {1920, 1200, 432, 270},
                 {100000, 1, 480, 1}};
    for (const auto& c : cases) {
        const ThumbnailSize size = WallpaperThumbnailSize(c.width, c.height);
        EXPECT_EQ(size.width, c.thumbWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.thumbHeight) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace quorv
