// settings-window-bench.exe: how long the settings window takes to show its first frame when it opens (the
// first time in the process and every later time), its first frame with the page's content (the page fades in,
// so the window's first frame shows the navigation and the title), and to settle (the page's entrance and the version
// check's rebuild drawn), how long a page switch takes to its first frame and until the new page is painted, and how
// long closing takes until the window and its render thread are gone. The window is the program's own, with the real
// pages, the system's text engine and its presenter (layered under Wine). Beside it, in the same run, a bare toolkit
// window of the same kind and size with one line of text: its opening to its first frame and a swap of its content to
// the painted frame (the yardsticks); and the window system's part of a switch alone: a layered window of the settings
// window's size and place showing the settings window's last frame, handed to the window system by the same presenter
// as often and with the same parts as each switch of the last window presented them, with nothing drawn (the
// present-only reference).
//
//   settings-window-bench.exe [ROUNDS] [--frames]
//
// ROUNDS (default 5): prints the median and the slowest of each kind, and how many frames an opening and a
// switch draw. --frames lists every frame of every opening and switch as it is drawn, with what asked for
// it (the toolkit's repaint requests that name a source, e.g. a new tree, a resize, an activation) and
// whether it repainted the whole window or a part: the render log this needs slows the frames, so the
// figures of such a run are not for comparison.
//
// Under Wine: `xvfb-run -a scripts/wine-run.sh build/windows/bin/settings-window-bench.exe`.
// "Painted" is the end of the last frame the change caused: the window has no frame pending and has drawn
// none for a quiet 300 ms (a frame asked for after the first one, by the render thread's first work on the
// new tree, counts), while the UI thread keeps answering its messages.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/config/config_manager.h"
#include "app/runtime/ui_dispatch.h"
#include "app/util/debug_log.h"
#include "lumo/core/application.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/logging.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/layered_surface.h"
#include "lumo/platform/win32_window.h"
#include "lumo/widgets/text_widget.h"
#include "overlays/popup/toolkit_application.h"
#include "settings/framework/settings_assets.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_window_controller_win.h"
#include "settings/pages/page_routes.h"
#include "tests/settings/framework/window_test_support_win.h"

