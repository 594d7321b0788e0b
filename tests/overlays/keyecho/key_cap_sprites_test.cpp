#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "base/steady_clock.h"
#include "lumo/core/recording_canvas.h"
#include "lumo/platform/surface.h"
#include "overlays/keyecho/key_cap_sprites.h"
#include "overlays/keyecho/key_echo_paint.h"
#include "overlays/keyecho/key_echo_surface.h"

namespace quorv {
namespace {

constexpr int kSpriteTestWidth = 480;
constexpr int kSpriteTestHeight = 260;

// One frame on a fresh offscreen surface, drawn by `paint`; its pixels.
lumo::SurfaceSnapshot RenderSpriteTestFrame(float scale, const std::function<void(lumo::Canvas&)>& paint) {
    auto surface = lumo::Surface::createOffscreen(kSpriteTestWidth, kSpriteTestHeight);
    EXPECT_NE(surface, nullptr);
    if (surface == nullptr || !surface->beginFrame()) {
        return {};
    }
    lumo::Canvas& canvas = *surface->canvas();
    canvas.beginFrame(kSpriteTestWidth, kSpriteTestHeight, scale);
    canvas.clear({0, 0, 0, 0});
    paint(canvas);
    EXPECT_TRUE(surface->present());
    return surface->snapshot();
}

struct PixelDifference {
    int largest = 0;  // the largest difference of one channel
    int visible = 0;  // pixels with a channel more than two levels apart
    int painted = 0;  // pixels not clear in the first frame
};

PixelDifference ComparePixels(const lumo::SurfaceSnapshot& a, const lumo::SurfaceSnapshot& b) {
    PixelDifference d;
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    for (std::size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            worst = std::max(worst, std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF)));
        }
        d.largest = std::max(d.largest, worst);
        d.visible += worst > 2 ? 1 : 0;
        d.painted += a.pixels[i] != 0 ? 1 : 0;
    }
    return d;
}

TEST(KeyCapSprites, DrawTheCapAsItIsDrawnDirectly) {
    const KeyCapFonts fonts(20);
    struct SpriteCase {
        const char* name;
        const char* text;
        float scale;  // the canvas's scale
        lumo::Rect rect;
        float opacity;  // for the direct drawing, the opacity of a layer around the cap
        bool badge;
    };
    const SpriteCase cases[] = {
        {"whole pixels", "Ctrl + Win + D", 1.0f, {60, 70, 300, 114}, 1.0f, false},
        {"within pixels", "hello", 1.0f, {60.3f, 70.8f, 180.55f, 114.8f}, 1.0f, false},
        {"scaled canvas", "Alt + F4", 1.5f, {40.2f, 50.7f, 170.9f, 94.7f}, 1.0f, false},
        {"fading", "Shift", 1.0f, {60.6f, 70.1f, 160.6f, 114.1f}, 0.45f, false},
        {"badge", "En", 1.0f, {100.25f, 60, 174.25f, 104}, 0.8f, true},
    };
    for (const SpriteCase& c : cases) {
        KeyEchoStyle style;
        const auto direct = RenderSpriteTestFrame(c.scale, [&](lumo::Canvas& canvas) {
            canvas.saveLayerAlpha(nullptr, c.opacity);
            DrawKeyCap(canvas, style, fonts, c.text, c.rect, 1.0f, c.badge);
            canvas.restore();
        });
        KeyCapSprites sprites;
        const auto cached = RenderSpriteTestFrame(c.scale, [&](lumo::Canvas& canvas) {
            EXPECT_TRUE(sprites.Draw(canvas, style, fonts, c.text, c.rect, c.opacity, c.badge)) << c.name;
        });
        const PixelDifference d = ComparePixels(direct, cached);
        EXPECT_GT(d.painted, 2000) << c.name;
        EXPECT_LE(d.largest, 8) << c.name;
        EXPECT_LE(d.visible, d.painted / 100) << c.name;
        EXPECT_EQ(sprites.Rendered(), 1u) << c.name;
    }
}

