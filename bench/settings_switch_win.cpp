// settings-switch-bench.exe: what the settings window's page switch costs to draw, with the system's text
// engine (the Google Benchmark programs are native, where text is a stand-in). The whole settings shell at the
// window's size in a headless window, drawn in full on an offscreen software surface: a switch is the new
// shell's build and its entrance, five frames (the page's children fading, sliding and scaling in at 0, 100,
// 200 and 300 ms, and the end at 450 ms) drawn one after the other without waiting for the clock. Beside it in
// the same run, the yardstick: the same switches with every frame drawn at the entrance's end (the page at
// rest, five frames).
//
//   settings-switch-bench.exe [ROUNDS] [SCALE]
//
// ROUNDS (default 3): prints the median and the slowest of each kind. SCALE (default 1): the window's pixels
// per logical pixel (1.5 draws the window as a display at 150 % does).
//
// Each round visits five pages twice: the first visit of each page after the caches were emptied, then again
// (its texts laid out and drawn before). The counts of texts rendered per switch come from the calling
// thread's text bitmap cache.
//
// Under Wine: `xvfb-run -a scripts/wine-run.sh build/windows/bin/settings-switch-bench.exe`.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lumo/core/headless_window.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/surface.h"
#include "lumo/platform/text_draw.h"
#include "lumo/platform/text_layout.h"
#include "settings/framework/window_chrome.h"
#include "settings/pages/page_routes.h"
#include "tests/settings/framework/page_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using quorv::settings::PageEntrance;
using quorv::settings::test::PageFixture;

constexpr int kWidth = 1240;
constexpr int kHeight = 780;
constexpr float kEntranceSteps[] = {0.0f, 100.0f, 200.0f, 300.0f, static_cast<float>(quorv::settings::kEntranceMs)};

PageEntrance* FindEntrance(lumo::Widget& widget) {
    if (auto* entrance = dynamic_cast<PageEntrance*>(&widget))
        return entrance;
    PageEntrance* found = nullptr;
    widget.forEachChild([&found](const std::shared_ptr<lumo::Widget>& child) {
        if (!found)
            found = FindEntrance(*child);
    });
    return found;
}

struct Switch {
    double ms = 0;
    std::uint64_t texts = 0;
};

class ShellWindow {
public:
    explicit ShellWindow(float scale)
        : surface_(
              lumo::Surface::createOffscreen(static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale))) {
        window_.scale = scale;
        window_.onSizeChanged(static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale));
        window_.setWindowActive(true);
    }
    bool ready() const { return surface_ != nullptr; }

    // Builds the shell at `path` and draws its entrance (or the page at rest in every frame).
    Switch SwitchTo(const std::string& path, bool animated) {
        const lumo::TextBitmapCacheStats before = lumo::textBitmapCacheStats();
        const Clock::time_point start = Clock::now();
        fixture_.page.path = path;
        fixture_.page.draft->listeners.clear();
        auto root = quorv::settings::BuildSettingsShell(fixture_.page, "");
        window_.setRootWidget(root);
        PageEntrance* entrance = FindEntrance(*root);
        for (const float t : kEntranceSteps) {
            if (entrance)
                entrance->Apply(animated ? t : static_cast<float>(quorv::settings::kEntranceMs));
            window_.requestRepaint({0, 0, 0, 0});
            lumo::renderWindowFrame(window_, surface_.get(), damage_, true, "Bench");
        }
        return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                lumo::textBitmapCacheStats().rendered - before.rendered};
    }

private:
    PageFixture fixture_{"/general"};
    lumo::HeadlessWindow window_;
    std::unique_ptr<lumo::Surface> surface_;
    lumo::FrameDamageState damage_;
};

void Report(const char* name, std::vector<Switch> switches) {
    if (switches.empty())
        return;
    std::vector<double> times;
    std::vector<double> texts;
    for (const Switch& s : switches) {
        times.push_back(s.ms);
        texts.push_back(static_cast<double>(s.texts));
    }
    std::sort(times.begin(), times.end());
    std::sort(texts.begin(), texts.end());
    std::printf("%-46s median %8.1f ms   slowest %8.1f ms   texts rendered: median %.0f\n", name,
                times[times.size() / 2], times.back(), texts[texts.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 3);
    const float scale = std::clamp(argc > 2 ? static_cast<float>(std::atof(argv[2])) : 1.0f, 1.0f, 3.0f);
    const std::vector<std::string> pages = {"/gesture", "/general", "/key_echo", "/find_mouse", "/global"};
    ShellWindow shell(scale);
    std::printf("window scale %.2f\n", scale);
    if (!shell.ready()) {
        std::fprintf(stderr, "no offscreen surface\n");
        return 1;
    }
    // The text engine's first use and the navigation column's texts are paid before the figures.
    const double startUp = shell.SwitchTo("/general", false).ms;
    std::printf("first shell drawn (not counted): %.1f ms\n", startUp);

    std::vector<Switch> animatedFirst, animatedKnown, restFirst, restKnown;
    for (int round = 0; round < rounds; ++round) {
        for (const bool animated : {true, false}) {
            lumo::clearTextLayoutCache();
            lumo::resetRenderCaches();
            shell.SwitchTo("/schedule", false);  // the navigation column drawn again after the caches were emptied
            for (int pass = 0; pass < 2; ++pass) {
                for (const std::string& page : pages) {
                    const Switch s = shell.SwitchTo(page, animated);
                    (animated ? (pass == 0 ? animatedFirst : animatedKnown) : (pass == 0 ? restFirst : restKnown))
                        .push_back(s);
                }
            }
        }
    }
    Report("switch with its entrance, first visit", animatedFirst);
    Report("switch with its entrance, page known", animatedKnown);
    Report("yardstick: page at rest, first visit", restFirst);
    Report("yardstick: page at rest, page known", restKnown);
    return 0;
}