namespace {

using Clock = std::chrono::steady_clock;
using quorv::testing_support::PumpOnce;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Pumps the UI thread until the condition holds; false after 30 s.
bool PumpUntil(const std::function<bool()>& done) {
    return quorv::testing_support::PumpUntil(done, std::chrono::seconds(30));
}

bool Painted(lumo::Window& window) {
    std::lock_guard<std::recursive_mutex> lock(window.frameMutex);
    return window.pendingFrame == 0;
}

void Report(const char* name, std::vector<double> times) {
    if (times.empty()) {
        std::printf("%-44s (no figure)\n", name);
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %8.1f ms   slowest %8.1f ms   (%zu)\n", name, times[times.size() / 2], times.back(),
                times.size());
}

// The window's own step lines ("[Settings] open steps: ...", "[Settings] build steps: ..."), printed as
// they come, so that a slow figure can be followed to its step.
class StepLines final : public quorv::LogSink {
public:
    StepLines() { quorv::InstallLogSink(*this); }
    ~StepLines() override { quorv::UninstallLogSink(*this); }
    void Write(std::string_view text) override {
        if (text.find(" steps:") != std::string_view::npos)
            std::printf("  %.*s\n", static_cast<int>(text.size()), text.data());
    }
};

// With --frames: the render log's lines about each frame and the repaint requests that name their source,
// printed as they come, under a heading of the opening or switch they belong to.
class FrameLines final : public lumo::LogSink {
public:
    static void Install() {
        lumo::installLogSink(std::make_shared<FrameLines>());
        lumo::getLogger("render")->set_level(spdlog::level::debug);
    }
    void write(spdlog::level::level_enum, std::string_view, std::string_view text) override {
        for (const std::string_view wanted : {"invalidate#", "onRender begin", "[FrameTiming]", "Layered frame"}) {
            if (text.find(wanted) != std::string_view::npos) {
                std::printf("    %.*s\n", static_cast<int>(text.size()), text.data());
                return;
            }
        }
    }
};

bool listFrames = false;

void Heading(const std::string& text) {
    if (listFrames)
        std::printf("-- %s\n", text.c_str());
}

// What one frame handed the window system, in device pixels.
struct PresentedPart {
    bool partial = false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

LRESULT CALLBACK ReferenceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// The present-only reference: a layered window at `place` showing `frame`, handed to the window system by the
// toolkit's layered presenter once per recorded frame of each switch (the whole frame, or its part), nothing
// drawn between. The milliseconds each switch's presents took together.
std::vector<double> PresentOnly(const lumo::SurfaceSnapshot& frame, const RECT& place,
                                const std::vector<std::vector<PresentedPart>>& switches) {
    std::vector<double> times;
    if (frame.empty() || switches.empty())
        return times;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &ReferenceWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Quorv_SettingsPresentReference";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, windowClass.lpszClassName,
                                  L"Present reference", WS_POPUP, place.left, place.top, frame.width, frame.height,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr)
        return times;
    {
        std::unique_ptr<lumo::LayeredPresenter> presenter = lumo::createLayeredPresenter(window);
        std::uint32_t* pixels = presenter ? presenter->allocate(frame.width, frame.height) : nullptr;
        if (pixels != nullptr) {
            std::copy(frame.pixels.begin(), frame.pixels.end(), pixels);
            presenter->show(frame.width, frame.height);
            ShowWindow(window, SW_SHOWNOACTIVATE);
            PumpOnce();
            for (const std::vector<PresentedPart>& presents : switches) {
                const Clock::time_point start = Clock::now();
                bool ok = true;
                for (const PresentedPart& part : presents) {
                    ok = (part.partial ? presenter->showPart(frame.width, frame.height, part.left, part.top, part.right,
                                                             part.bottom)
                                       : presenter->show(frame.width, frame.height)) &&
                         ok;
                }
                if (ok)
                    times.push_back(MillisecondsSince(start));
                PumpOnce();
            }
        }
    }
    DestroyWindow(window);
    PumpOnce();
    return times;
}

// The settings window with the program's pages, opened and closed again.
class SettingsWindowRun {
public:
    SettingsWindowRun() {
        folder_ = quorv::testing_support::OpenFreshDataFolder("quorv-settings-bench", config_, languages_);
        dispatchReady_ = dispatch_.Create(nullptr) != nullptr;
        if (dispatchReady_)
            dispatch_.ui.Attach(dispatch_.Handle());
    }
    ~SettingsWindowRun() {
        frame_.reset();
        PumpOnce();
        dispatch_.ui.Attach(nullptr);
        if (dispatchReady_)
            dispatch_.DestroyWindow();
        PumpOnce();
        quorv::testing_support::CloseDataFolder(folder_);
    }

    // Opening to the last frame it causes (the page's entrance and the version check's rebuild of the start
    // page), once the window has settled; -1 on failure. FirstFrame() then gives the part until Show()
    // returned with the first frame drawn and the window shown.
    double FirstFrame() const { return firstFrame_; }
    double Open() {
        quorv::settings::SettingsWindowEnvironment environment;
        environment.buildShell = &quorv::settings::BuildSettingsShell;
        environment.readResource = quorv::settings::EmbeddedResources(languages_.resources());
        environment.program.applySettings = [] {};
        environment.httpGet = [](const std::string&) { return std::optional<nlohmann::json>(); };
        frame_ = std::make_unique<quorv::SettingsWindowController>(config_, languages_.get(), dispatch_.ui, toolkit_,
                                                                   std::move(environment));
        Heading("open");
        const Clock::time_point start = Clock::now();
        if (!frame_->Show() || frame_->ToolkitWindow() == nullptr)
            return -1;
        // The first frame was drawn in Show() itself. Taken before the frames are watched: that waits for the
        // frame the render thread may be drawing (the page's entrance), which is not the first.
        const Clock::time_point shown = Clock::now();
        firstFrame_ = std::chrono::duration<double, std::milli>(shown - start).count();
        // The render thread's first frame is the page's entrance: the first frame drawn with the page's content.
        // It may be in flight already (the frame lock is held).
        std::recursive_mutex& frameLock = frame_->ToolkitWindow()->frameMutex;
        const bool entranceInFlight = !frameLock.try_lock();
        if (!entranceInFlight)
            frameLock.unlock();
        WatchFrames();
        const Clock::time_point watched = Clock::now();  // after the frame in flight, if one was
        if (!PumpUntil([&] { return frame_->Host().fields().state.contains("remote_version_info"); }))
            return -1;
        const double settled = Settled(start, watched);
        std::lock_guard<std::mutex> lock(framesMutex_);
        const Clock::time_point entrance = entranceInFlight ? watched : firstFrameEnd_;
        firstContent_ =
            entrance == Clock::time_point{} ? -1 : std::chrono::duration<double, std::milli>(entrance - start).count();
        return settled;
    }
    // Opening to the end of the first frame drawn with the page's content (the entrance's first); -1 when none.
    double FirstContent() const { return firstContent_; }

