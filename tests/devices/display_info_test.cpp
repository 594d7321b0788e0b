#include "devices/display_info.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "devices/device_system.h"
#include "devices/device_text.h"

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
    // Read without throwing: a member of the wrong type is a refusal that leaves the list as it was.
    std::vector<DisplayInfo> read = {DisplayInfo{"kept", 0, 0, 1, 1, true}};
    for (const char* refused : {R"([{"id":"a","x":"left"}])", R"([{"id":7}])", R"([{"id":"a","primary":1}])"})
        EXPECT_FALSE(ReadDisplays(nlohmann::json::parse(refused), read)) << refused;
    EXPECT_EQ(read.size(), 1u);
    EXPECT_TRUE(ReadDisplays(nlohmann::json::parse(R"([{"id":"b"}])"), read));
    EXPECT_EQ(read, (std::vector<DisplayInfo>{{"b", 0, 0, 1, 1, false}}));
}

TEST(DisplaysJson, FloatingNumbersTakeTheDefaultAndHugeIntegersTheLimit) {
    const struct {
        const char* element;
        DisplayInfo expected;
    } cases[] = {
        {R"({"id":"a","x":1e300,"y":-1e300,"width":1e300,"height":-1e300})", {"a", 0, 0, 1, 1, false}},
        {R"({"id":"a","x":2.5,"y":-0.5,"width":1920.0,"height":1080.5})", {"a", 0, 0, 1, 1, false}},
        {R"({"id":"a","x":18446744073709551615,"y":-9223372036854775808,"width":18446744073709551615,
             "height":-9223372036854775808})",
         {"a", 1000000, -1000000, 65535, 1, false}},
        {R"({"id":"a","x":-1,"y":7,"width":1920,"height":1080})", {"a", -1, 7, 1920, 1080, false}},
    };
    for (const auto& c : cases) {
        const auto displays = DisplaysFromJson(nlohmann::json::array({nlohmann::json::parse(c.element)}));
        ASSERT_EQ(displays.size(), 1u) << c.element;
        EXPECT_EQ(displays[0], c.expected) << c.element;
    }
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

TEST(DisplaysTxt, SixFieldsRoundTrip) {
    const DisplayInfo display{"\\\\.\\DISPLAY2", -1280, 100, 1280, 1024, false};
    DisplayInfo parsed;
    ASSERT_TRUE(ParseDisplayTxt(DisplayTxt(display), parsed));
    EXPECT_EQ(parsed, display);

    const struct {
        const char* text;
        bool ok;
        DisplayInfo expected;
    } cases[] = {
        {"A,0,0,1920,1080", false, {}},
        {"A,0,0,1920,1080,yes", true, {"A", 0, 0, 1920, 1080, false}},
        {"A,0,0,1920,1080,", true, {"A", 0, 0, 1920, 1080, false}},
        {",0,0,70000,0,1", true, {"", 0, 0, 65535, 1, true}},
        {"A,-5000000,2000000,10,10,1", true, {"A", -1000000, 1000000, 10, 10, true}},
        {"A,0,0,1x,10,1", false, {}},
        {"A,0,,10,10,1", false, {}},
        {"A,0,0,10,10,1,extra", true, {"A", 0, 0, 10, 10, false}},
        {"A,+5,0,10,10,1", false, {}},
        {"A,1-2,0,10,10,1", false, {}},
        {"A,0,0,10,99999999999,1", false, {}},
        {"A,0,0,10,10", false, {}},
        {"A,-0,007,10,10,1", true, {"A", 0, 7, 10, 10, true}},
        {"A,-,0,10,10,1", false, {}},
        {"A,-2147483648,2147483647,10,10,0", true, {"A", -1000000, 1000000, 10, 10, false}},
        {"A,-2147483649,0,10,10,0", false, {}},
        {"A,0,2147483648,10,10,0", false, {}},
    };
    for (const auto& c : cases) {
        DisplayInfo out;
        EXPECT_EQ(ParseDisplayTxt(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.text;
        }
    }
}

const std::vector<DisplayInfo> kSideBySide = {{"A", 0, 0, 1920, 1080, true}, {"B", 1920, 0, 1920, 1080, false}};

TEST(DisplayGeometry, OuterEdges) {
    const std::vector<DisplayInfo> stacked = {{"A", 0, 0, 1920, 1080, true}, {"B", 0, 1080, 1920, 1080, false}};
    const std::vector<DisplayInfo> shorterMiddle = {
        {"L", 0, 0, 1920, 1080, true}, {"M", 1920, 0, 1920, 720, false}, {"R", 3840, 0, 1920, 1080, false}};
    const struct {
        const std::vector<DisplayInfo>* displays;
        ScreenPoint point;
        int edges;
        int expected;
    } cases[] = {
        {&kSideBySide, {1919, 500}, kEdgeRight, 0},
        {&kSideBySide, {3839, 500}, kEdgeRight, kEdgeRight},
        {&kSideBySide, {4000, 500}, kEdgeRight, kEdgeRight},
        {&kSideBySide, {1920, 500}, kEdgeLeft, 0},
        {&kSideBySide, {0, 500}, kEdgeLeft | kEdgeRight, kEdgeLeft},
        {&kSideBySide, {0, 1080}, kEdgeLeft, 0},
        {&kSideBySide, {0, 0}, kEdgeTop | kEdgeLeft, kEdgeLeft},
        {&kSideBySide, {2000, 0}, kEdgeTop, kEdgeTop},
        {&kSideBySide, {2000, 1079}, kEdgeBottom, kEdgeBottom},
        {&kSideBySide, {2000, 500}, 15, 0},
        {&stacked, {500, 1079}, kEdgeBottom, 0},
        {&stacked, {500, 2159}, kEdgeBottom, kEdgeBottom},
        {&stacked, {500, 1080}, kEdgeTop, 0},
        // A shorter monitor in the middle: the rows below it are outer edges of its neighbours only
        // where the point is on that neighbour, or off every monitor.
        {&shorterMiddle, {4000, 900}, kEdgeRight, 0},
        {&shorterMiddle, {100, 900}, kEdgeLeft, 0},
        {&shorterMiddle, {4000, 900}, 15, 0},
        {&shorterMiddle, {100, 900}, 15, 0},
        {&shorterMiddle, {1919, 900}, kEdgeRight, kEdgeRight},
        {&shorterMiddle, {3840, 900}, kEdgeLeft, kEdgeLeft},
        {&shorterMiddle, {1919, 500}, kEdgeRight, 0},
        {&shorterMiddle, {3000, 719}, kEdgeBottom, kEdgeBottom},
        {&shorterMiddle, {2500, 900}, kEdgeRight, kEdgeRight},
        {&shorterMiddle, {5759, 900}, kEdgeRight, kEdgeRight},
        {&shorterMiddle, {6000, 900}, kEdgeRight, kEdgeRight},
        {&shorterMiddle, {-5, 900}, kEdgeLeft, kEdgeLeft},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OuterEdgeAt(*c.displays, c.point, c.edges), c.expected)
            << c.point.x << "," << c.point.y << " edges " << c.edges;
    }
}

