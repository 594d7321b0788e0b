#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/recording_canvas.h"
#include "lumo/platform/surface.h"
#include "overlays/keyecho/key_cap_sprites.h"
#include "overlays/keyecho/key_echo_paint.h"
#include "overlays/keyecho/key_echo_surface.h"

namespace quorv {
namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 240;
constexpr std::uint64_t kStart = 5'000'000;

KeyEchoEvent Key(const char* label) {
    return {KeyEchoEvent::kKey, label, 0, 0, 0};
}

KeyEchoStyle TopLeft() {
    KeyEchoStyle style;
    style.positionXPercent = 8;
    style.positionYPercent = 10;
    return style;
}

KeyEchoScene SceneAt(const KeyEchoEntries& entries, const KeyEchoStyle& style, const KeyCapFonts& fonts,
                     std::uint64_t now) {
    const KeyEchoBlockLayout block = entries.groups.empty()
                                         ? KeyEchoBlockLayout{}
                                         : LayoutKeyEchoGroups(entries, style, fonts, kWidth, kHeight);
    return KeyEchoSceneAt(entries, style, fonts, block, kWidth, kHeight, now);
}

lumo::SurfaceSnapshot Render(const KeyEchoScene& scene, const KeyEchoStyle& style, const KeyCapFonts& fonts,
                             KeyCapSprites& sprites) {
    auto surface = lumo::Surface::createOffscreen(kWidth, kHeight);
    EXPECT_NE(surface, nullptr);
    if (surface == nullptr || !surface->beginFrame()) {
        return {};
    }
    lumo::Canvas& canvas = *surface->canvas();
    canvas.beginFrame(kWidth, kHeight, 1.0f);
    canvas.clear({0, 0, 0, 0});
    PaintKeyEchoScene(canvas, scene, style, fonts, &sprites);
    EXPECT_TRUE(surface->present());
    return surface->snapshot();
}

// Pixels that differ between two frames outside the rectangle (grown to whole pixels).
int DifferingOutside(const lumo::SurfaceSnapshot& a, const lumo::SurfaceSnapshot& b, const lumo::Rect& inside) {
    const int left = static_cast<int>(std::floor(inside.left));
    const int top = static_cast<int>(std::floor(inside.top));
    const int right = static_cast<int>(std::ceil(inside.right));
    const int bottom = static_cast<int>(std::ceil(inside.bottom));
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool within = !inside.isEmpty() && x >= left && x < right && y >= top && y < bottom;
            const std::size_t i = std::size_t(y) * kWidth + std::size_t(x);
            differing += !within && a.pixels[i] != b.pixels[i] ? 1 : 0;
        }
    }
    return differing;
}

// A frame repainted only where the scene changed is the frame painted in full: from one drawn frame to the
// next, no pixel outside the change differs. Typing a word (each key widens its cap, which is drawn
// directly until the word rests), a shortcut joining the group, a second group growing in, the word coming to
// rest and the first group fading out and ending.
TEST(KeyEchoScene, ARepaintOfTheChangedPartAloneGivesTheWholeFrame) {
    const KeyEchoStyle style = TopLeft();
    const KeyCapFonts fonts(style.fontSize);
    KeyCapSprites sprites;
    KeyEchoEntries entries;
    struct Step {
        std::uint64_t at;
        const char* key;  // null: a tick of the animation alone
    };
    std::vector<Step> steps;
    const char* typed[] = {"h", "e", "l", "l", "o", "Ctrl + S"};
    for (int i = 0; i < 6; ++i) {
        steps.push_back({kStart + 50u * i, typed[i]});
    }
    for (std::uint64_t t = 310; t <= 700; t += 65) {
        steps.push_back({kStart + t, nullptr});
    }
    steps.push_back({kStart + 2500, "Enter"});
    steps.push_back({kStart + 2540, "w"});
    for (std::uint64_t t = 2600; t <= 3200; t += 120) {
        steps.push_back({kStart + t, nullptr});
    }
    // The first group fades from 2 x 3000 + 450 - 450 ms on and ends at 6450 ms.
    for (std::uint64_t t = 6000; t <= 6500; t += 100) {
        steps.push_back({kStart + t, nullptr});
    }
    KeyEchoScene before;
    lumo::SurfaceSnapshot shown = Render(before, style, fonts, sprites);
    int changes = 0;
    for (const Step& step : steps) {
        entries.Expire(step.at);
        if (step.key != nullptr) {
            entries.Add(Key(step.key), step.at, style.displayDurationMs);
        }
        KeyEchoScene after = SceneAt(entries, style, fonts, step.at);
        const lumo::Rect change = KeyEchoSceneChange(before, after);
        const lumo::SurfaceSnapshot next = Render(after, style, fonts, sprites);
        ASSERT_EQ(next.pixels.size(), shown.pixels.size());
        EXPECT_EQ(DifferingOutside(shown, next, change), 0) << "at " << step.at - kStart << " ms";
        changes += change.isEmpty() ? 0 : 1;
        before = std::move(after);
        shown = next;
    }
    EXPECT_GE(changes, 15) << "most steps change the picture";
    EXPECT_TRUE(entries.groups.empty() || entries.groups.size() == 1);
}

