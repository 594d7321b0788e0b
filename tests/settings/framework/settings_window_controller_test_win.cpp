#include "settings/framework/settings_window_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/config/config_manager.h"
#include "app/config/config_patch.h"
#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/private_messages.h"
#include "app/runtime/ui_dispatch.h"
#include "app/util/startup_log_capture.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_window_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/popup/lumo_popup_test_api.h"
#include "overlays/popup/toolkit_application.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_window_metrics.h"
#include "settings/framework/window_test_support_win.h"

namespace quorv {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::DispatchWindow;
using testing_support::Joined;
using testing_support::kDeadline;
using testing_support::PumpOnce;
using testing_support::PumpUntil;

class SettingsWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testing_support::OpenFreshDataFolder("quorv-settings", config_, languages_);
        if (dispatch_.Create(nullptr) == nullptr)
            GTEST_SKIP() << "no windows here";
        dispatch_.ui.Attach(dispatch_.Handle());

        settings::SettingsWindowEnvironment environment;
        environment.readResource = settings::EmbeddedResources(languages_.resources());
        environment.buildShell = [this](const settings::Page& page, const std::string& pendingError) {
            auto root = settings::BuildGenericShell(page, pendingError);
            page_ = page;
            auto& listeners = page.draft->listeners;
            auto shown = listeners[std::string(settings::kNotice)];
            listeners[std::string(settings::kNotice)] = [this, shown](const settings::SettingsUpdate& update) {
                if (const auto* notice = std::get_if<settings::NoticeShown>(&update)) {
                    std::lock_guard lock(mutex_);
                    notices_.push_back(notice->text);
                }
                if (shown)
                    shown(update);
            };
            return root;
        };
        environment.chooseFile = [this](void*, settings::ConfigFileDialog kind) {
            chosenKinds_.push_back(kind);
            return chosen_;
        };
        environment.httpGet = [this](const std::string& url) { return httpGet_(url); };
        environment.postToIoPool = PostTo(io_);
        environment.program.applySettings = [this] { ++applied_; };
        environment.program.queryScheduleRuntime = [this](std::function<void(json)> reply) {
            scheduleReply_ = std::move(reply);
        };
        frame_ = std::make_unique<SettingsWindowController>(config_, languages_.get(), dispatch_.ui, toolkit_,
                                                            std::move(environment));
        if (!frame_->Show() || frame_->SettingsWindow() == nullptr)
            GTEST_SKIP() << "no toolkit window here";
        ASSERT_TRUE(page_.draft) << "the first build made the content";
        WaitForTheVersionReply();
    }

    // Every opening checks the version; the reply rebuilds the General page, after which the pages
    // post with the new build's generation.
    void WaitForTheVersionReply() {
        ASSERT_TRUE(PumpUntil([&] { return frame_->Host().fields().state.contains("remote_version_info"); }));
    }

    void TearDown() override {
        frame_.reset();
        PumpOnce();
        dispatch_.ui.Attach(nullptr);
        dispatch_.DestroyWindow();
        PumpOnce();
        testing_support::CloseDataFolder(folder_);
    }

    // Runs the task on the settings window's render thread, as a control's handler runs there; with
    // pump false the UI thread's queue is left alone meanwhile.
    void OnRenderThread(std::function<void(settings::Page&)> task, bool pump = true) {
        std::atomic<bool> done{false};
        frame_->ToolkitWindow()->postToRenderThread([page = page_, task, &done]() mutable {
            task(page);
            done = true;
        });
        if (pump) {
            ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
            return;
        }
        const auto end = Clock::now() + kDeadline;
        while (!done && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(done.load());
    }

    void Post(const settings::SettingsCommand& command) {
        OnRenderThread([command](settings::Page& page) { page.post(command); });
    }

    std::vector<std::string> Notices() {
        std::lock_guard lock(mutex_);
        return notices_;
    }
    bool NoticeShown(const std::string& text) {
        for (const std::string& notice : Notices())
            if (notice == text)
                return true;
        return false;
    }

    json Stored() const { return testing_support::ReadConfigFile(folder_); }
    std::string Text(const char* key) const { return languages_.get().Translate(key, ""); }

    fs::path folder_;
    ConfigManager config_;
    ToolkitApplication toolkit_;  // makes the window's lumo window
    DispatchWindow dispatch_;
    testing_support::WindowTestLanguages languages_;
    std::unique_ptr<SettingsWindowController> frame_;
    settings::Page page_;
    std::mutex mutex_;
    std::vector<std::string> notices_;
    int applied_ = 0;
    std::function<void(json)> scheduleReply_;
    std::optional<fs::path> chosen_;
    std::vector<settings::ConfigFileDialog> chosenKinds_;
    std::function<std::optional<json>(const std::string&)> httpGet_ = [](const std::string&) {
        return std::optional<json>();
    };
    // Where the version checks download; joined first, while what its jobs call is still there.
    ThreadPool io_{"settings test io", 2};
};