TEST(DisplayGeometry, PlaceOnEdge) {
    const std::vector<DisplayInfo> single = {{"A", 0, 0, 1920, 1080, true}};
    // B sits lower than A, so the right edge of the pair has A's upper rows uncovered by B only.
    const std::vector<DisplayInfo> offset = {{"A", 0, 0, 1920, 1080, true}, {"B", 1920, 500, 1280, 1024, false}};
    const std::vector<DisplayInfo> onePixel = {{"A", 0, 0, 1, 1, true}};
    const std::vector<DisplayInfo> narrow = {{"A", 5, 0, 1, 100, true}};
    const std::vector<DisplayInfo> flat = {{"A", 0, 7, 100, 1, true}};
    const struct {
        const std::vector<DisplayInfo>* displays;
        int edge;
        std::int32_t ratio;
        std::int32_t originX, originY, width, height;
        ScreenPoint expected;
    } cases[] = {
        {&single, kEdgeLeft, 0, 0, 0, 1920, 1080, {1, 1}},
        {&single, kEdgeLeft, 65535, 0, 0, 1920, 1080, {1, 1078}},
        {&single, kEdgeLeft, 100000, 0, 0, 1920, 1080, {1, 1078}},
        {&single, kEdgeRight, 32768, 0, 0, 1920, 1080, {1918, 539}},
        {&single, kEdgeTop, 0, 0, 0, 1920, 1080, {1, 1}},
        {&single, kEdgeBottom, 65535, 0, 0, 1920, 1080, {1918, 1078}},
        {&kSideBySide, kEdgeRight, 0, 0, 0, 3840, 1080, {3838, 1}},
        {&kSideBySide, kEdgeLeft, 65535, 0, 0, 3840, 1080, {1, 1078}},
        // Rows 0..499 on the right belong to A's outer edge; further down to B's.
        {&offset, kEdgeRight, 0, 0, 0, 3200, 1524, {1918, 1}},
        {&offset, kEdgeRight, 65535, 0, 0, 3200, 1524, {3198, 1522}},
        {&offset, kEdgeTop, 65535, 0, 0, 3200, 1524, {3198, 501}},
        {nullptr, kEdgeLeft, 65535, 10, 20, 100, 50, {109, 69}},
        {&single, 0, 65535, 0, 0, 1920, 1080, {1919, 1079}},
        // A display one pixel wide or high is entered on its only column or row, from every side.
        {&onePixel, kEdgeLeft, 32768, 0, 0, 1, 1, {0, 0}},
        {&onePixel, kEdgeTop, 32768, 0, 0, 1, 1, {0, 0}},
        {&onePixel, kEdgeRight, 32768, 0, 0, 1, 1, {0, 0}},
        {&onePixel, kEdgeBottom, 32768, 0, 0, 1, 1, {0, 0}},
        {&narrow, kEdgeLeft, 32768, 5, 0, 1, 100, {5, 49}},
        {&narrow, kEdgeRight, 32768, 5, 0, 1, 100, {5, 49}},
        {&flat, kEdgeTop, 32768, 0, 7, 100, 1, {49, 7}},
        {&flat, kEdgeBottom, 32768, 0, 7, 100, 1, {49, 7}},
    };
    const std::vector<DisplayInfo> none;
    for (const auto& c : cases) {
        const ScreenPoint placed =
            PlaceOnEdge(c.displays ? *c.displays : none, c.edge, c.ratio, c.originX, c.originY, c.width, c.height);
        EXPECT_EQ(placed, c.expected) << "edge " << c.edge << " ratio " << c.ratio << " got " << placed.x << ","
                                      << placed.y;
    }
}

}  // namespace
}  // namespace quorv
