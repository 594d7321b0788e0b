// capture-demo.exe: the image surface of the capture tools on a fixed picture, for checks and screenshots.
//   capture-demo.exe [--mode editor|overlay] [--theme light|dark] [--log FILE]
// The editor mode shows the surface as the image editor does (the whole picture selected, zoom and pan);
// the overlay mode as the screenshot overlay does, with three nested hover candidates. The bars use the
// embedded toolbar icons in the chosen theme (default light). Every result the
// surface hands over is logged as "[CaptureDemo] result kind=K rect=L,T,R,B window=W flag=F png=N"; a
// cancel result closes the window.

#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "app/i18n/window_texts.h"
#include "app/resources/resource_manager.h"
#include "app/util/text_conversion.h"
#include "capture/surface/native_image_surface.h"
#include "lumo/core/application.h"
#include "lumo/platform/win32_window.h"
#include "lumo/widgets/clipboard.h"

namespace {

// The editor's picture; the overlay's is wider and taller, so its toolbar shows every button unscrolled.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 400;
constexpr int kOverlayWidth = 800;
constexpr int kOverlayHeight = 480;

struct DemoOptions {
    bool overlay = false;
    bool dark = false;
    std::string logFile;
};

bool ParseArguments(DemoOptions& options) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return true;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        const std::string arg = quorv::WideToUtf8(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--mode" && hasValue) {
            const std::string mode = quorv::WideToUtf8(argv[++i]);
            ok = mode == "editor" || mode == "overlay";
            options.overlay = mode == "overlay";
        } else if (arg == "--theme" && hasValue) {
            const std::string theme = quorv::WideToUtf8(argv[++i]);
            ok = theme == "light" || theme == "dark";
            options.dark = theme == "dark";
        } else if (arg == "--log" && hasValue) {
            options.logFile = quorv::WideToUtf8(argv[++i]);
        } else {
            ok = false;
        }
    }
    LocalFree(argv);
    return ok;
}

// A sky gradient with a few solid blocks, so annotations and mosaics have something to cover.
quorv::PixelImage MakePicture(int width, int height) {
    quorv::PixelImage image{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t r = 40 + std::uint32_t(x * 120 / width);
            std::uint32_t g = 90 + std::uint32_t(y * 100 / height);
            std::uint32_t b = 200;
            if (x >= 60 && x < 260 && y >= 60 && y < 200) {
                r = 250, g = 240, b = 230;
            } else if (x >= 320 && x < 580 && y >= 220 && y < 360) {
                r = 30, g = 30, b = 40;
            } else if (((x / 16) + (y / 16)) % 2 == 0 && y > 300) {
                r = 255, g = 200, b = 60;
            }
            image.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    return image;
}

// The demo's own log: one line per event, appended to the file given with --log (nothing without one).
class DemoLog {
public:
    void Open(const std::string& path) { file_.open(std::filesystem::path(quorv::Utf8ToWide(path)), std::ios::app); }
    void Line(const std::string& text) {
        std::lock_guard lock(mutex_);
        if (file_.is_open())
            file_ << "[CaptureDemo] " << text << std::endl;
    }

private:
    std::mutex mutex_;
    std::ofstream file_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    DemoOptions options;
    if (!ParseArguments(options)) {
        MessageBoxW(nullptr, L"Usage: capture-demo.exe [--mode editor|overlay] [--theme light|dark] [--log FILE]",
                    L"capture-demo", MB_OK | MB_ICONERROR);
        return 2;
    }
    auto log = std::make_shared<DemoLog>();
    if (!options.logFile.empty())
        log->Open(options.logFile);

    lumo::Application app;
    lumo::installPlatformApplication(app);
    app.setClipboard(lumo::makeSystemClipboard());
    if (!app.init()) {
        MessageBoxW(nullptr, L"The toolkit could not start", L"capture-demo", MB_OK | MB_ICONERROR);
        return 1;
    }
    lumo::WindowOptions windowOptions;
    windowOptions.title = options.overlay ? "Capture Demo - overlay" : "Capture Demo - editor";
    windowOptions.width = options.overlay ? kOverlayWidth : 900;
    windowOptions.height = options.overlay ? kOverlayHeight : 600;
    auto* window = static_cast<lumo::Win32Window*>(app.createWindow(windowOptions));
    if (!window || !window->isOpen()) {
        MessageBoxW(nullptr, L"The demo window could not be created", L"capture-demo", MB_OK | MB_ICONERROR);
        return 1;
    }
    HWND hwnd = static_cast<HWND>(window->nativeHandle());
    std::shared_ptr<quorv::NativeImageSurface> surface;
    try {
        quorv::ResourceManager resources;
        resources.Load();
        const std::optional<quorv::ResourceView> icons = resources.Get("screenshot_toolbar_icons.json");
        if (!icons)
            throw std::runtime_error("Missing screenshot toolbar icons");
        quorv::ImageToolbarModel model =
            quorv::BuildImageToolbarModel(icons->text(), options.dark, quorv::FallbackTexts());
        model.title = "Capture Demo";
        surface = std::make_shared<quorv::NativeImageSurface>(
            options.overlay ? MakePicture(kOverlayWidth, kOverlayHeight) : MakePicture(kPictureWidth, kPictureHeight),
            !options.overlay, std::move(model), [hwnd, log](quorv::NativeImageResult result) {
                log->Line(fmt::format("result kind={} rect={},{},{},{} window={} flag={} image={}x{}",
                                      static_cast<int>(result.kind), result.left, result.top, result.right,
                                      result.bottom, result.window, result.flag, result.image.width,
                                      result.image.height));
                if (result.kind == quorv::ImageResultKind::Cancel)
                    PostMessageW(hwnd, WM_CLOSE, 0, 0);
                else if (result.kind == quorv::ImageResultKind::Minimize)
                    PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            });
    } catch (const std::exception& e) {
        log->Line(fmt::format("cannot open the surface: {}", e.what()));
        return 1;
    }
    window->setRootWidget(surface);
    if (options.overlay) {
        window->postToRenderThread([surface] {
            surface->SetHoverCandidates({{40, 40, 600, 380, 1}, {60, 60, 260, 200, 1}, {320, 220, 580, 360, 1}});
        });
    }
    window->postToRenderThread([surface] { surface->requestFocus(); });
    auto announced = std::make_shared<bool>(false);
    window->onFrameStatistics = [announced, log](const lumo::FrameTiming&) {
        if (!*announced) {
            *announced = true;
            log->Line("first frame");
        }
    };
    const lumo::Point origin = window->logicalToScreen({0, 0});
    log->Line(fmt::format("client origin={},{} size={}x{} mode={}", static_cast<int>(origin.x),
                          static_cast<int>(origin.y), window->clientWidth, window->clientHeight,
                          options.overlay ? "overlay" : "editor"));
    window->run();
    log->Line("exit");
    return 0;
}