    // The page's navigation, as its entry in the navigation column posts it, to the painted page; -1 on failure.
    // `handled`: the part spent in the UI thread's handling of the message (the build).
    double SwitchTo(const std::string& path, double& handled) {
        quorv::settings::SettingsHost& host = frame_->Host();
        WatchFrames();
        Heading("switch to " + path);
        const Clock::time_point start = Clock::now();
        host.AcceptEdit(host.fields().buildGeneration, quorv::settings::NavigateTo{path});
        handled = MillisecondsSince(start);
        if (host.fields().path != path)
            return -1;
        const double settled = Settled(start, start);
        std::lock_guard<std::mutex> lock(framesMutex_);
        switchFirstFrame_ = firstFrameEnd_ == Clock::time_point{}
                                ? -1
                                : std::chrono::duration<double, std::milli>(firstFrameEnd_ - start).count();
        return settled;
    }
    // The last switch's start to the end of its first frame (the new page's first entrance frame); -1 when none.
    double SwitchFirstFrame() const { return switchFirstFrame_; }

    // Frames drawn since the last opening's first frame or the last switch's start, and the milliseconds they
    // took together.
    std::pair<int, double> Frames() {
        std::lock_guard<std::mutex> lock(framesMutex_);
        return {frames_, frameMs_};
    }
    // Their parts together: layout, paint and present.
    lumo::FrameTiming FrameParts() {
        std::lock_guard<std::mutex> lock(framesMutex_);
        return parts_;
    }
    // What each of them handed the window system, in device pixels (empty: nothing; the whole window when not
    // partial).
    std::vector<PresentedPart> Presented() {
        std::lock_guard<std::mutex> lock(framesMutex_);
        return presented_;
    }
    // The settings window's last frame and its place on the screen.
    lumo::SurfaceSnapshot LastFrame(RECT& place) {
        lumo::Win32Window* window = frame_->ToolkitWindow();
        GetWindowRect(static_cast<HWND>(window->nativeHandle()), &place);
        std::lock_guard<std::recursive_mutex> frameLock(window->frameMutex);
        return window->surface()->snapshot();
    }

    // The close request to the window's end; -1 on failure.
    double Close() {
        const Clock::time_point start = Clock::now();
        frame_->RequestClose();
        if (!PumpUntil([&] { return !frame_->IsOpen(); }))
            return -1;
        const double elapsed = MillisecondsSince(start);
        frame_.reset();
        return elapsed;
    }

private:
    // Milliseconds from `start` to the end of the last frame drawn since WatchFrames() (`earliest` when
    // none came), once the window has settled; -1 when it does not settle.
    double Settled(Clock::time_point start, Clock::time_point earliest) {
        constexpr auto kQuiet = std::chrono::milliseconds(300);
        lumo::Win32Window* window = frame_->ToolkitWindow();
        if (!PumpUntil([&] {
                if (!Painted(*window))
                    return false;
                std::lock_guard<std::mutex> lock(framesMutex_);
                return Clock::now() - std::max(lastFrameEnd_, earliest) >= kQuiet;
            }))
            return -1;
        std::lock_guard<std::mutex> lock(framesMutex_);
        return std::chrono::duration<double, std::milli>(std::max(lastFrameEnd_, earliest) - start).count();
    }

    void WatchFrames() {
        lumo::Win32Window* window = frame_->ToolkitWindow();
        std::lock_guard<std::recursive_mutex> frameLock(window->frameMutex);
        std::lock_guard<std::mutex> lock(framesMutex_);
        frames_ = 0;
        frameMs_ = 0;
        parts_ = {};
        lastFrameEnd_ = Clock::time_point{};
        firstFrameEnd_ = Clock::time_point{};
        presented_.clear();
        window->onFrameStatistics = [this, window](const lumo::FrameTiming& timing) {
            const float scale = window->scaleFactor();
            const PresentedPart part{timing.partial, static_cast<int>(std::floor(timing.shown.left * scale)),
                                     static_cast<int>(std::floor(timing.shown.top * scale)),
                                     static_cast<int>(std::ceil(timing.shown.right * scale)),
                                     static_cast<int>(std::ceil(timing.shown.bottom * scale))};
            std::lock_guard<std::mutex> lock(framesMutex_);
            if (!timing.shown.isEmpty())
                presented_.push_back(part);
            if (++frames_ == 1)
                firstFrameEnd_ = Clock::now();
            frameMs_ += timing.total;
            parts_.layout += timing.layout;
            parts_.paint += timing.paint;
            parts_.submit += timing.submit;
            lastFrameEnd_ = Clock::now();
        };
    }

