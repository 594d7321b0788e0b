#include "settings/pages/device_board.h"

#include <gtest/gtest.h>
#include <png.h>

#include "app/util/text_conversion.h"

#include "lumo/core/event.h"
#include "lumo/platform/image.h"
#include "settings/framework/page_fixture.h"
#include "settings/pages/device_stats_test_support.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::PageFixture;

// A 4 x 2 PNG file.
constexpr const char* kBoardPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAYAAAB/qH1jAAAAEklEQVR4nGM4YWT0HxkzoAsAACR1EVnFpgq+AAAAAElFTkSuQmCC";

std::string BoardPngUrl() {
    return std::string("data:image/png;base64,") + kBoardPngBase64;
}

json BoardPeer(const std::string& id, bool paired, json extra = json::object()) {
    json peer = {{"device_id", id}, {"name", id + " name"}, {"paired", paired}};
    peer.update(extra);
    return peer;
}

struct BoardFixture {
    explicit BoardFixture(json snapshot = json::object()) : f("/rerevire_dozez") {
        test::AddPageAssets(f.page.state.Writable());
        page = std::make_shared<Page>(f.page);
        board = std::make_shared<DeviceBoard>(page, std::move(snapshot));
        board->setFrame({board->frame().left, board->frame().top, 600, 330});
    }
    void Mouse(int type, float x, float y) {
        lumo::MouseEvent e(type, x, y, lumo::kButtonPrimary);
        board->onEvent(e);
    }
    const DeviceNode* Node(const std::string& id) {
        nodes = board->BuildNodes();
        for (const auto& n : nodes)
            if (n.deviceId == id)
                return &n;
        return nullptr;
    }
    static float CentreX(const DeviceNode& n) { return (n.rect.left + n.rect.right) / 2; }
    static float CentreY(const DeviceNode& n) { return (n.rect.top + n.rect.bottom) / 2; }

    PageFixture f;
    std::shared_ptr<Page> page;
    std::shared_ptr<DeviceBoard> board;
    std::vector<DeviceNode> nodes;
};

TEST(DeviceBoard, NodeSizeFollowsTheUnionOfTheDisplays) {
    const struct {
        json device;
        float w, h;
    } rows[] = {
        {json::object(), 174, 97.875f},  // the default single 1920 x 1080 display
        {{{"screen_width", 1280}, {"screen_height", 1024}}, 132.5f, 106},
        {{{"displays",
           {{{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1080}},
            {{"x", 1920}, {"y", 0}, {"width", 1920}, {"height", 1080}}}}},
         174,
         48.9375f},
        {{{"displays",
           {{{"x", -1080}, {"y", -500}, {"width", 1080}, {"height", 1920}},
            {{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1080}}}}},
         106 * 3000.0f / 1920.0f,
         106},
        {{{"displays", json::array()}, {"screen_width", 0}, {"screen_height", 0}}, 106, 106},  // at least 1 x 1
    };
    for (const auto& row : rows) {
        BoardFixture b(row.device);
        const auto self = b.board->BuildNodes().at(0);
        EXPECT_FLOAT_EQ(self.rect.width(), row.w) << row.device;
        EXPECT_FLOAT_EQ(self.rect.height(), row.h) << row.device;
        EXPECT_FLOAT_EQ(BoardFixture::CentreX(self), 300) << "this computer stays in the middle";
        EXPECT_FLOAT_EQ(BoardFixture::CentreY(self), 165);
    }
}

