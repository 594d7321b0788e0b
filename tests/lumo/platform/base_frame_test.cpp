// A frame that starts with a bitmap covering the target (a captured desktop under its dim) is written
// straight into the pixels; every case here must give the same words as the renderer drawing the same
// calls with a bitmap it holds itself, and the cases that can go straight must do so.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/platform/image.h"
#include "lumo/platform/retained_layer.h"
#include "lumo/platform/surface.h"
#include "lumo/platform/tvg_canvas.h"
#include "pixel_support.h"

namespace lumo {
namespace {

using test::solid;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Opaque flat areas with edges and a gradient, or (translucent) with varying premultiplied alpha.
std::shared_ptr<std::vector<std::uint32_t>> desktopWords(int width, int height, bool translucent) {
    auto words = std::make_shared<std::vector<std::uint32_t>>(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t r = std::uint32_t(x * 7 + y) & 0xFF;
            const std::uint32_t g = std::uint32_t((x / 9 + y / 5) % 2 ? 0x1F : 0xF3);
            const std::uint32_t b = std::uint32_t(x * y) & 0xFF;
            std::uint32_t word = 0xFF000000u | (r << 16) | (g << 8) | b;
            if (translucent) {
                const std::uint32_t a = std::uint32_t(x * 4 + y) & 0xFF;
                word = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
            }
            (*words)[std::size_t(y) * width + x] = word;
        }
    }
    return words;
}

struct Drawing {
    const Image& desktop;
    RetainedLayer& layer;
};

struct BaseCase {
    std::string name;
    bool straight;  // expected to be written straight into the pixels
    std::function<void(ThorvgCanvas&, const Drawing&)> draw;
    int imageWidth = kWidth;
    int imageHeight = kHeight;
    bool translucent = false;
    Color background{0, 0, 0, 0};
    // Painted as a redraw of this region when not empty: the region set, clipped to and filled with the
    // background (instead of a clear), as the frame function paints a surface that keeps its pixels.
    Rect redraw;
    // When not negative, the most pixels the renderer may clear and draw over the base: paints it need not
    // draw stay out of it, and groups of paints that lie apart are each drawn in their own region.
    std::int64_t maxRendererPixels = -1;
    int targetWidth = kWidth;
    int targetHeight = kHeight;
};

void drawDesktop(ThorvgCanvas& c, const Drawing& d) {
    c.drawImage(d.desktop, 0, 0, d.desktop.width(), d.desktop.height(), nullptr, 1.0f);
}

void dimAround(ThorvgCanvas& c, const Rect& hole, float alpha) {
    const Paint dim = solid(0.1f, 0.15f, 0.2f, alpha);
    c.drawRect({0, 0, float(kWidth), hole.top}, dim);
    c.drawRect({0, hole.bottom, float(kWidth), float(kHeight)}, dim);
    c.drawRect({0, hole.top, hole.left, hole.bottom}, dim);
    c.drawRect({hole.right, hole.top, float(kWidth), hole.bottom}, dim);
}

Paint strokeOf(float width, float alpha = 1.0f) {
    Paint p = solid(0.2f, 0.5f, 1.0f, alpha);
    p.style = Paint::kStroke;
    p.strokeWidth = width;
    return p;
}

Paint strokeJoined(float width, int join) {
    Paint p = strokeOf(width, 0.8f);
    p.strokeJoin = join;
    return p;
}

Paint dashedStroke(float width) {
    Paint p = strokeOf(width);
    p.dashes = {4.0f, 3.0f};
    return p;
}

struct Rendered {
    SurfaceSnapshot pixels;
    std::uint64_t straightFrames = 0;
    std::uint64_t rendererPixels = 0;
};

// One frame as the frame function paints it: cleared to the background, then drawn.
Rendered render(const BaseCase& c, bool sharedPixels) {
    auto words = desktopWords(c.imageWidth, c.imageHeight, c.translucent);
    const std::shared_ptr<Image> desktop =
        sharedPixels ? Image::fromSharedPixels(words, *words, c.imageWidth, c.imageHeight)
                     : Image::fromPixels(*words, c.imageWidth, c.imageHeight);
    Rendered out;
    auto surface = Surface::createOffscreen(c.targetWidth, c.targetHeight);
    if (!surface || !desktop || desktop->empty())
        return out;
    auto* canvas = dynamic_cast<ThorvgCanvas*>(surface->canvas());
    if (!canvas || !surface->beginFrame())
        return out;
    RetainedLayer layer(64);
    if (!c.redraw.isEmpty())
        canvas->setRedrawRegion(c.redraw);
    canvas->beginFrame(c.targetWidth, c.targetHeight, 1.0f);
    canvas->save();
    if (!c.redraw.isEmpty()) {
        canvas->clipRect(c.redraw);
        Paint fill = solid(c.background.r, c.background.g, c.background.b, c.background.a);
        fill.antiAlias = false;
        canvas->drawRect(c.redraw, fill);
    } else {
        canvas->clear(c.background);
    }
    c.draw(*canvas, {*desktop, layer});
    canvas->restore();
    if (!surface->present())
        return out;
    out.pixels = surface->snapshot();
    out.straightFrames = canvas->baseFrameCount();
    out.rendererPixels = canvas->baseRendererPixels();
    return out;
}

TEST(BaseFrameTest, StraightFramesMatchTheRendererWordForWord) {
    const Rect hole{10, 8, 40, 30};
    std::vector<BaseCase> cases = {
        {"desktop alone", true, drawDesktop},
        {"dim with partial alpha around a hole", true,
         [&](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             dimAround(c, hole, 0.47f);
         }},
        {"dim of alpha 0", true,
         [&](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             dimAround(c, hole, 0.0f);
         }},
        {"dim of alpha 255", true,
         [&](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             dimAround(c, hole, 1.0f);
         }},
        {"overlapping rectangles reaching past every edge", true,
         [](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             c.drawRect({-10, -5, 20, 70}, solid(1.0f, 0.0f, 0.0f, 0.3f));
             c.drawRect({15, 20, 90, 30}, solid(0.0f, 1.0f, 0.5f, 0.8f));
             c.drawRect({-4, 40, 100, 60}, solid(0.5f, 0.5f, 0.5f, 0.6f));
         }},
        {"rectangle with fractional edges goes to the renderer", true,
         [](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             c.drawRect({4, 4, 20, 20}, solid(0.0f, 0.0f, 0.0f, 0.5f));
             c.drawRect({10.5f, 6.25f, 33.75f, 21.5f}, solid(0.9f, 0.1f, 0.1f, 0.5f));
             c.drawRect({12, 12, 50, 40}, solid(0.0f, 0.0f, 0.0f, 0.5f));  // after it: the renderer's too
         }},
        {"outline, circle and rectangle clipped by a round clip over the dim", true,
         [&](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             dimAround(c, hole, 0.5f);
             c.drawRect({hole.left + 1, hole.top + 1, hole.right - 1, hole.bottom - 1}, strokeOf(2.0f));
             c.drawCircle(50, 40, 6.3f, solid(1.0f, 1.0f, 0.0f, 0.7f));
             c.save();
             c.clipRoundRect({2, 2, 20, 14}, 4, 4);
             c.drawRect({0, 0, 30, 30}, solid(0.0f, 0.0f, 1.0f, 0.6f));
             c.restore();
         }},
        {"translated canvas, whole pixels", true,
         [&](ThorvgCanvas& c, const Drawing& d) {
             c.save();
             c.translate(-3, -2);
             drawDesktop(c, d);
             c.restore();
             c.translate(2, 1);
             dimAround(c, hole, 0.35f);
         },
         kWidth + 5, kHeight + 4},
        {"desktop recorded in a retained layer", true,
         [&](ThorvgCanvas& c, const Drawing& d) {
             c.drawRetained(d.layer, 1, [&] { drawDesktop(c, d); }, false);
             dimAround(c, hole, 0.5f);
             c.drawRect({hole.left + 1, hole.top + 1, hole.right - 1, hole.bottom - 1}, strokeOf(2.0f));
         }},
        {"retained layer drawing more than the desktop", false,
         [&](ThorvgCanvas& c, const Drawing& d) {
             c.drawRetained(
                 d.layer, 1,
                 [&] {
                     drawDesktop(c, d);
                     c.drawRect({5, 5, 9, 9}, solid(1.0f, 1.0f, 1.0f, 0.5f));
                 },
                 false);
             dimAround(c, hole, 0.5f);
         }},
        {"translucent desktop over a transparent clear", true,
         [&](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             dimAround(c, hole, 0.4f);
         },
         kWidth, kHeight, true},
        {"opaque desktop over a coloured clear", true,
         [&](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             dimAround(c, hole, 0.4f);
         },
         kWidth, kHeight, false, Color{0.2f, 0.4f, 0.6f, 1.0f}},
        {"translucent desktop over a coloured clear", false,
         [&](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             dimAround(c, hole, 0.4f);
         },
         kWidth, kHeight, true, Color{0.2f, 0.4f, 0.6f, 1.0f}},
        {"half-transparent desktop", false,
         [&](ThorvgCanvas& c, const Drawing& d) {
             c.drawImage(d.desktop, 0, 0, float(kWidth), float(kHeight), nullptr, 0.5f);
             dimAround(c, hole, 0.4f);
         }},
        {"desktop at a fractional offset", false,
         [&](ThorvgCanvas& c, const Drawing& d) {
             c.drawImage(d.desktop, -0.5f, 0, float(kWidth + 1), float(kHeight), nullptr, 1.0f);
         },
         kWidth + 1, kHeight},
        {"desktop not covering the target", false,
         [&](ThorvgCanvas& c, const Drawing& d) {
             c.drawImage(d.desktop, 2, 0, float(kWidth - 2), float(kHeight), nullptr, 1.0f);
         },
         kWidth - 2, kHeight},
        {"scaled desktop", false,
         [&](ThorvgCanvas& c, const Drawing& d) {
             c.drawImage(d.desktop, 0, 0, float(kWidth), float(kHeight), nullptr, 1.0f);
         },
         kWidth / 2, kHeight / 2},
        {"something drawn before an opaque desktop", true,
         [&](ThorvgCanvas& c, const Drawing& d) {
             c.drawRect({1, 1, 5, 5}, solid(1.0f, 0.0f, 0.0f));
             drawDesktop(c, d);
             dimAround(c, hole, 0.4f);
         }},
        {"something drawn before a translucent desktop", false,
         [&](ThorvgCanvas& c, const Drawing& d) {
             c.drawRect({1, 1, 5, 5}, solid(1.0f, 0.0f, 0.0f));
             drawDesktop(c, d);
             dimAround(c, hole, 0.4f);
         },
         kWidth, kHeight, true},
        {"whole redraw over a transparent background, desktop retained", true,
         [&](ThorvgCanvas& c, const Drawing& d) {
             c.drawRetained(d.layer, 1, [&] { drawDesktop(c, d); }, false);
             dimAround(c, hole, 0.5f);
             c.drawCircle(20, 20, 3.5f, solid(1.0f, 1.0f, 1.0f, 0.8f));
         },
         kWidth, kHeight, true, Color{0, 0, 0, 0}, Rect{0, 0, kWidth, kHeight}},
        {"whole redraw over a coloured background, translucent desktop", false,
         [&](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             dimAround(c, hole, 0.5f);
         },
         kWidth, kHeight, true, Color{0.3f, 0.3f, 0.3f, 1.0f}, Rect{0, 0, kWidth, kHeight}},
        {"a redraw of a part of the target", false,
         [&](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             dimAround(c, hole, 0.5f);
         },
         kWidth, kHeight, false, Color{0, 0, 0, 0}, Rect{8, 8, 40, 30}},
        {"outline on whole pixels around the hole goes into the base", true,
         [&](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             dimAround(c, hole, 0.5f);
             c.drawRect({hole.left + 1, hole.top + 1, hole.right - 1, hole.bottom - 1}, strokeOf(2.0f));
         },
         kWidth, kHeight, false, Color{0, 0, 0, 0}, Rect{}, 0},
        {"translucent outline one pixel wide at half pixels, overlapped by a rectangle", true,
         [](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             c.drawRect({5.5f, 6.5f, 40.5f, 30.5f}, strokeOf(1.0f, 0.6f));
             c.drawRect({30, 2, 50, 20}, solid(0.9f, 0.2f, 0.1f, 0.5f));
         },
         kWidth, kHeight, false, Color{0, 0, 0, 0}, Rect{}, 0},
        {"outline under a uniform scale landing on whole pixels", true,
         [](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             c.scale(2.0f, 2.0f);
             c.drawRect({2.5f, 2.5f, 20.5f, 15.5f}, strokeOf(1.0f, 0.7f));
         },
         kWidth, kHeight, false, Color{0, 0, 0, 0}, Rect{}, 0},
        {"paints apart from each other drawn in regions of their own", true,
         [](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             c.drawRect({1, 1, 63, 47}, strokeOf(2.0f, 0.9f));
             c.drawCircle(10, 10, 3.0f, solid(1.0f, 1.0f, 0.0f, 0.7f));
             c.drawCircle(52, 36, 3.0f, solid(0.0f, 1.0f, 1.0f, 0.7f));
         },
         kWidth, kHeight, false, Color{0, 0, 0, 0}, Rect{}, 2 * 11 * 11},
        {"overlapping translucent paints keep their order within their group", true,
         [](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             c.drawCircle(12, 12, 5.0f, solid(1.0f, 0.0f, 0.0f, 0.6f));
             c.drawCircle(50, 30, 4.0f, solid(0.0f, 0.0f, 1.0f, 0.6f));
             c.drawCircle(16, 14, 5.0f, solid(0.0f, 1.0f, 0.0f, 0.6f));
             c.drawRect({14.5f, 8.5f, 26.5f, 20.5f}, solid(1.0f, 1.0f, 1.0f, 0.5f));
         }},
        // The box around all of them holds some 56,000 pixels; drawn in runs of consecutive paints (the line
        // across alone, then the rest over the pixels it left), far fewer.
        {"dashed lines across and down under a translucent panel drawn in runs", true,
         [](ThorvgCanvas& c, const Drawing& d) {
             drawDesktop(c, d);
             c.drawLine(10, 100, 310, 100, dashedStroke(1.0f));
             c.drawLine(150, 10, 150, 190, dashedStroke(1.0f));
             c.drawRoundRect({128.5f, 78, 200, 150.5f}, 8, 8, solid(0.95f, 0.95f, 1.0f, 0.85f));
             c.drawCircle(150, 100, 6.5f, strokeOf(1.0f, 0.7f));
         },
         320, 200, false, Color{0, 0, 0, 0}, Rect{}, 20000, 320, 200},
    };
    // Outlines the base cannot take, each the first paint after the desktop (after one the renderer draws,
    // every later rectangle goes to the renderer too).
    const std::vector<std::pair<std::string, std::function<void(ThorvgCanvas&)>>> refused = {
        {"fractional",
         [](ThorvgCanvas& c) {
             c.drawRect({4, 4, 20, 14}, strokeOf(1.0f));
         }},
        {"bevelled corners",
         [](ThorvgCanvas& c) {
             c.drawRect({24, 4, 40, 14}, strokeJoined(2.0f, 2));
         }},
        {"round corners",
         [](ThorvgCanvas& c) {
             c.drawRect({44, 4, 60, 14}, strokeJoined(2.0f, 1));
         }},
        {"miter limit too short for a right angle",
         [](ThorvgCanvas& c) {
             Paint p = strokeOf(2.0f, 0.8f);
             p.miterLimit = 1.0f;
             c.drawRect({24, 24, 40, 34}, p);
         }},
        {"dashed",
         [](ThorvgCanvas& c) {
             c.drawRect({4, 20, 30, 30}, dashedStroke(2.0f));
         }},
        {"wider than its rectangle",
         [](ThorvgCanvas& c) {
             c.drawRect({36, 20, 38, 22}, strokeOf(4.0f, 0.6f));
         }},
        {"stretched wider than high",
         [](ThorvgCanvas& c) {
             c.scale(2.0f, 1.0f);
             c.drawRect({2.5f, 36, 12.5f, 44}, strokeOf(1.0f, 0.7f));
         }},
    };
    for (const auto& [name, draw] : refused) {
        cases.push_back({"outline the base cannot take: " + name, true,
                         [outline = draw](ThorvgCanvas& c, const Drawing& d) {
                             drawDesktop(c, d);
                             outline(c);
                             c.drawRect({50, 30, 60, 40}, solid(0.0f, 0.0f, 0.0f, 0.5f));  // the renderer's too
                         },
                         kWidth, kHeight, false, Color{0, 0, 0, 0}, Rect{}, -1});
    }
    for (const BaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered reference = render(c, false);
        const Rendered straight = render(c, true);
        ASSERT_EQ(reference.pixels.width, c.targetWidth);
        ASSERT_EQ(straight.pixels.width, c.targetWidth);
        EXPECT_EQ(reference.straightFrames, 0u);
        EXPECT_EQ(straight.straightFrames, c.straight ? 1u : 0u);
        if (c.maxRendererPixels >= 0)
            EXPECT_LE(straight.rendererPixels, std::uint64_t(c.maxRendererPixels));
        ASSERT_EQ(straight.pixels.pixels.size(), reference.pixels.pixels.size());
        int differing = 0;
        int first = -1;
        for (std::size_t i = 0; i < reference.pixels.pixels.size(); ++i) {
            if (reference.pixels.pixels[i] != straight.pixels.pixels[i]) {
                ++differing;
                if (first < 0)
                    first = int(i);
            }
        }
        EXPECT_EQ(differing, 0) << "first at (" << first % c.targetWidth << ", " << first / c.targetWidth
                                << "): renderer "
                                << std::hex << (first >= 0 ? reference.pixels.pixels[first] : 0u) << ", straight "
                                << (first >= 0 ? straight.pixels.pixels[first] : 0u);
    }
}

// The next frame drawn by the renderer alone starts from a target pointed at the whole buffer again.
// The renderer draws a straight frame's other paints into a part of the target; the next frame must have all
// of it again, also when that part began at the target's first pixel.
TEST(BaseFrameTest, AFrameAfterAStraightOneDrawsTheWholeTarget) {
    const struct {
        const char* name;
        Point dot;
    } cases[] = {{"a part inside", {30, 20}}, {"a part at the first pixel", {3, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto words = desktopWords(kWidth, kHeight, false);
        const std::shared_ptr<Image> desktop = Image::fromSharedPixels(words, *words, kWidth, kHeight);
        auto surface = Surface::createOffscreen(kWidth, kHeight);
        ASSERT_NE(surface, nullptr);
        auto* canvas = dynamic_cast<ThorvgCanvas*>(surface->canvas());
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(surface->beginFrame());
        canvas->beginFrame(kWidth, kHeight, 1.0f);
        canvas->drawImage(*desktop, 0, 0, kWidth, kHeight, nullptr, 1.0f);
        canvas->drawCircle(c.dot.x, c.dot.y, 2, solid(1.0f, 0.0f, 0.0f));  // drawn into a part of the target
        ASSERT_TRUE(surface->present());
        EXPECT_EQ(canvas->baseFrameCount(), 1u);
        EXPECT_LT(canvas->baseRendererPixels(), std::uint64_t(kWidth) * kHeight / 4);

        ASSERT_TRUE(surface->beginFrame());
        canvas->beginFrame(kWidth, kHeight, 1.0f);
        canvas->clear({0, 0, 0, 0});
        canvas->drawRect({0, 0, kWidth, kHeight}, solid(0.0f, 1.0f, 0.0f));
        ASSERT_TRUE(surface->present());
        const SurfaceSnapshot shot = surface->snapshot();
        EXPECT_EQ(canvas->baseFrameCount(), 1u);
        EXPECT_EQ(test::pixelAt(shot, 0, 0).g, 255);
        EXPECT_EQ(test::pixelAt(shot, kWidth - 1, kHeight - 1).g, 255);
        EXPECT_EQ(test::pixelAt(shot, int(c.dot.x), int(c.dot.y)).g, 255);
    }
}

}  // namespace
}  // namespace lumo