    double firstFrame_ = 0;
    double firstContent_ = -1;
    double switchFirstFrame_ = -1;
    std::mutex framesMutex_;
    int frames_ = 0;
    double frameMs_ = 0;
    lumo::FrameTiming parts_;
    std::vector<PresentedPart> presented_;
    Clock::time_point lastFrameEnd_;
    Clock::time_point firstFrameEnd_;  // of the first frame drawn since WatchFrames()
    std::filesystem::path folder_;
    quorv::ConfigManager config_;
    quorv::ToolkitApplication toolkit_;  // makes the window's lumo window, for the whole run
    quorv::testing_support::DispatchWindow dispatch_;
    bool dispatchReady_ = false;
    quorv::testing_support::WindowTestLanguages languages_;
    std::unique_ptr<quorv::SettingsWindowController> frame_;
};

// The yardstick: a bare toolkit window of the settings window's kind with one line of text.
std::shared_ptr<lumo::Widget> OneLine(const std::string& text) {
    auto root = lumo::Container::create();
    root->setBackgroundColor({0.97f, 0.97f, 0.98f, 1});
    auto label = lumo::Text::create(text, 14.0f, lumo::ColorSpec::fromColor({0.1f, 0.1f, 0.1f, 1}));
    root->setChild(label);
    return root;
}

std::unique_ptr<lumo::Win32Window> OpenBareWindow() {
    lumo::WindowOptions options;
    options.title = "Yardstick";
    options.width = 1240;
    options.height = 780;
    options.popup = true;
    options.transparent = true;
    options.maxFrameRate = 60;
    options.background = {0, 0, 0, 0};
    auto window = lumo::Win32Window::create(options);
    if (!window->isOpen() || !window->surface())
        return nullptr;
    window->setBoundsAndRoot(20, 20, 1240, 780, OneLine("Yardstick"));
    window->startRenderThread();
    window->show();
    return window;
}

// The bytes allocated and not freed in all of the process's heaps (the C++ heap among them), walked block by
// block.
std::size_t HeapBytesInUse() {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    std::size_t busy = 0;
    for (HANDLE heap : heaps) {
        if (!HeapLock(heap))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                busy += entry.cbData;
        }
        HeapUnlock(heap);
    }
    return busy;
}