TEST_F(SettingsWindowControllerTest, OpensTheFramelessRoleWindowWithItsTitleAndActivatesItOnASecondShow) {
    HWND window = frame_->SettingsWindow();
    wchar_t className[64] = {};
    GetClassNameW(frame_->HostWindow(), className, 64);
    EXPECT_STREQ(className, L"Quorv_SettingsHost");
    EXPECT_FALSE(IsWindowVisible(frame_->HostWindow())) << "the host stays invisible";
    EXPECT_TRUE(IsWindowVisible(window));
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::wstring(title), L"Quorv \u2014 " + Utf8ToWide(Text("menu.settings")));
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_EQ(frame_->Host().fields().state["version_info"]["version"], "1.0.0") << "answered before the build";
    EXPECT_EQ(frame_->Host().fields().languageKey, "en_US") << "the active table's key";

    ::ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(window));
    ASSERT_TRUE(frame_->Show());
    EXPECT_EQ(frame_->SettingsWindow(), window) << "a second request only activates";
    EXPECT_FALSE(IsIconic(window)) << "a minimised window is restored";
}

TEST_F(SettingsWindowControllerTest, AnEditFollowedByCloseWithinTheSaveDelayIsWritten) {
    const bool before = config_.GetBool("gesture", "show_trail", true);
    OnRenderThread(
        [before](settings::Page& page) {
            settings::WriteAt(page.draft->config, "/gesture/show_trail", !before);
            page.post(settings::ChangedAt(*page.draft, {"/gesture/show_trail"}));
        },
        false);
    frame_->RequestClose();
    EXPECT_FALSE(frame_->IsOpen()) << "a saved window closes";
    EXPECT_EQ(Stored()["gesture"]["show_trail"], !before);
    EXPECT_EQ(applied_, 1);
    PumpOnce();  // the late "draft_changed" finds no window
}

TEST_F(SettingsWindowControllerTest, ABurstOfTwoSectionsIsOneSaveWithOneNotice) {
    OnRenderThread([](settings::Page& page) {
        settings::WriteAt(page.draft->config, "/gesture/width", 9);
        page.post(settings::ChangedAt(*page.draft, {"/gesture/width"}));
        settings::WriteAt(page.draft->config, "/find_mouse/size", 150);
        page.post(settings::ChangedAt(*page.draft, {"/find_mouse/size"}));
    });
    ASSERT_TRUE(PumpUntil([&] { return NoticeShown(Text("settings.common.applied")); }));
    const json stored = Stored();
    EXPECT_EQ(stored["gesture"]["width"], 9);
    EXPECT_EQ(stored["find_mouse"]["size"], 150);
    EXPECT_EQ(applied_, 1);
    EXPECT_EQ(Notices(), std::vector<std::string>{Text("settings.common.applied")});
    EXPECT_FALSE(frame_->Host().fields().dirty);
}