TEST(DeviceBoard, LayoutPlacesPairedPeersOnly) {
    BoardFixture b(
        json{{"device_name", "Desk"},
             {"peers", {BoardPeer("a", true), BoardPeer("b", false), BoardPeer("c", true), BoardPeer("d", true)}},
             {"layout_config",
              {{{"device_id", "a"}, {"x", 1}, {"y", 0}},
               {{"device_id", "c"}, {"x", -1}, {"y", 0.5}},
               {{"device_id", "gone"}, {"x", 0.2}, {"y", -1}}}}});
    const auto nodes = b.board->BuildNodes();
    ASSERT_EQ(nodes.size(), 4u) << "this computer and the three paired peers";
    EXPECT_EQ(nodes[0].name, "Desk");
    EXPECT_TRUE(nodes[0].isSelf);
    EXPECT_FLOAT_EQ(BoardFixture::CentreX(nodes[1]), 0.88f * 600);
    EXPECT_FLOAT_EQ(BoardFixture::CentreX(nodes[2]), 0.12f * 600);
    EXPECT_FLOAT_EQ(BoardFixture::CentreY(nodes[2]), (0.5f * 0.38f + 0.5f) * 330);
    EXPECT_EQ(nodes[3].deviceId, "d");
    EXPECT_FLOAT_EQ(BoardFixture::CentreX(nodes[3]), (0.5f * 0.38f + 0.5f) * 600) << "no entry: half a step right";
    EXPECT_FLOAT_EQ(BoardFixture::CentreY(nodes[3]), 165);

    BoardFixture wide(
        json{{"peers", {BoardPeer("a", true)}}, {"layout_config", {{{"device_id", "a"}, {"x", 4}, {"y", 0}}}}});
    EXPECT_FLOAT_EQ(BoardFixture::CentreX(*wide.Node("a")), 0.88f * 600) << "divided by the largest coordinate";
    BoardFixture none;
    EXPECT_EQ(none.board->BuildNodes().at(0).name, "This computer");
}

TEST(DeviceBoard, WallpapersAreDecodedOncePerTextAndWithinTheLimit) {
    const std::string png = BoardPngUrl();
    auto padded = [&png](std::size_t length) { return png + std::string(length - png.size(), '='); };
    BoardFixture b(json{{"wallpaper_data_url", padded(kWallpaperUrlLimit)},
                        {"peers",
                         {BoardPeer("a", true, {{"wallpaper_data_url", padded(kWallpaperUrlLimit + 1)}}),
                          BoardPeer("b", false, {{"wallpaper_data_url", png}})}}});
    ASSERT_TRUE(b.board->defaultWallpaper && !b.board->defaultWallpaper->empty()) << "the built-in picture";
    ASSERT_EQ(b.board->wallpapers.size(), 2u) << "this computer and the paired peer";
    const auto self = b.board->wallpapers.at("").image;
    ASSERT_TRUE(self) << "exactly at the limit: decoded";
    EXPECT_EQ(self->width(), 4);
    EXPECT_EQ(b.board->wallpapers.at("a").image, nullptr) << "one character more: not decoded";

    json next = b.board->snapshot;
    next["peers"][0]["wallpaper_data_url"] = png;
    b.board->ApplySnapshot(next);
    EXPECT_EQ(b.board->wallpapers.at("").image, self) << "an unchanged text keeps its picture";
    EXPECT_TRUE(b.board->wallpapers.at("a").image) << "a changed text is decoded";

    for (const std::string bad :
         {std::string("data:image/png;base64,"), std::string("data:image/jpeg;base64,") + kBoardPngBase64,
          std::string("data:image/png;base64,PHN2ZyB3aWR0aD0iMTAiIGhlaWdodD0iMTAiLz4="),
          std::string("data:image/png;base64,!!!!"), std::string("garbage")})
        EXPECT_EQ(DecodeWallpaper(bad).image, nullptr) << bad;
}

// A grey PNG data URL of the size.
std::string BoardPngUrlOfSize(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_GRAY;
    const std::vector<std::uint8_t> pixels(std::size_t(width) * height, 0x80);
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<std::uint8_t> png(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr));
    png.resize(size);
    return "data:image/png;base64," + EncodeBase64(png.data(), png.size());
}

