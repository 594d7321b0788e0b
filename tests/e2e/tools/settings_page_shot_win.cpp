// settings-page-shot.exe: opens the real settings window (host, shell and page builders, as quorv.exe
// makes them) on one page with a given configuration, in the light or the dark theme, optionally hands
// it native type messages, and writes a PNG of the window once the picture has settled.
//
//   settings-page-shot.exe --out FILE.png [--path /ocr] [--theme light|dark] [--config FILE.json]
//                          [--inject FILE.json] [--size 1120x740]
//   settings-page-shot.exe --batch LIST.txt
//
//   --batch   makes one picture per line of LIST.txt, in one process: each line holds the options above,
//             each name and value separated by a tab. Every picture gets its own window and fresh data
//             folder, as a run of its own would; the program's start-up (fonts, resources) is paid once.
//   --path    the page path, JSON-pointer style ("/general", "/actions/3"); default "/general". A path
//             the configuration does not hold falls back to "/general", as in the window.
//   --theme   writes "general"."theme" into the configuration; default light.
//   --config  a config.json to start from (missing keys come from the defaults); default the defaults.
//   --inject  one native message {"type": ...} or an array of them (snapshots, runtime status, version
//             reports), handed to the window after it has opened, in order, as the program sends them.
//   --size    the window's size in pixels; default 1120x740 (fits the e2e desktop of 1280 x 800).
//
// Output lines start with "[Shot]": the fonts ("Segoe UI" and "Consolas" must be installed or mapped, or
// text is drawn in another family and pictures do not match), "window=X,Y,W,H" (desktop pixels), then
// "written FILE". Exit code 0 when the PNG was written (with --batch: every PNG); 1 when a window or a
// capture failed; 2 for bad arguments (with --batch: a line that is not a valid set of options). The window's state is
// kept in a fresh temporary data folder, removed at the end.
//
// How a page test makes a reference screenshot (the e2e scenario runs everything inside its own Xvfb
// display and Wine desktop, with the fonts the Wine prefix maps):
//   - Put a small config.json (only the sections the picture needs) and, when the page shows native
//     state, a messages file into tests/settings/pages/references/, both named for the page.
//   - Add a line to the reference list of tests/e2e/settings_pages_harness.sh:
//        check_reference NAME PATH THEME [CONFIG] [MESSAGES]   (e.g. check_reference actions_dark /actions dark)
//   - Then run (one line):
//        SETTINGS_SHOT_UPDATE=1 SETTINGS_SHOT_ONLY=NAME QUORV_BUILD_DIR=build/windows
//        bash tests/e2e/settings_pages_harness.sh
//      writes tests/settings/pages/references/NAME.png. Look at it with the image viewer, then commit it.
//   Without SETTINGS_SHOT_UPDATE the scenario makes every picture again and compares it with its
//   reference (fuzz 8 %, fewer than 2400 pixels differing); SETTINGS_SHOT_ONLY limits it to those names.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/util/text_conversion.h"
#include "capture/image/image_codecs.h"
#include "capture/image/image_codecs_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/popup/toolkit_application.h"
#include "settings/framework/settings_window_controller_win.h"
#include "settings/framework/window_test_support_win.h"
#include "settings/pages/page_routes.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct ShotOptions {
    std::string out;
    std::string path = "/general";
    bool dark = false;
    std::string config;
    std::string inject;
    int width = 1120;
    int height = 740;
};

void Say(const std::string& line) {
    std::printf("[Shot] %s\n", line.c_str());
    std::fflush(stdout);
}

std::optional<ShotOptions> ParseShotArguments(const std::vector<std::string>& arguments) {
    ShotOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const std::string& value = arguments[++i];
        if (name == "--out") {
            options.out = value;
        } else if (name == "--path") {
            options.path = value;
        } else if (name == "--theme" && (value == "light" || value == "dark")) {
            options.dark = value == "dark";
        } else if (name == "--config") {
            options.config = value;
        } else if (name == "--inject") {
            options.inject = value;
        } else if (name == "--size") {
            if (std::sscanf(value.c_str(), "%dx%d", &options.width, &options.height) != 2 || options.width < 200 ||
                options.height < 200)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (options.out.empty() || options.path.empty() || options.path[0] != '/')
        return std::nullopt;
    return options;
}

// The lines of a --batch list, each split at its tabs; nothing when the file cannot be read or a line
// is not a valid set of options.
std::optional<std::vector<ShotOptions>> ReadShotList(const std::string& file) {
    std::ifstream in(fs::u8path(file), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<ShotOptions> shots;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> arguments;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            arguments.push_back(line.substr(start, tab - start));
        arguments.push_back(line.substr(start));
        std::optional<ShotOptions> options = ParseShotArguments(arguments);
        if (!options)
            return std::nullopt;
        shots.push_back(std::move(*options));
    }
    if (shots.empty())
        return std::nullopt;
    return shots;
}

json ReadJsonFile(const std::string& file) {
    std::ifstream in(fs::u8path(file), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    return json::parse(in);
}

// Whether GDI knows the family, and what Wine maps it to (empty when there is no mapping).
void ReportFont(const wchar_t* family) {
    bool installed = false;
    HDC screen = GetDC(nullptr);
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(query.lfFaceName, family, LF_FACESIZE - 1);
    EnumFontFamiliesExW(
        screen, &query,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&installed), 0);
    ReleaseDC(nullptr, screen);
    wchar_t replacement[LF_FACESIZE] = {};
    DWORD bytes = sizeof(replacement);
    const bool mapped = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", family, RRF_RT_REG_SZ,
                                     nullptr, replacement, &bytes) == ERROR_SUCCESS;
    const std::string name = "\"" + quorv::WideToUtf8(family) + "\"";
    if (mapped)
        Say("font " + name + ": mapped to \"" + quorv::WideToUtf8(replacement) + "\"");
    else if (installed)
        Say("font " + name + ": installed");
    else
        Say("font " + name +
            ": MISSING (neither installed nor mapped): text falls back to another family and "
            "pictures will not match the references");
}