TEST_F(SettingsWindowControllerTest, AnInvalidValueKeepsTheWindowOpenOnCloseAndWritesNothing) {
    const json before = config_.GetConfig();
    OnRenderThread([](settings::Page& page) {
        page.draft->invalidPaths.insert("/gesture/width");
        page.draft->texts["/gesture/width"] = "wide";
        page.post(settings::DraftChanged{});
    });
    ASSERT_TRUE(PumpUntil([&] { return frame_->Host().fields().invalid; }));
    PostMessageW(frame_->HostWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return NoticeShown(Text("native.invalid_value")); }));
    EXPECT_EQ(Text("native.invalid_value"), "Correct invalid values before saving");
    EXPECT_TRUE(frame_->IsOpen());
    EXPECT_TRUE(IsWindowVisible(frame_->SettingsWindow()));
    EXPECT_EQ(config_.GetConfig(), before);
    EXPECT_EQ(applied_, 0);
}

TEST_F(SettingsWindowControllerTest, AMessageOfAnOlderBuildIsIgnoredAndASettingChangeRebuilds) {
    const std::uint64_t generation = frame_->Host().fields().buildGeneration;
    const settings::PostFunction olderPost = page_.post;
    SendMessageW(frame_->HostWindow(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    ASSERT_TRUE(PumpUntil([&] { return frame_->Host().fields().buildGeneration > generation; }));

    OnRenderThread([olderPost](settings::Page& page) {
        settings::WriteAt(page.draft->config, "/gesture/width", 12);
        olderPost(settings::ChangedAt(*page.draft, {"/gesture/width"}));
    });
    PumpOnce();
    EXPECT_FALSE(frame_->Host().fields().dirty) << frame_->Host().fields().buildGeneration - generation;
    Post(settings::DraftChanged{});
    EXPECT_TRUE(PumpUntil([&] { return frame_->Host().fields().dirty; })) << "the current build's message counts";
}

TEST_F(SettingsWindowControllerTest, ABurstOfBroadcastsIsOneRebuildAndOtherAreasNone) {
    const std::uint64_t generation = frame_->Host().fields().buildGeneration;
    HWND host = frame_->HostWindow();
    for (const wchar_t* area : {L"Policy", L"intl", L"Environment"})
        SendMessageW(host, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area));
    SendMessageW(host, WM_SETTINGCHANGE, 0, 0);
    PumpOnce();
    EXPECT_EQ(frame_->Host().fields().buildGeneration, generation) << "no rebuild for what the window does not show";
    for (int i = 0; i < 5; ++i)
        SendMessageW(host, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    EXPECT_EQ(frame_->Host().fields().buildGeneration, generation) << "never built inside the sent message";
    ASSERT_TRUE(PumpUntil([&] { return frame_->Host().fields().buildGeneration > generation; }));
    PumpOnce();
    EXPECT_EQ(frame_->Host().fields().buildGeneration, generation + 1) << "one rebuild for the burst";
}

// A theme broadcast that arrives while a rebuild waits for the render thread's pause is answered in that wait;
// it must neither build there (a nested build ends the outer pause, whose wait then never ends) nor go unserved.
TEST_F(SettingsWindowControllerTest, ABroadcastDuringARebuildsPauseIsAnsweredAndRebuildsAfter) {
    const std::uint64_t generation = frame_->Host().fields().buildGeneration;
    HWND host = frame_->HostWindow();
    lumo::Win32Window* window = frame_->ToolkitWindow();
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> holding{false};
    // The render thread is held in a task, so the next rebuild's pause waits for it.
    window->postToRenderThread([&] {
        holding = true;
        WaitForSingleObject(release, static_cast<DWORD>(std::chrono::milliseconds(kDeadline).count()));
    });
    const auto end = Clock::now() + kDeadline;
    while (!holding && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(holding.load());

    std::atomic<bool> answered{false};
    std::thread broadcaster([&] {
        const auto until = Clock::now() + kDeadline;
        while (!window->isRenderThreadPaused() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        DWORD_PTR ignored = 0;
        answered = SendMessageTimeoutW(host, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"),
                                       SMTO_NORMAL, static_cast<UINT>(std::chrono::milliseconds(kDeadline).count()),
                                       &ignored) != 0;
        SetEvent(release);
    });
    SendMessageW(host, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    const bool rebuiltTwice = PumpUntil([&] {
        return frame_->Host().fields().buildGeneration >= generation + 2 && window->isRenderThreadRunning();
    });
    broadcaster.join();
    CloseHandle(release);
    EXPECT_TRUE(answered.load()) << "the second broadcast waited on the first rebuild";
    EXPECT_TRUE(rebuiltTwice) << frame_->Host().fields().buildGeneration - generation;
    EXPECT_TRUE(window->isRenderThreadRunning());
}

TEST_F(SettingsWindowControllerTest, MaximiseCoversTheWorkAreaAndTheMinimumTrackSizeHolds) {
    HWND window = frame_->SettingsWindow();
    MINMAXINFO info{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const int dpi = static_cast<int>(GetDpiForWindow(window) != 0 ? GetDpiForWindow(window) : 96);
    EXPECT_EQ(info.ptMinTrackSize.x, MulDiv(1000, dpi, 96));
    EXPECT_EQ(info.ptMinTrackSize.y, MulDiv(640, dpi, 96));

    ::ShowWindow(window, SW_MAXIMIZE);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
    RECT bounds{};
    ASSERT_TRUE(PumpUntil([&] {
        GetWindowRect(window, &bounds);
        return EqualRect(&bounds, &monitor.rcWork) != FALSE;
    })) << bounds.left
        << "," << bounds.top << "," << bounds.right << "," << bounds.bottom;
    EXPECT_TRUE(PumpUntil([&] {
        const json& state = frame_->Host().fields().state;
        return state.contains("window_state") && state["window_state"]["maximized"] == true;
    }));
    ::ShowWindow(window, SW_RESTORE);
}

// Where the windows of this thread were made and every later move or resize of them, while it is set.
class PlacementRecorder {
public:
    PlacementRecorder() {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &PlacementRecorder::Proc, nullptr, GetCurrentThreadId());
    }
    ~PlacementRecorder() {
        if (hook_ != nullptr)
            UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    bool Hooked() const { return hook_ != nullptr; }
    std::optional<RECT> Made(HWND window) const {
        const auto found = made_.find(window);
        return found == made_.end() ? std::nullopt : std::optional<RECT>(found->second);
    }
    std::vector<RECT> Placed(HWND window) const {
        const auto found = placed_.find(window);
        return found == placed_.end() ? std::vector<RECT>{} : found->second;
    }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && current_ != nullptr) {
            const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (message->message == WM_CREATE) {
                const auto* create = reinterpret_cast<const CREATESTRUCTW*>(message->lParam);
                current_->made_[message->hwnd] = {create->x, create->y, create->x + create->cx, create->y + create->cy};
            } else if (message->message == WM_WINDOWPOSCHANGED) {
                const auto* pos = reinterpret_cast<const WINDOWPOS*>(message->lParam);
                if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
                    RECT now{};
                    GetWindowRect(message->hwnd, &now);
                    current_->placed_[message->hwnd].push_back(now);
                }
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline PlacementRecorder* current_ = nullptr;
    HHOOK hook_ = nullptr;
    std::map<HWND, RECT> made_;
    std::map<HWND, std::vector<RECT>> placed_;
};

std::string Describe(const RECT& rect) {
    std::ostringstream text;
    text << rect.left << "," << rect.top << " " << rect.right - rect.left << "x" << rect.bottom - rect.top;
    return text.str();
}

// The window is made where and as large as it shows, on the pointer's monitor: its surface and first frame
// are made once, not for a first place and size and again for the window's own.
TEST_F(SettingsWindowControllerTest, OpensMadeAtItsBoundsOnThePointersMonitorAndIsNotMovedOrResizedAfter) {
    frame_->Close();
    ASSERT_TRUE(PumpUntil([&] { return !frame_->IsOpen(); }));
    PlacementRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    ASSERT_TRUE(frame_->Show());
    HWND window = frame_->SettingsWindow();
    ASSERT_NE(window, nullptr);
    const std::optional<RECT> made = recorder.Made(window);
    ASSERT_TRUE(made.has_value()) << "the window is made on this thread";
    RECT shown{};
    ASSERT_TRUE(GetWindowRect(window, &shown));
    EXPECT_TRUE(EqualRect(&*made, &shown)) << "made at " << Describe(*made) << ", shown at " << Describe(shown);
    for (const RECT& placed : recorder.Placed(window))
        EXPECT_TRUE(EqualRect(&placed, &*made)) << "moved or resized to " << Describe(placed);

    const RECT work = Utils::GetCursorWorkArea();
    const ScreenRect expected = settings::InitialWindowBounds(ScreenRect{work.left, work.top, work.right, work.bottom},
                                                              Utils::GetWindowDpi(window));
    EXPECT_EQ(shown.left, expected.left);
    EXPECT_EQ(shown.top, expected.top);
    EXPECT_EQ(shown.right, expected.right);
    EXPECT_EQ(shown.bottom, expected.bottom);
    const lumo::Win32Window* toolkit = frame_->ToolkitWindow();
    ASSERT_NE(toolkit, nullptr);
    EXPECT_EQ(toolkit->clientWidth, shown.right - shown.left) << "the toolkit window draws for the shown size";
    EXPECT_EQ(toolkit->clientHeight, shown.bottom - shown.top);
    WaitForTheVersionReply();
}

TEST_F(SettingsWindowControllerTest, TheHitTestAnswersCaptionInTheStripAndClientOverItsEnd) {
    HWND window = frame_->SettingsWindow();
    ASSERT_FALSE(IsZoomed(window));
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const double scale = (GetDpiForWindow(window) != 0 ? GetDpiForWindow(window) : 96) / 96.0;
    auto hit = [&](double x, double y) {
        const int px = origin.x + static_cast<int>(x * scale);
        const int py = origin.y + static_cast<int>(y * scale);
        return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(px, py));
    };
    const double w = client.right / scale;
    const double h = client.bottom / scale;
    EXPECT_EQ(hit(300, 30), HTCAPTION);
    EXPECT_EQ(hit(w - 16 - 128 - 2, 30), HTCAPTION);
    EXPECT_EQ(hit(w - 16 - 100, 30), HTCLIENT) << "the title bar's buttons";
    EXPECT_EQ(hit(300, 120), HTCLIENT);
    EXPECT_EQ(hit(5, 5), HTTOPLEFT);
    EXPECT_EQ(hit(w - 5, h - 5), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(5, 300), HTLEFT);
}

TEST_F(SettingsWindowControllerTest, ExportCancelImportAndResetThroughTheCommands) {
    chosen_ = folder_ / "export.json";
    Post(settings::NativeCommand{settings::ExportConfig{}});
    ASSERT_TRUE(PumpUntil([&] { return NoticeShown(Text("native.saved")); })) << Joined(Notices());
    std::ifstream exported(*chosen_);
    std::stringstream text;
    text << exported.rdbuf();
    EXPECT_TRUE(text.str().starts_with("{\n    \"")) << "4-space indentation";
    EXPECT_EQ(json::parse(text.str(), nullptr, false), config_.GetConfig());

    chosen_.reset();
    const std::size_t shown = Notices().size();
    const std::uint64_t generation = frame_->Host().fields().buildGeneration;
    Post(settings::NativeCommand{settings::ExportConfig{}});
    ASSERT_TRUE(PumpUntil([&] { return frame_->Host().fields().buildGeneration > generation; }));
    EXPECT_EQ(Notices().size(), shown) << "a cancelled export shows nothing";
    EXPECT_EQ(chosenKinds_.size(), 2u);

    const json before = config_.GetConfig();
    chosen_ = folder_ / "not-json.json";
    std::ofstream(*chosen_) << "this is not JSON";
    Post(settings::NativeCommand{settings::ImportConfig{}});
    ASSERT_TRUE(PumpUntil([&] { return NoticeShown(Text("native.failed")); }));
    EXPECT_EQ(Text("native.failed"), "Operation failed");
    EXPECT_EQ(config_.GetConfig(), before);
    EXPECT_EQ(chosenKinds_.back(), settings::ConfigFileDialog::Import);

    chosen_ = folder_ / "valid.json";
    std::ofstream(*chosen_) << R"({"gesture": {"width": 30}})";
    {
        std::lock_guard lock(mutex_);
        notices_.clear();
    }
    Post(settings::NativeCommand{settings::ImportConfig{}});
    ASSERT_TRUE(PumpUntil([&] { return NoticeShown(Text("settings.common.applied")); })) << Joined(Notices());
    EXPECT_EQ(config_.GetConfig()["gesture"]["width"], 30);
    EXPECT_EQ(Stored()["gesture"]["width"], 30) << "the imported configuration is the file now";
    EXPECT_EQ(frame_->Host().fields().draftConfig["gesture"]["width"], 30) << "the window shows it";

    ASSERT_TRUE(UpdateConfig(config_, {{"gesture", {{"width", 17}, {"show_trail", false}}}}));
    frame_->SettingsApplied({});
    {
        std::lock_guard lock(mutex_);
        notices_.clear();
    }
    Post(settings::NativeCommand{settings::ResetSection{"gesture"}});
    ASSERT_TRUE(PumpUntil([&] { return NoticeShown(Text("settings.common.applied")); }));
    const json defaults = config_.GetDefaultPatch("gesture").value();
    EXPECT_EQ(config_.GetConfig()["gesture"], defaults["gesture"]);
    EXPECT_EQ(frame_->Host().fields().draftConfig["gesture"], defaults["gesture"]) << "the window shows the defaults";
}

TEST_F(SettingsWindowControllerTest, AVersionReplyForAClosedWindowIsDropped) {
    std::atomic<bool> release{false};
    std::atomic<bool> answered{false};
    httpGet_ = [&](const std::string&) -> std::optional<json> {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        answered = true;
        return json{{"version", "9.9.9"}};
    };
    frame_->HandleCommand(settings::ProgramRequest{settings::FetchVersion{"https://127.0.0.1/v.json"}});
    frame_->Close();
    ASSERT_TRUE(frame_->Show()) << "a new window opens";
    release = true;
    ASSERT_TRUE(PumpUntil([&] { return answered.load(); }));
    // The reply's UI task is posted right after the download returns.
    MSG queued;
    PumpUntil([&] { return PeekMessageW(&queued, dispatch_.Handle(), kMsgRunUiTask, kMsgRunUiTask, PM_NOREMOVE) != 0; },
              std::chrono::seconds(2));
    PumpOnce();
    const json& state = frame_->Host().fields().state;
    EXPECT_FALSE(state.contains("remote_version_info") && state["remote_version_info"].contains("version"))
        << state.value("remote_version_info", json()).dump();

    frame_->HandleCommand(settings::ProgramRequest{settings::FetchVersion{"https://127.0.0.1/v.json"}});
    ASSERT_TRUE(PumpUntil([&] {
        const json& now = frame_->Host().fields().state;
        return now.contains("remote_version_info") && now["remote_version_info"].contains("version");
    })) << "the live window takes its reply";
}

TEST_F(SettingsWindowControllerTest, AReplyFromAnotherThreadReachesItsWindowOnlyAndNothingOnceTheControllerIsGone) {
    auto answer = [&](int tasks) {
        std::thread worker([reply = scheduleReply_, tasks] { reply({{"type", "schedule_runtime"}, {"tasks", tasks}}); });
        worker.join();
    };
    auto shown = [&](int tasks) {
        const json& state = frame_->Host().fields().state;
        return state.contains("schedule_runtime") && state["schedule_runtime"]["tasks"] == tasks;
    };
    frame_->HandleCommand(settings::RequestScheduleRuntime{});
    ASSERT_TRUE(scheduleReply_);
    answer(1);
    EXPECT_FALSE(shown(1)) << "handed to the UI thread, not run on the worker";
    ASSERT_TRUE(PumpUntil([&] { return shown(1); }));

    // A reply asked for by a window since closed does not reach the next one.
    const std::function<void(json)> earlier = scheduleReply_;
    frame_->Close();
    ASSERT_TRUE(frame_->Show());
    WaitForTheVersionReply();
    frame_->HandleCommand(settings::RequestScheduleRuntime{});
    answer(3);
    std::thread([earlier] { earlier({{"type", "schedule_runtime"}, {"tasks", 2}}); }).join();
    std::thread([reply = scheduleReply_] { reply({{"type", "probe_done"}}); }).join();
    ASSERT_TRUE(PumpUntil([&] { return frame_->Host().fields().state.contains("probe_done"); }));
    EXPECT_TRUE(shown(3)) << "the closed window's reply, handled in between, was dropped";

    // Once the controller is gone, a late reply reaches nothing: nothing is handed to the UI thread.
    frame_.reset();
    PumpOnce();
    answer(4);
    MSG queued;
    EXPECT_EQ(PeekMessageW(&queued, dispatch_.Handle(), kMsgRunUiTask, kMsgRunUiTask, PM_NOREMOVE), 0);
}

TEST_F(SettingsWindowControllerTest, ShutdownWritesAPendingValidEditAndDropsAnInvalidOne) {
    OnRenderThread([](settings::Page& page) {
        settings::WriteAt(page.draft->config, "/gesture/width", 21);
        page.post(settings::ChangedAt(*page.draft, {"/gesture/width"}));
    });
    ASSERT_TRUE(PumpUntil([&] { return frame_->Host().fields().dirty; }));
    frame_->FlushForShutdown();
    frame_->Close();
    EXPECT_EQ(Stored()["gesture"]["width"], 21);

    ASSERT_TRUE(frame_->Show());
    WaitForTheVersionReply();
    OnRenderThread([](settings::Page& page) {
        settings::WriteAt(page.draft->config, "/gesture/show_trail", false);
        page.draft->invalidPaths.insert("/gesture/width");
        page.post(settings::DraftChanged{});
    });
    ASSERT_TRUE(PumpUntil([&] { return frame_->Host().fields().invalid; }));
    frame_->FlushForShutdown();
    frame_->Close();
    EXPECT_EQ(Stored()["gesture"]["show_trail"], true) << "an invalid draft is dropped";
}

TEST_F(SettingsWindowControllerTest, OnlyWebAddressesAreOpenedAndAnUnwritableExportFails) {
    testing_support::StartupLogCapture log;
    for (const char* url : {"file:///C:/windows/notepad.exe", "ftp://127.0.0.1/x", "notepad.exe"})
        frame_->HandleCommand(settings::ProgramRequest{settings::OpenUrl{url}});
    EXPECT_EQ(log.Count("[Settings] Refused to open an address that is not http or https"), 3u);

    chosen_ = folder_ / "config.json" / "export.json";  // a file stands where the folder should be
    Post(settings::NativeCommand{settings::ExportConfig{}});
    ASSERT_TRUE(PumpUntil([&] { return NoticeShown(Text("native.failed")); })) << Joined(Notices());
    EXPECT_FALSE(fs::exists(*chosen_));
    EXPECT_TRUE(log.Contains("[Settings] Export to "));
}

TEST(SettingsWindowCreation, APresenterThatCannotShowTheWindowRefusesTheHost) {
    ConfigManager config;
    testing_support::WindowTestLanguages languages;
    const fs::path folder = testing_support::OpenFreshDataFolder("quorv-settings-refused", config, languages);
    testing_support::StartupLogCapture log;
    UiDispatcher ui;
    ToolkitApplication toolkit;
    SettingsWindowController frame(config, languages.get(), ui, toolkit);
    LumoPopupTestApi::ForcePresenter(frame.Popup(), PopupPresenter::Software);
    const bool shown = frame.Show();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(frame.IsOpen());
    EXPECT_EQ(frame.SettingsWindow(), nullptr);
    EXPECT_TRUE(log.Contains("[Settings] Creation failed: ")) << log.Text();
    EXPECT_TRUE(log.Contains("[Settings] The settings window could not be opened"));
    testing_support::CloseDataFolder(folder);
}

TEST(HttpGet, RefusesPlainAddressesAndGivesNothingWithoutAnAnswer) {
    EXPECT_FALSE(settings::HttpGet("https://127.0.0.1:1/v.json").has_value());
    EXPECT_FALSE(settings::HttpGet("http://127.0.0.1:1/v.json").has_value());
    EXPECT_FALSE(settings::HttpGet("ftp://127.0.0.1/v.json").has_value());
    EXPECT_FALSE(settings::HttpGet("https:/").has_value());
}

}  // namespace
}  // namespace quorv
