// One key echo frame on a 1920 x 1080 offscreen surface with the fullest entries a surface holds (8 groups
// of 8 labels, 90 pointer entries), beside the same cap rectangles and pointer circles drawn as plain
// filled shapes on the same surface. Goal: the full frame under 4 ms. The frame as the overlay draws it
// blends the caps from their cached rasters; the direct frame draws every cap's layers, and the first
// frame makes every raster. The show times compare the first settled frame of a show (a few shortcuts) with
// the caps' rasters kept from an earlier show and with a fresh cache. The typing figures follow 10 s of keys
// at 20 a second through the popup's frame pipeline (a window on a 1920 x 1080 surface, frames at 60 Hz while
// the content asks for them): as the overlay draws them (frames while the caps change, the changed caps
// alone) beside every frame at 60 Hz redrawn in full, as the overlay drew them before; with the cap rasters made
// per key (the word being typed is drawn directly while keys come) and the rasters' memory at the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/key_echo_typing.h"
#include "bench/timed_calls.h"
#include "lumo/core/canvas.h"
#include "lumo/core/paint.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/surface.h"
#include "overlays/keyecho/key_cap_sprites.h"
#include "overlays/keyecho/key_echo_paint.h"
#include "overlays/keyecho/key_echo_surface.h"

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

void KeyEchoFrame(lumo::Surface& target, const quorv::KeyEchoEntries& entries, const quorv::KeyEchoStyle& style,
                  quorv::KeyCapSprites* sprites) {
    target.beginFrame();
    lumo::Canvas& canvas = *target.canvas();
    canvas.beginFrame(kKeyEchoWidth, kKeyEchoHeight, 1.0f);
    canvas.clear({0, 0, 0, 0});
    quorv::PaintKeyEcho(canvas, entries, style, kKeyEchoWidth, kKeyEchoHeight, kNow, sprites);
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
    quorv::KeyCapSprites sprites;
    KeyEchoFrame(*target, entries, style, &sprites);
    for (auto _ : state)
        KeyEchoFrame(*target, entries, style, &sprites);
    state.counters["rasters"] = double(sprites.Rendered());
}
BENCHMARK(BM_KeyEchoFullFrame)->Unit(benchmark::kMillisecond);

void BM_KeyEchoFullFrameDirect(benchmark::State& state) {
    auto target = lumo::Surface::createOffscreen(kKeyEchoWidth, kKeyEchoHeight);
    const auto entries = FullEntries();
    const quorv::KeyEchoStyle style;
    for (auto _ : state)
        KeyEchoFrame(*target, entries, style, nullptr);
}
BENCHMARK(BM_KeyEchoFullFrameDirect)->Unit(benchmark::kMillisecond);

void BM_KeyEchoFirstFrame(benchmark::State& state) {
    auto target = lumo::Surface::createOffscreen(kKeyEchoWidth, kKeyEchoHeight);
    const auto entries = FullEntries();
    const quorv::KeyEchoStyle style;
    for (auto _ : state) {
        quorv::KeyCapSprites sprites;
        KeyEchoFrame(*target, entries, style, &sprites);
    }
}
BENCHMARK(BM_KeyEchoFirstFrame)->Unit(benchmark::kMillisecond);

quorv::KeyEchoBlockLayout FullBlock(const quorv::KeyEchoEntries& entries) {
    const quorv::KeyEchoStyle style;
    const quorv::KeyCapFonts fonts(style.fontSize);
    return quorv::LayoutKeyEchoGroups(entries, style, fonts, kKeyEchoWidth, kKeyEchoHeight);
}

void BM_PlainRoundRectsFrame(benchmark::State& state) {
    auto target = lumo::Surface::createOffscreen(kKeyEchoWidth, kKeyEchoHeight);
    const auto entries = FullEntries();
    const auto block = FullBlock(entries);
    for (auto _ : state)
        PlainFrame(*target, block, entries);
}
BENCHMARK(BM_PlainRoundRectsFrame)->Unit(benchmark::kMillisecond);

// The overlay's frame, the direct frame and the plain shapes in turn, timed by this thread's CPU clock, so load
// on a shared machine hits all three alike.
void BM_KeyEchoFrameTimes(benchmark::State& state) {
    auto target = lumo::Surface::createOffscreen(kKeyEchoWidth, kKeyEchoHeight);
    const auto entries = FullEntries();
    const quorv::KeyEchoStyle style;
    const auto block = FullBlock(entries);
    quorv::KeyCapSprites sprites;
    KeyEchoFrame(*target, entries, style, &sprites);
    double cachedMs = 0, directMs = 0, plainMs = 0;
    for (auto _ : state) {
        const double t0 = quorv::ThreadCpuMilliseconds();
        KeyEchoFrame(*target, entries, style, &sprites);
        const double t1 = quorv::ThreadCpuMilliseconds();
        KeyEchoFrame(*target, entries, style, nullptr);
        const double t2 = quorv::ThreadCpuMilliseconds();
        PlainFrame(*target, block, entries);
        const double t3 = quorv::ThreadCpuMilliseconds();
        cachedMs += t1 - t0;
        directMs += t2 - t1;
        plainMs += t3 - t2;
    }
    const double n = double(state.iterations());
    state.counters["frame_ms"] = cachedMs / n;
    state.counters["direct_ms"] = directMs / n;
    state.counters["plain_ms"] = plainMs / n;
}
BENCHMARK(BM_KeyEchoFrameTimes)->Unit(benchmark::kMillisecond);

