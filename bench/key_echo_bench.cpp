// One key echo frame on a 1920 x 1080 offscreen surface with the fullest entries a surface holds (8 groups
// of 8 labels, 90 pointer entries), beside the same cap rectangles and pointer circles drawn as plain
// filled shapes on the same surface. Goal: the full frame under 4 ms.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "lumo/core/canvas.h"
#include "lumo/core/paint.h"
#include "lumo/platform/surface.h"
#include "overlays/keyecho/key_echo_paint.h"

namespace {

constexpr int kKeyEchoWidth = 1920;
constexpr int kKeyEchoHeight = 1080;
constexpr std::uint64_t kNow = 10'000'000;

quorv::KeyEchoEntries FullEntries() {
    quorv::KeyEchoEntries entries;
    const char* labels[] = {"Ctrl + Shift + S", "hello", "Win + D", "Alt + F4", "Enter", " ", "Escape", "F5"};
    for (int g = 0; g < 8; ++g) {
        quorv::KeyEchoGroup group;
        for (const char* label : labels)
            group.labels.push_back(label);
        group.start = kNow - 1000;
        group.end = kNow + 5000;
        entries.groups.push_back(group);
    }
    for (int i = 0; i < 90; ++i) {
        const int kind = i % 2 ? quorv::KeyEchoEvent::kMove : quorv::KeyEchoEvent::kClick;
        entries.pointers.push_back(
            {{kind, i % 3 ? "left" : "right", 0.1f + 0.008f * i, 0.8f, 0}, kNow - 300, kNow + 600});
    }
    return entries;
}

void KeyEchoFrame(lumo::Surface& target, const quorv::KeyEchoEntries& entries, const quorv::KeyEchoStyle& style) {
    target.beginFrame();
    lumo::Canvas& canvas = *target.canvas();
    canvas.beginFrame(kKeyEchoWidth, kKeyEchoHeight, 1.0f);
    canvas.clear({0, 0, 0, 0});
    quorv::PaintKeyEcho(canvas, entries, style, kKeyEchoWidth, kKeyEchoHeight, kNow);
    target.present();
}

void PlainFrame(lumo::Surface& target, const quorv::KeyEchoBlockLayout& block, const quorv::KeyEchoEntries& entries) {
    target.beginFrame();
    lumo::Canvas& canvas = *target.canvas();
    canvas.beginFrame(kKeyEchoWidth, kKeyEchoHeight, 1.0f);
    canvas.clear({0, 0, 0, 0});
    lumo::Paint fill;
    fill.color = lumo::Color::fromRgb(0x2f3136, 0.75f);
    float y = block.y;
    for (const auto& group : block.groups) {
        for (const auto& cap : group.caps) {
            const lumo::Rect r{block.x + cap.rect.left, y + cap.rect.top, block.x + cap.rect.right,
                               y + cap.rect.bottom};
            canvas.drawRoundRect(r, 12, 12, fill);
        }
        y += group.height + 10;
    }
    for (const auto& p : entries.pointers)
        canvas.drawCircle(kKeyEchoWidth * p.event.x, kKeyEchoHeight * p.event.y, 8, fill);
    target.present();
}

void BM_KeyEchoFullFrame(benchmark::State& state) {
    auto target = lumo::Surface::createOffscreen(kKeyEchoWidth, kKeyEchoHeight);
    const auto entries = FullEntries();
    const quorv::KeyEchoStyle style;
    for (auto _ : state)
        KeyEchoFrame(*target, entries, style);
}
BENCHMARK(BM_KeyEchoFullFrame)->Unit(benchmark::kMillisecond);

void BM_PlainRoundRectsFrame(benchmark::State& state) {
    auto target = lumo::Surface::createOffscreen(kKeyEchoWidth, kKeyEchoHeight);
    const auto entries = FullEntries();
    const quorv::KeyEchoStyle style;
    const quorv::KeyCapFonts fonts(style.fontSize);
    const auto block = quorv::LayoutKeyEchoGroups(entries, style, fonts, kKeyEchoWidth, kKeyEchoHeight);
    for (auto _ : state)
        PlainFrame(*target, block, entries);
}
BENCHMARK(BM_PlainRoundRectsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