// The window's pixels as the screen shows them; nothing when the capture fails.
std::optional<quorv::PixelImage> CaptureWindow(HWND window) {
    RECT rect{};
    if (!GetWindowRect(window, &rect))
        return std::nullopt;
    return quorv::Utils::CaptureScreenRect(rect);
}

// Visible windows of other processes in front of WINDOW that overlap it, one line each ("class
// \"title\" at X,Y,W,H"): a window left on the shared test display by another program would be in the
// picture. EnumWindows hands the top-level windows front to back.
std::vector<std::string> WindowsInFront(HWND window) {
    struct Search {
        HWND window;
        RECT rect;
        DWORD process;
        bool reached = false;
        std::vector<std::string> found;
    } search{window, {}, 0};
    GetWindowRect(window, &search.rect);
    GetWindowThreadProcessId(window, &search.process);
    EnumWindows(
        [](HWND candidate, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            if (candidate == s.window) {
                s.reached = true;
                return FALSE;
            }
            DWORD process = 0;
            GetWindowThreadProcessId(candidate, &process);
            RECT rect{}, overlap{};
            if (process == s.process || !IsWindowVisible(candidate) || !GetWindowRect(candidate, &rect) ||
                !IntersectRect(&overlap, &rect, &s.rect))
                return TRUE;
            wchar_t className[128] = {};
            wchar_t title[128] = {};
            GetClassNameW(candidate, className, 127);
            GetWindowTextW(candidate, title, 127);
            s.found.push_back(quorv::WideToUtf8(className) + " \"" + quorv::WideToUtf8(title) + "\" at " +
                              std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                              std::to_string(rect.right - rect.left) + "," + std::to_string(rect.bottom - rect.top));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Whether the window's render thread went round its loop twice (within 5 s each), so that a frame asked
// for before is drawn: each round runs the posted tasks, then draws what is pending.
bool RenderThreadWentRound(lumo::Win32Window& toolkit) {
    for (int round = 0; round < 2; ++round) {
        auto ran = std::make_shared<std::atomic<bool>>(false);
        toolkit.postToRenderThread([ran] { ran->store(true); });
        if (!quorv::testing_support::PumpUntil([&] { return ran->load(); }, std::chrono::seconds(5)))
            return false;
    }
    return true;
}

// Captures until two captures a quarter second apart are equal, each taken after the render thread drew
// a frame asked for before it, or the deadline passes (the last one is kept then). Entrance animations and
// toasts settle well within it. (On a loaded machine a frame can take longer than the quarter second:
// without the wait, two captures of the window before that frame looked settled.)
std::optional<quorv::PixelImage> SettledCapture(quorv::SettingsWindowController& frame, HWND window, bool& settled) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    std::optional<quorv::PixelImage> last;
    std::vector<std::string> coveringBefore;
    settled = false;
    while (Clock::now() < deadline) {
        quorv::testing_support::PumpUntil([] { return false; }, std::chrono::milliseconds(250));
        // A frame is asked for each time: an animation started while the render thread was stopped
        // for a build moves on with the next frame.
        if (lumo::Win32Window* toolkit = frame.ToolkitWindow()) {
            toolkit->requestRepaint({});
            if (!RenderThreadWentRound(*toolkit)) {
                last.reset();
                continue;
            }
        }
        // The window goes in front of every other one before each capture (another program's
        // topmost window included), and whatever still covers it is named: that picture is not kept.
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (const auto covering = WindowsInFront(window); !covering.empty()) {
            if (covering != coveringBefore)
                for (const std::string& line : covering)
                    Say("in front of the window: " + line);
            coveringBefore = covering;
            last.reset();
            continue;
        }
        auto shot = CaptureWindow(window);
        if (!shot)
            return std::nullopt;
        if (last && last->width == shot->width && last->height == shot->height && last->pixels == shot->pixels) {
            settled = true;
            return shot;
        }
        last = std::move(shot);
    }
    return last;
}

// One picture: a fresh data folder holding the configuration with the chosen theme, the settings window
// opened on it (its UI tasks handed to `ui`, its lumo window made by `toolkit`), and the settled capture written
// as a PNG. 0 when the PNG was written.
int RunShot(const ShotOptions& options, int index, quorv::UiPoster& ui, quorv::ToolkitApplication& toolkit) {
    using namespace quorv;
    Say("picture " + options.out);
    const fs::path folder =
        fs::temp_directory_path() /
        ("quorv-settings-shot-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(index));
    fs::remove_all(folder);
    fs::create_directories(folder);
    json config = options.config.empty() ? json::object() : ReadJsonFile(options.config);
    if (!config.is_object())
        throw std::runtime_error("the configuration is not a JSON object");
    config["general"]["theme"] = options.dark ? "dark" : "light";
    std::ofstream(folder / "config.json", std::ios::binary) << config.dump(4);
    json messages = options.inject.empty() ? json::array() : ReadJsonFile(options.inject);
    if (messages.is_object())
        messages = json::array({messages});
    if (!messages.is_array())
        throw std::runtime_error("the messages file holds neither a message nor a list of them");

    ConfigManager store;
    testing_support::WindowTestLanguages languages(ConfiguredLanguageOf(store));
    store.Load(folder, languages.resources());
    languages.get().Load(folder);

    int result = 1;
    {
        settings::SettingsWindowEnvironment environment;
        environment.buildShell = &settings::BuildSettingsShell;
        environment.readResource = settings::EmbeddedResources(languages.resources());
        environment.httpGet = [](const std::string&) -> std::optional<json> { return std::nullopt; };
        environment.program.applySettings = [] {};
        SettingsWindowController frame(store, languages.get(), ui, toolkit, std::move(environment));
        HWND window = nullptr;
        if (frame.Show() && (window = frame.SettingsWindow()) != nullptr) {
            // The version check answers at every opening; wait for it, so it cannot arrive after the
            // injected messages.
            testing_support::PumpUntil([&] { return frame.Host().fields().state.contains("remote_version_info"); });
            SetWindowPos(window, HWND_TOP, 40, 30, options.width, options.height, SWP_SHOWWINDOW);
            // The second build of the same page shows it without its entrance animation.
            frame.Host().fields().path = options.path;
            frame.BuildContent();
            frame.BuildContent();
            if (frame.Host().fields().path != options.path)
                Say("the configuration holds no " + options.path + ": showing " + frame.Host().fields().path);
            for (const json& message : messages)
                frame.PostSettingsMessage(message);
            SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
            RECT rect{};
            GetWindowRect(window, &rect);
            Say("window=" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                std::to_string(rect.right - rect.left) + "," + std::to_string(rect.bottom - rect.top));
            bool settled = false;
            const auto shot = SettledCapture(frame, window, settled);
            if (!settled)
                Say("the picture did not settle within 20 s; writing the last one");
            const std::vector<std::uint8_t> png =
                shot ? Utils::EncodePng(*shot, quorv::NoErrorReports()) : std::vector<std::uint8_t>();
            if (png.empty()) {
                Say("FAILED: no picture of the window");
            } else {
                std::ofstream(fs::u8path(options.out), std::ios::binary)
                    .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
                Say("written " + options.out);
                result = 0;
            }
        } else {
            Say("FAILED: the settings window did not open");
        }
    }
    testing_support::PumpOnce();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return result;
}

// The process's part: fonts reported, the toolkit application and the UI dispatch window; then every picture in
// order. 0 when every PNG was written; a picture that fails does not stop the others.
int RunShots(const std::vector<ShotOptions>& shots) {
    using namespace quorv;
    ReportFont(L"Segoe UI");
    ReportFont(L"Consolas");
    ToolkitApplication toolkit;
    testing_support::DispatchWindow dispatch;
    if (dispatch.Create(nullptr) == nullptr)
        throw std::runtime_error("cannot create the dispatch window");
    dispatch.ui.Attach(dispatch.Handle());
    int result = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        try {
            if (RunShot(shots[i], static_cast<int>(i), dispatch.ui, toolkit) != 0)
                result = 1;
        } catch (const std::exception& e) {
            Say("FAILED: " + shots[i].out + ": " + e.what());
            result = 1;
        }
    }
    dispatch.ui.Attach(nullptr);
    dispatch.DestroyWindow();
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(quorv::WideToUtf8(argv[i]));
    std::optional<std::vector<ShotOptions>> shots;
    if (arguments.size() == 2 && arguments[0] == "--batch") {
        shots = ReadShotList(arguments[1]);
    } else if (std::optional<ShotOptions> options = ParseShotArguments(arguments)) {
        shots = std::vector<ShotOptions>{std::move(*options)};
    }
    if (!shots) {
        std::fprintf(stderr,
                     "usage: settings-page-shot.exe --out FILE.png [--path /page] [--theme light|dark] "
                     "[--config FILE.json] [--inject FILE.json] [--size WxH]\n"
                     "       settings-page-shot.exe --batch LIST.txt   (one set of options a line, tab-separated)\n");
        return 2;
    }
    try {
        return RunShots(*shots);
    } catch (const std::exception& e) {
        Say(std::string("FAILED: ") + e.what());
        return 1;
    }
}