void FrameCounts(const char* name, std::vector<double> counts) {
    if (counts.empty())
        return;
    std::sort(counts.begin(), counts.end());
    std::printf("  frames per %s: median %.0f, most %.0f\n", name, counts[counts.size() / 2], counts.back());
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--frames")
            listFrames = true;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    if (listFrames)
        FrameLines::Install();
    const std::vector<std::string> pages = {"/gesture", "/general", "/key_echo", "/find_mouse", "/global"};

    StepLines steps;
    SettingsWindowRun run;
    std::vector<double> firstShown, laterShown;      // until the first frame is drawn and the window shown
    std::vector<double> firstContent, laterContent;  // until the first frame with the page's content is drawn
    std::vector<double> firstOpen, laterOpen, firstVisit, revisit, switchFirst, close, bareOpen, bareSwap;
    std::vector<double> buildPart, framePart, frameCount, openFrames, layoutPart, paintPart, presentPart;
    std::vector<std::vector<PresentedPart>> lastPresents;  // of each switch in the last window
    std::vector<double> lastFrameMs;                       // the frames each of them drew, all told
    lumo::SurfaceSnapshot lastFrame;
    RECT lastPlace{};
    std::size_t heapAfterFirstQuiet = 0;  // after the first close of a window that only opened
    for (int round = 0; round <= rounds; ++round) {
        const double opened = run.Open();
        if (opened < 0) {
            std::fprintf(stderr, "the settings window did not open\n");
            return 1;
        }
        (round == 0 ? firstOpen : laterOpen).push_back(opened);
        (round == 0 ? firstShown : laterShown).push_back(run.FirstFrame());
        if (run.FirstContent() >= 0)
            (round == 0 ? firstContent : laterContent).push_back(run.FirstContent());
        openFrames.push_back(1 + run.Frames().first);  // the first, drawn in Show(), and those after it
        if (round == 0 || round == rounds) {
            // Page switches in the first window (each page built the first time in the process) and in the
            // last (pages known): every page twice, so the second visit finds its texts drawn before.
            for (int pass = 0; pass < 2; ++pass) {
                for (const std::string& page : pages) {
                    double handled = 0;
                    const double switched = run.SwitchTo(page, handled);
                    if (switched < 0)
                        continue;
                    (pass == 0 && round == 0 ? firstVisit : revisit).push_back(switched);
                    if (run.SwitchFirstFrame() >= 0)
                        switchFirst.push_back(run.SwitchFirstFrame());
                    const auto [frames, frameMs] = run.Frames();
                    buildPart.push_back(handled);
                    framePart.push_back(frameMs);
                    frameCount.push_back(frames);
                    const lumo::FrameTiming parts = run.FrameParts();
                    layoutPart.push_back(parts.layout);
                    paintPart.push_back(parts.paint);
                    presentPart.push_back(parts.submit);
                    if (round == rounds) {
                        lastPresents.push_back(run.Presented());
                        lastFrameMs.push_back(frameMs);
                    }
                }
            }
            if (round == rounds)
                lastFrame = run.LastFrame(lastPlace);
        }
        const double closed = run.Close();
        if (closed >= 0)
            close.push_back(closed);
        PumpOnce();
        // Opens without page switches between the first such close and the last round: what each keeps.
        if (round == 1)
            heapAfterFirstQuiet = HeapBytesInUse();
        else if (round > 1 && round == rounds - 1 && heapAfterFirstQuiet != 0)
            std::printf("settings: heap kept per open and close         %+8.1f KB   (%d cycles)\n",
                        (static_cast<double>(HeapBytesInUse()) - static_cast<double>(heapAfterFirstQuiet)) / 1024.0 /
                            (round - 1),
                        round - 1);
    }

    const std::vector<double> presentOnly = PresentOnly(lastFrame, lastPlace, lastPresents);
    std::vector<double> presentedCounts, partialCounts;
    for (const std::vector<PresentedPart>& presents : lastPresents) {
        presentedCounts.push_back(static_cast<double>(presents.size()));
        partialCounts.push_back(static_cast<double>(
            std::count_if(presents.begin(), presents.end(), [](const PresentedPart& p) { return p.partial; })));
    }

    for (int round = 0; round <= rounds; ++round) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<lumo::Win32Window> bare = OpenBareWindow();
        if (!bare || !PumpUntil([&] { return Painted(*bare); }))
            break;
        bareOpen.push_back(MillisecondsSince(start));
        for (int i = 0; i < 3; ++i) {
            const Clock::time_point swapStart = Clock::now();
            bare->setBoundsAndRoot(20, 20, 1240, 780, OneLine("Yardstick " + std::to_string(i)));
            if (PumpUntil([&] { return Painted(*bare); }))
                bareSwap.push_back(MillisecondsSince(swapStart));
        }
        bare->stopRenderThread();
        bare.reset();
        PumpOnce();
    }

    Report("settings: first open -> first frame", firstShown);
    Report("settings: later open -> first frame", laterShown);
    Report("settings: first open -> page's first frame", firstContent);
    Report("settings: later open -> page's first frame", laterContent);
    Report("settings: first open -> settled", firstOpen);
    Report("settings: later open -> settled", laterOpen);
    FrameCounts("opening", openFrames);
    Report("settings: page switch, first visit", firstVisit);
    Report("settings: page switch, pages known", revisit);
    Report("  to its first frame (the entrance's first)", switchFirst);
    Report("  of which handling the message (UI thread)", buildPart);
    Report("  of which frames drawn (all threads)", framePart);
    Report("    their layout", layoutPart);
    Report("    their paint", paintPart);
    Report("    their present", presentPart);
    FrameCounts("switch", frameCount);
    Report("settings: last window's switches, frames drawn", lastFrameMs);
    Report("  present-only reference, the same presents", presentOnly);
    FrameCounts("switch presented (reference's presents)", presentedCounts);
    FrameCounts("switch presented as a part", partialCounts);
    if (!lastFrame.empty())
        std::printf("  (window %dx%d at %ld,%ld)\n", lastFrame.width, lastFrame.height, lastPlace.left, lastPlace.top);
    Report("settings: close -> window gone", close);
    Report("yardstick: bare window open -> first frame", bareOpen);
    Report("yardstick: bare window content swap", bareSwap);
    return 0;
}
