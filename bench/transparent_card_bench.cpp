// One frame of the transparent card (a rounded card with a soft shadow on a transparent 1280 x 800 window)
// through the layered presenter's surface, with the window system's part replaced by a copy of the bitmap, as
// the layered window update makes one. The card moves a pixel each frame, as in the demo's animation.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "lumo/core/canvas.h"
#include "lumo/platform/layered_surface.h"

namespace {

constexpr int kCardWindowWidth = 1280;
constexpr int kCardWindowHeight = 800;
constexpr float kMargin = 40.0f;

class CopyPresenter final : public lumo::LayeredPresenter {
public:
    bool alive() const override { return true; }
    std::uint32_t* allocate(int width, int height) override {
        bitmap_.assign(std::size_t(width) * std::size_t(height), 0u);
        window_.assign(bitmap_.size(), 0u);
        return bitmap_.data();
    }
    bool show(int, int) override {
        std::memcpy(window_.data(), bitmap_.data(), bitmap_.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(window_.data());
        return true;
    }
    void* window() const override { return nullptr; }

private:
    std::vector<std::uint32_t> bitmap_;
    std::vector<std::uint32_t> window_;
};

void drawCard(lumo::Canvas& c, float shift) {
    const lumo::Rect card{kMargin + shift, kMargin, kCardWindowWidth - kMargin + shift, kCardWindowHeight - kMargin};
    c.clear(lumo::Color{0, 0, 0, 0});
    lumo::Shadow shadow;
    shadow.dy = 8.0f;
    shadow.blur = 28.0f;
    shadow.color = lumo::Color{0, 0, 0, 0.45f};
    c.drawShadow(card, 24.0f, 24.0f, shadow);
    lumo::Paint face;
    face.color = lumo::Color::fromRgb(0xFAFAFC);
    c.drawRoundRect(card, 24.0f, 24.0f, face);
    lumo::Paint header;
    header.color = lumo::Color::fromRgb(0x1E88E5);
    c.drawRoundRect({card.left + 24, card.top + 24, card.right - 24, card.top + 68}, 12.0f, 12.0f, header);
    lumo::Paint line;
    line.color = lumo::Color::fromRgb(0xC5CAD3);
    for (int i = 0; i < 3; ++i) {
        const float top = card.top + 82 + 28.0f * float(i);
        c.drawRoundRect(
            {card.left + 24, top, card.left + 24 + (card.right - card.left - 48) * (0.9f - 0.15f * float(i)), top + 14},
            7.0f, 7.0f, line);
    }
}

void BM_TransparentCardFrame1280x800(benchmark::State& state) {
    lumo::LayeredSurface surface(std::make_unique<CopyPresenter>(), kCardWindowWidth, kCardWindowHeight);
    if (!surface.ready()) {
        state.SkipWithError("surface not ready");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        surface.beginFrame();
        lumo::Canvas& c = *surface.canvas();
        c.beginFrame(kCardWindowWidth, kCardWindowHeight, 1.0f);
        surface.setPartialRedraw(false);
        drawCard(c, float(frame++ % 12));
        if (!surface.present())
            state.SkipWithError("present failed");
    }
}
BENCHMARK(BM_TransparentCardFrame1280x800)->Unit(benchmark::kMillisecond);

}  // namespace