// A show's caps: the shortcuts a user gives again and again.
quorv::KeyEchoEntries ShortcutEntries() {
    quorv::KeyEchoEntries entries;
    quorv::KeyEchoGroup group;
    for (const char* label : {"Ctrl + S", "Ctrl + C", "Ctrl + V", "Enter"})
        group.labels.push_back(label);
    group.start = kNow - 1000;
    group.end = kNow + 5000;
    entries.groups.push_back(group);
    return entries;
}

// The first settled frame of a show with the rasters of an earlier show, and with a cache of its own (every
// cap drawn in full), in turn, timed by this thread's CPU clock.
void BM_KeyEchoShowTimes(benchmark::State& state) {
    auto target = lumo::Surface::createOffscreen(kKeyEchoWidth, kKeyEchoHeight);
    const auto entries = ShortcutEntries();
    const quorv::KeyEchoStyle style;
    quorv::KeyCapSprites kept;
    KeyEchoFrame(*target, entries, style, &kept);
    double keptMs = 0, freshMs = 0;
    for (auto _ : state) {
        const double t0 = quorv::ThreadCpuMilliseconds();
        KeyEchoFrame(*target, entries, style, &kept);
        const double t1 = quorv::ThreadCpuMilliseconds();
        quorv::KeyCapSprites fresh;
        KeyEchoFrame(*target, entries, style, &fresh);
        const double t2 = quorv::ThreadCpuMilliseconds();
        keptMs += t1 - t0;
        freshMs += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["kept_ms"] = keptMs / n;
    state.counters["fresh_ms"] = freshMs / n;
    state.counters["fresh_over_kept"] = keptMs > 0 ? freshMs / keptMs : 0;
}
BENCHMARK(BM_KeyEchoShowTimes)->Unit(benchmark::kMillisecond);

// 10 s of typing at 20 keys a second ("abc…" in words of 25 letters), frames due every 1/60 s while the window
// has work, as the popup's render thread runs them. `asBefore`: the content repaints the whole window at every
// frame while entries live (the animation never rests). Figures per key.
struct KeyEchoTypingRun {
    double cpuMs = 0;
    double frames = 0;
    double pixels = 0;
    double rasters = 0;   // cap rasters made
    double keptMb = 0;    // the rasters' pixels kept at the end
};

KeyEchoTypingRun KeyEchoTyping(bool asBefore) {
    auto target = lumo::Surface::createOffscreen(kKeyEchoWidth, kKeyEchoHeight);
    auto sprites = std::make_shared<quorv::KeyCapSprites>();
    quorv::bench::KeyEchoTyping typing;
    typing.width = kKeyEchoWidth;
    typing.height = kKeyEchoHeight;
    typing.asBefore = asBefore;
    KeyEchoTypingRun run;
    const double t0 = quorv::ThreadCpuMilliseconds();
    quorv::bench::TypeThroughKeyEcho(typing, *target, sprites, [&](const lumo::FrameOutcome& frame) {
        run.frames += 1;
        run.pixels += frame.damage.width() * frame.damage.height();
    });
    run.cpuMs = (quorv::ThreadCpuMilliseconds() - t0) / typing.keys;
    run.frames /= typing.keys;
    run.pixels /= typing.keys;
    run.rasters = double(sprites->Rendered()) / typing.keys;
    run.keptMb = double(sprites->Bytes()) / (1 << 20);
    return run;
}

void BM_KeyEchoTyping(benchmark::State& state) {
    KeyEchoTypingRun now, before;
    for (auto _ : state) {
        const KeyEchoTypingRun a = KeyEchoTyping(false);
        const KeyEchoTypingRun b = KeyEchoTyping(true);
        now.cpuMs += a.cpuMs;
        now.frames = a.frames;
        now.pixels = a.pixels;
        now.rasters = a.rasters;
        now.keptMb = a.keptMb;
        before.cpuMs += b.cpuMs;
        before.frames = b.frames;
        before.pixels = b.pixels;
    }
    const double n = double(state.iterations());
    state.counters["ms_per_key"] = now.cpuMs / n;
    state.counters["frames_per_key"] = now.frames;
    state.counters["mpixels_per_key"] = now.pixels / 1e6;
    state.counters["rasters_per_key"] = now.rasters;
    state.counters["rasters_kept_mb"] = now.keptMb;
    state.counters["full_ms_per_key"] = before.cpuMs / n;
    state.counters["full_frames_per_key"] = before.frames;
    state.counters["full_mpixels_per_key"] = before.pixels / 1e6;
}
BENCHMARK(BM_KeyEchoTyping)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