// What a step changes: a key typed into the resting word's cap changes that cap alone (its shadow included),
// not the caps before it; a still tick changes nothing; a fading group, or one that ends, changes where it is.
TEST(KeyEchoScene, TheChangeCoversWhatDiffersAlone) {
    const KeyEchoStyle style = TopLeft();
    const KeyCapFonts fonts(style.fontSize);
    KeyEchoEntries entries;
    entries.Add(Key("Ctrl + C"), kStart, style.displayDurationMs);
    entries.Add(Key("a"), kStart + 40, style.displayDurationMs);
    entries.Add(Key("b"), kStart + 80, style.displayDurationMs);
    const KeyEchoScene grown = SceneAt(entries, style, fonts, kStart + 1000);
    ASSERT_EQ(grown.items.size(), 2u);
    const lumo::Rect shortcut = grown.items[0].area;
    const lumo::Rect word = grown.items[1].area;

    EXPECT_TRUE(KeyEchoSceneChange(grown, SceneAt(entries, style, fonts, kStart + 1500)).isEmpty())
        << "standing still";

    entries.Add(Key("c"), kStart + 1600, style.displayDurationMs);
    const KeyEchoScene typed = SceneAt(entries, style, fonts, kStart + 1610);
    const lumo::Rect change = KeyEchoSceneChange(grown, typed);
    EXPECT_EQ(change, word.united(typed.items[1].area)) << "the word's cap, before and after";
    EXPECT_GT(change.left, shortcut.left + 40) << "the shortcut's cap stays";
    EXPECT_TRUE(typed.items[1].direct) << "the word being typed is drawn directly";

    const KeyEchoScene rested = SceneAt(entries, style, fonts, kStart + 1950);
    EXPECT_FALSE(rested.items[1].direct);
    EXPECT_EQ(KeyEchoSceneChange(typed, rested), typed.items[1].area) << "the word at rest: drawn from its raster";

    const KeyEchoScene fading = SceneAt(entries, style, fonts, kStart + 6200);
    EXPECT_EQ(KeyEchoSceneChange(rested, fading), shortcut.united(rested.items[1].area));
    entries.Expire(kStart + 6500);
    const KeyEchoScene ended = SceneAt(entries, style, fonts, kStart + 6500);
    EXPECT_TRUE(ended.items.empty());
    EXPECT_EQ(KeyEchoSceneChange(fading, ended), shortcut.united(fading.items[1].area));

    KeyEchoEntries clicks;
    clicks.Add({KeyEchoEvent::kClick, "left", 0.5f, 0.5f, 0}, kStart, style.displayDurationMs);
    const KeyEchoScene ring = SceneAt(clicks, style, fonts, kStart + 100);
    const lumo::Rect ringChange = KeyEchoSceneChange(ring, SceneAt(clicks, style, fonts, kStart + 116));
    EXPECT_EQ(ringChange, ring.items[0].area) << "a ring changes at every tick";
    EXPECT_LE(ringChange.width(), 140.0f);
}

// The surface asks its window to repaint the changed part alone, in its own coordinates (the frame shifted by
// its origin), and a change of style repaints all its caps draw on before and after.
TEST(KeyEchoScene, TheSurfaceRepaintsTheChangedPartOfItsWindow) {
    const lumo::FixedAdvanceMeasurer measurer;
    lumo::setTextMeasurer(&measurer);
    lumo::test::FakeFrameClock clock;
    clock.advanceMs(kStart);
    auto surface = std::make_shared<KeyEchoSurface>(clock);
    lumo::HeadlessWindow window;
    window.clientWidth = 600;
    window.clientHeight = 200;
    surface->SetFrame(1280, 799);
    window.setRootWidget(surface);
    const KeyEchoStyle style = TopLeft();
    surface->Submit(Key("Ctrl + C"), style);
    surface->Submit(Key("a"), style);
    const lumo::Point origin{40, 30};
    surface->Place(origin, 600, 200);
    lumo::test::RecordingCanvas canvas;
    window.renderFrame(&canvas);
    ASSERT_EQ(surface->Origin(), origin);
    clock.advanceMs(1000);
    surface->Submit({}, style);
    window.renderFrame(&canvas);
    ASSERT_EQ(surface->Scene().items.size(), 2u);
    const lumo::Rect word = surface->Scene().items[1].area;

    clock.advanceMs(20);
    surface->Submit(Key("b"), style);
    const lumo::Rect typed = surface->Scene().items[1].area;
    EXPECT_EQ(window.dirtyRect, word.united(typed).translated(-origin.x, -origin.y).intersected({0, 0, 600, 200}));
    EXPECT_FALSE(window.widgetDirty) << "the rest of the window stays";
    window.renderFrame(&canvas);

    const lumo::Rect small = KeyEchoSceneArea(surface->Scene());
    KeyEchoStyle larger = style;
    larger.fontSize = 24;
    surface->Submit({}, larger);
    const lumo::Rect large = KeyEchoSceneArea(surface->Scene());
    EXPECT_GT(large.right, small.right);
    EXPECT_EQ(window.dirtyRect, small.united(large).translated(-origin.x, -origin.y).intersected({0, 0, 600, 200}))
        << "a new style repaints all the caps draw on";
    EXPECT_EQ(surface->paintBounds().value(), (lumo::Rect{0, 0, 600, 200}));
    lumo::setTextMeasurer(nullptr);
}

}  // namespace
}  // namespace quorv