TEST(DeviceBoard, AWallpaperLargerThanAThumbnailIsNotDecoded) {
    const struct {
        int width, height;
        bool decoded;
    } cases[] = {{480, 270, true}, {270, 480, true}, {481, 270, false}, {1024, 1024, false}};
    for (const auto& c : cases) {
        const WallpaperEntry entry = DecodeWallpaper(BoardPngUrlOfSize(c.width, c.height));
        EXPECT_EQ(entry.image != nullptr, c.decoded) << c.width << " x " << c.height;
    }
}

TEST(DeviceBoard, PaintingDrawsFramesWallpapersAndLabels) {
    BoardFixture b(
        json{{"device_name", "Desk"},
             {"displays",
              {{{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1080}, {"primary", true}},
               {{"x", 1920}, {"y", 0}, {"width", 1920}, {"height", 1080}}}},
             {"peers", {BoardPeer("a", true, {{"available", false}, {"wallpaper_data_url", BoardPngUrl()}})}},
             {"layout_config", {{{"device_id", "a"}, {"x", 0}, {"y", 1}}}}});
    test::ParagraphCanvas canvas;
    b.board->onPaint(&canvas);
    const auto frames = canvas.opsNamed("drawRoundRect");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].paint.color, MakePalette(false).accent) << "this computer's primary display";
    EXPECT_EQ(frames[1].paint.color, lumo::Color::fromRgb(0x24252C));
    EXPECT_EQ(frames[2].paint.color, lumo::Color::fromRgb(0x24252C));
    const auto images = canvas.opsNamed("drawImageRect");
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].alpha, 1.0f);
    EXPECT_EQ(images[2].alpha, 0.55f) << "an unavailable peer is faded";
    EXPECT_FLOAT_EQ(images[2].rect.left, frames[2].rect.left + 3) << "a 3-pixel frame stays visible";
    // The 2:1 picture covers the 16:9 inner box: its full height, cropped evenly at the sides.
    const lumo::Rect inner = images[2].rect;
    const float s = std::max(inner.width() / 4, inner.height() / 2);
    EXPECT_FLOAT_EQ(canvas.imageSources[2].width(), inner.width() / s);
    EXPECT_FLOAT_EQ(canvas.imageSources[2].top, 0);
    EXPECT_FLOAT_EQ(canvas.imageSources[2].left, (4 - inner.width() / s) / 2);
    EXPECT_GT(canvas.imageSources[2].left, 0);
    EXPECT_EQ(canvas.opsNamed("drawRect").size(), 3u) << "one scrim per wallpaper";
    for (const char* text : {"Desk", "3840 \xC3\x97 1080", "a name", "1920 \xC3\x97 1080"})
        EXPECT_NE(canvas.Find(text), nullptr) << text;

    BoardFixture tiny(json{{"displays",
                            {{{"x", 0}, {"y", 0}, {"width", 100}, {"height", 100}},
                             {{"x", 100}, {"y", 0}, {"width", 2}, {"height", 100}}}}});
    test::ParagraphCanvas small;
    tiny.board->onPaint(&small);
    EXPECT_EQ(small.opsNamed("drawRoundRect").size(), 2u);
    EXPECT_EQ(small.opsNamed("drawImageRect").size(), 1u) << "a display of 6 pixels or less gets no wallpaper";
}

json TwoDeviceSnapshot() {
    return {{"peers", {BoardPeer("a", true)}}, {"layout_config", {{{"device_id", "a"}, {"x", 1}, {"y", 0}}}}};
}