TEST(KeyCapSprites, RasteriseEachLookOnceAndKeepABoundedNumber) {
    const KeyCapFonts fonts(20);
    KeyEchoStyle style;
    KeyCapSprites sprites;
    struct LookCase {
        const char* name;
        const char* text;
        lumo::Rect rect;
        lumo::Color fill;
        std::uint64_t rendered;  // rasters made after this draw
    };
    const lumo::Color fill = style.backgroundColor;
    const LookCase cases[] = {
        {"first", "A", {10.25f, 20, 46.25f, 64}, fill, 1},
        {"moved by whole pixels", "A", {110.25f, 120, 146.25f, 164}, fill, 1},
        {"a thousandth of a pixel", "A", {110.251f, 120, 146.251f, 164}, fill, 1},
        {"half a pixel", "A", {110.75f, 120, 146.75f, 164}, fill, 2},
        {"other label", "B", {10.25f, 20, 46.25f, 64}, fill, 3},
        {"other size", "A", {10.25f, 20, 56.25f, 64}, fill, 4},
        {"other fill", "A", {10.25f, 20, 46.25f, 64}, lumo::Color::fromRgb(0xffffff, 0.75f), 5},
    };
    RenderSpriteTestFrame(1.0f, [&](lumo::Canvas& canvas) {
        for (const LookCase& c : cases) {
            style.backgroundColor = c.fill;
            EXPECT_TRUE(sprites.Draw(canvas, style, fonts, c.text, c.rect, 1.0f, false)) << c.name;
            EXPECT_EQ(sprites.Rendered(), c.rendered) << c.name;
        }
        style.backgroundColor = fill;
        canvas.save();
        canvas.concat(lumo::Matrix::rotationRadians(0.3f));
        EXPECT_FALSE(sprites.Draw(canvas, style, fonts, "A", {10, 20, 46, 64}, 1.0f, false)) << "turned";
        canvas.restore();
        canvas.save();
        canvas.scale(1.0f, 2.0f);
        EXPECT_FALSE(sprites.Draw(canvas, style, fonts, "A", {10, 20, 46, 64}, 1.0f, false)) << "stretched";
        canvas.restore();

        for (std::size_t i = 0; i < KeyCapSprites::kMaxSprites + 10; ++i) {
            sprites.Draw(canvas, style, fonts, std::to_string(i), {10, 20, 60, 64}, 1.0f, false);
            sprites.Draw(canvas, style, fonts, "kept", {10, 20, 60, 64}, 1.0f, false);
        }
        EXPECT_EQ(sprites.Size(), KeyCapSprites::kMaxSprites);
        const auto made = sprites.Rendered();
        sprites.Draw(canvas, style, fonts, "kept", {10, 20, 60, 64}, 1.0f, false);
        EXPECT_EQ(sprites.Rendered(), made) << "the one drawn every time stays";
        sprites.Draw(canvas, style, fonts, "0", {10, 20, 60, 64}, 1.0f, false);
        EXPECT_EQ(sprites.Rendered(), made + 1) << "the oldest went first";

        // A byte limit: rasters of about 20 kB each, at most 100 kB kept.
        KeyCapSprites small(100'000);
        for (int i = 0; i < 12; ++i)
            small.Draw(canvas, style, fonts, std::to_string(i), {10, 20, 60, 64}, 1.0f, false);
        EXPECT_LE(small.Bytes(), 100'000u);
        EXPECT_GT(small.Bytes(), 50'000u);
        EXPECT_LT(small.Size(), 12u);
        small.Draw(canvas, style, fonts, "11", {10, 20, 60, 64}, 1.0f, false);
        EXPECT_EQ(small.Rendered(), 12u);
    });
    lumo::test::RecordingCanvas recording;
    EXPECT_FALSE(sprites.Draw(recording, style, fonts, "A", {10, 20, 46, 64}, 1.0f, false));
    EXPECT_TRUE(recording.ops.empty());
}

TEST(KeyCapSprites, AFrameUsesThemForSettledCapsOnly) {
    constexpr std::uint64_t kNow = 7'000'000;
    KeyEchoEntries entries;
    entries.groups.push_back({{"Ctrl + S", "hello", "Esc"}, false, kNow - 2000, kNow + 4000});
    entries.groups.push_back({{"Tab"}, false, kNow - 100, kNow + 6000});  // still growing in
    entries.pointers.push_back({{KeyEchoEvent::kClick, "left", 0.7f, 0.6f, 0}, kNow - 200, kNow + 760});
    entries.inputMethod = KeyEchoTimedEvent{{KeyEchoEvent::kInputMethod, "", 0.5f, 0.9f, 1}, kNow - 500, kNow + 1300};
    KeyEchoStyle style;
    style.positionXPercent = 3.3f;
    KeyCapSprites sprites;
    const auto direct = RenderSpriteTestFrame(1.0f, [&](lumo::Canvas& canvas) {
        PaintKeyEcho(canvas, entries, style, kSpriteTestWidth, kSpriteTestHeight, kNow);
    });
    const auto cached = RenderSpriteTestFrame(1.0f, [&](lumo::Canvas& canvas) {
        PaintKeyEcho(canvas, entries, style, kSpriteTestWidth, kSpriteTestHeight, kNow, &sprites);
    });
    EXPECT_EQ(sprites.Rendered(), 3u + 1u) << "the settled group's caps and the badge";
    const PixelDifference d = ComparePixels(direct, cached);
    EXPECT_GT(d.painted, 10000);
    EXPECT_LE(d.largest, 8);
    EXPECT_LE(d.visible, d.painted / 100);

    // A canvas that cannot take the rasters gets the caps drawn directly.
    lumo::test::RecordingCanvas plain, withSprites;
    PaintKeyEcho(plain, entries, style, kSpriteTestWidth, kSpriteTestHeight, kNow);
    PaintKeyEcho(withSprites, entries, style, kSpriteTestWidth, kSpriteTestHeight, kNow, &sprites);
    EXPECT_EQ(withSprites.names(), plain.names());
}

// The word being typed is a new look at every key: it is drawn directly while keys come, and gets its raster once
// it rests; the other caps keep theirs.
TEST(KeyCapSprites, TheWordBeingTypedGetsARasterOnceItRests) {
    constexpr std::uint64_t kNow = 7'000'000;
    struct TypingCase {
        const char* name;
        bool typing;                // the last group's last key was a character
        std::uint64_t lastKeyAge;   // ms since the last key
        bool typedInEarlierGroup;   // the typing group is not the last one
        std::uint64_t rendered;     // rasters the frame makes
    };
    const TypingCase cases[] = {
        {"a key just now", true, 0, false, 1},
        {"keys still coming", true, 299, false, 1},
        {"at rest", true, 300, false, 2},
        {"not a typed word", false, 0, false, 2},
        {"an earlier group's word", true, 0, true, 3},
    };
    for (const TypingCase& c : cases) {
        KeyEchoEntries entries;
        entries.groups.push_back({{"Ctrl + S", "hello"}, c.typing, kNow - 2000, kNow + 4000});
        if (c.typedInEarlierGroup)
            entries.groups.push_back({{"Esc"}, false, kNow - 1000, kNow + 5000});
        entries.lastKeyTick = kNow - c.lastKeyAge;
        const KeyEchoStyle style;
        KeyCapSprites sprites;
        const auto direct = RenderSpriteTestFrame(1.0f, [&](lumo::Canvas& canvas) {
            PaintKeyEcho(canvas, entries, style, kSpriteTestWidth, kSpriteTestHeight, kNow);
        });
        const auto cached = RenderSpriteTestFrame(1.0f, [&](lumo::Canvas& canvas) {
            PaintKeyEcho(canvas, entries, style, kSpriteTestWidth, kSpriteTestHeight, kNow, &sprites);
        });
        EXPECT_EQ(sprites.Rendered(), c.rendered) << c.name;
        const PixelDifference d = ComparePixels(direct, cached);
        EXPECT_GT(d.painted, 5000) << c.name;
        EXPECT_LE(d.largest, 8) << c.name;
        EXPECT_LE(d.visible, d.painted / 100) << c.name;
    }
}

// The overlay makes a new surface for each show after a hide; the rasters it is handed outlive it.
TEST(KeyCapSprites, ASurfaceBlendsTheLooksTheSurfaceBeforeItDrew) {
    base::ManualSteadyClock clock{7'000'000 * base::kNanosecondsPerMs};
    const KeyEchoStyle style;
    // The rasters made for a frame of a shortcut's cap on the surface, painted once the cap has settled.
    const auto rastersOfAFrame = [&](KeyEchoSurface& surface) {
        surface.setFrame({surface.frame().left, surface.frame().top, kSpriteTestWidth, kSpriteTestHeight});
        surface.Submit({KeyEchoEvent::kKey, "Ctrl + S", 0, 0, 0}, style);
        clock.AdvanceMs(400);  // past the cap's growth
        surface.Submit({}, style);  // the picture at that tick
        const std::uint64_t before = surface.Sprites().Rendered();
        RenderSpriteTestFrame(1.0f, [&](lumo::Canvas& canvas) { surface.onPaint(&canvas); });
        return surface.Sprites().Rendered() - before;
    };
    const auto shared = std::make_shared<KeyCapSprites>();
    const auto first = std::make_shared<KeyEchoSurface>(clock, FeatureGuard("KeyEcho"), shared);
    const std::uint64_t drawn = rastersOfAFrame(*first);
    ASSERT_GT(drawn, 0u);
    const auto next = std::make_shared<KeyEchoSurface>(clock, FeatureGuard("KeyEcho"), shared);
    EXPECT_EQ(rastersOfAFrame(*next), 0u) << "the same looks again: blended from their rasters";
    const auto alone = std::make_shared<KeyEchoSurface>(clock);
    EXPECT_EQ(rastersOfAFrame(*alone), drawn) << "a surface with a cache of its own draws every look afresh";
}

// A frame that repaints a part of the surface (the overlay's frames at a key) blends the caps' rasters as a whole
// frame does, and touches nothing outside them.
TEST(KeyCapSprites, APartialFrameBlendsThemAsAWholeFrameDoes) {
    const KeyCapFonts fonts(20);
    const KeyEchoStyle style;
    KeyCapSprites sprites;
    const lumo::Rect cap{60.8f, 50.4f, 190.8f, 94.4f};
    const auto whole = RenderSpriteTestFrame(1.0f, [&](lumo::Canvas& canvas) {
        canvas.translate(8.6f, 0.2f);
        EXPECT_TRUE(sprites.Draw(canvas, style, fonts, "abcdefgh", cap, 0.8f, false));
    });
    auto surface = lumo::Surface::createOffscreen(kSpriteTestWidth, kSpriteTestHeight);
    ASSERT_NE(surface, nullptr);
    for (const bool partial : {false, true}) {
        const lumo::Rect region{3, 5, 301, 219};  // the damage: the cap and its shadow, and more
        if (partial) {
            surface->setRedrawRegion(region);
        }
        ASSERT_TRUE(surface->beginFrame());
        surface->setPartialRedraw(partial);
        lumo::Canvas& canvas = *surface->canvas();
        canvas.beginFrame(kSpriteTestWidth, kSpriteTestHeight, 1.0f);
        canvas.save();
        if (partial) {
            canvas.clipRect(region);
        } else {
            canvas.clear({0, 0, 0, 0});
        }
        canvas.translate(8.6f, 0.2f);
        EXPECT_TRUE(sprites.Draw(canvas, style, fonts, "abcdefgh", cap, 0.8f, false));
        canvas.restore();
        ASSERT_TRUE(surface->present());
        surface->endFrame();
    }
    EXPECT_EQ(sprites.Rendered(), 1u);
    const PixelDifference d = ComparePixels(whole, surface->snapshot());
    EXPECT_GT(d.painted, 5000);
    EXPECT_LE(d.largest, 2);
}

}  // namespace
}  // namespace quorv