TEST(DeviceBoard, ADragSnapsToTheNearestFreeSideAndPostsTheLayout) {
    BoardFixture b(TwoDeviceSnapshot());
    b.Mouse(lumo::kEventMouseDown, 300, 165);
    EXPECT_TRUE(b.board->dragId.empty()) << "this computer cannot be dragged";
    b.Mouse(lumo::kEventMouseDown, 528, 165);
    ASSERT_EQ(b.board->dragId, "a");
    b.Mouse(lumo::kEventMouseMove, 100, 170);
    const float leftOfSelf = 300 - 87 - 87 - 0.5f;
    EXPECT_NEAR(BoardFixture::CentreX(*b.Node("a")), leftOfSelf, 1e-3);
    EXPECT_NEAR(BoardFixture::CentreY(*b.Node("a")), 170, 1e-3) << "slides along the side";
    b.Mouse(lumo::kEventMouseMove, 300, 20);  // above this computer
    EXPECT_NEAR(BoardFixture::CentreY(*b.Node("a")), 165 - 48.9375 - 48.9375 - 0.5, 1e-3);
    b.Mouse(lumo::kEventMouseUp, 310, 20);
    EXPECT_TRUE(b.board->dragId.empty());
    ASSERT_EQ(b.f.Actions(), std::vector<std::string>{"rerevire_dozez_update_layout"});
    const json layout = b.f.LastRequest<SetDeviceLayout>().layout;
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0]["device_id"], "a");
    EXPECT_TRUE(layout[0]["x"].is_number_float());
    EXPECT_NEAR(layout[0]["x"].get<double>(), (310.0 / 600 - 0.5) / 0.38, 1e-5);
    EXPECT_NEAR(layout[0]["y"].get<double>(), ((165 - 97.875 - 0.5) / 330 - 0.5) / 0.38, 1e-5);
}

TEST(DeviceBoard, ADropWithNoFreeSideKeepsTheLastPlace) {
    BoardFixture c(json{{"peers", {BoardPeer("a", true)}},
                        {"screen_width", 3000},
                        {"screen_height", 100},
                        {"layout_config", {{{"device_id", "a"}, {"x", 0}, {"y", 1}}}}});
    c.board->setFrame({c.board->frame().left, c.board->frame().top, 200,
                       c.board->frame().height});  // too narrow for any place beside this computer
    const json before = c.board->layout;
    c.Mouse(lumo::kEventMouseDown, 100, 0.88f * 330);
    ASSERT_EQ(c.board->dragId, "a");
    c.Mouse(lumo::kEventMouseUp, 10, 10);
    EXPECT_EQ(c.f.LastRequest<SetDeviceLayout>().layout, before) << "the previous layout is posted unchanged";
}

TEST(DeviceBoard, SnapshotsWaitForTheDragToEnd) {
    BoardFixture b(TwoDeviceSnapshot());
    json moved = TwoDeviceSnapshot();
    moved["layout_config"][0]["x"] = -1;
    b.Mouse(lumo::kEventMouseDown, 528, 165);
    b.board->ApplySnapshot(moved);
    EXPECT_EQ(b.board->layout[0]["x"], 1) << "ignored during the drag";
    b.Mouse(lumo::kEventMouseUp, 528, 165);
    b.board->ApplySnapshot(moved);
    EXPECT_EQ(b.board->layout[0]["x"], -1) << "the next snapshot after the release is applied";
}

TEST(DeviceBoard, ALostReleaseEndsTheDrag) {
    for (const int lost : {int(lumo::kEventCancel), int(lumo::kEventMouseLeave)}) {
        BoardFixture b(TwoDeviceSnapshot());
        b.Mouse(lumo::kEventMouseDown, 528, 165);
        b.Mouse(lumo::kEventMouseMove, 100, 165);
        if (lost == lumo::kEventCancel) {
            lumo::Event cancel(lumo::kEventCancel);
            b.board->onEvent(cancel);
        } else {
            b.Mouse(lumo::kEventMouseLeave, 0, 0);
        }
        EXPECT_TRUE(b.board->dragId.empty()) << lost;
        EXPECT_EQ(b.f.Actions(), std::vector<std::string>{"rerevire_dozez_update_layout"})
            << "the moved layout is kept";
        json moved = TwoDeviceSnapshot();
        moved["layout_config"][0]["x"] = -1;
        b.board->ApplySnapshot(moved);
        EXPECT_EQ(b.board->layout[0]["x"], -1) << "later snapshots are applied again";
    }
}

}  // namespace
}  // namespace quorv::settings
