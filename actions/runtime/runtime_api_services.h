#pragma once
// What the runtime API reaches of the rest of the program: the threads it hands work to, the main
// window's state, system queries, the interaction hub's windows and the image tools. Start-up owns the
// program's one set, made by DefaultRuntimeApiServices with the system pieces; the hub and the image
// tools fill theirs when they are wired, and the Lua runner's script host gets it by reference. Tests
// build their own. A piece left empty makes the request that needs it fail.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/context/action_context.h"
#include "app/runtime/workers.h"

namespace quorv {

class MainWindowCommands;
class UiPoster;
namespace Utils {
class BrightnessService;
}

// A PNG file with the size of its image.
struct EncodedImage {
    std::vector<std::uint8_t> png;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct ImageSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct RuntimeApiServices {
    using Task = std::function<void()>;

    // Threads: false when the task was refused (it is then destroyed unrun).
    std::function<bool(Task task)> postToUi;
    PostJob postToIoPool;
    PostJob postToBackgroundPool;

    // UI thread: the main window is gone or has begun closing.
    std::function<bool()> isShuttingDown;

    // Screen and pointer, physical pixels of the virtual screen.
    std::function<std::optional<ScreenPoint>()> cursorPosition;
    std::function<ScreenRect()> virtualScreen;
    std::function<ScreenRect()> cursorWorkArea;

    // Windows (handles as integers), keys and system settings; UI thread.
    std::function<std::uint64_t()> foregroundWindow;
    std::function<bool(std::uint64_t window)> isWindow;
    std::function<bool(std::uint64_t window)> isFullscreenWindow;
    std::function<bool(int virtualKey)> isKeyDown;
    std::function<bool()> isDarkTheme;
    // Percent, negative when unknown; may block up to 2 s for the first reading (never on the UI thread).
    std::function<int()> readBrightness;
    // Starts moving towards the percent and returns at once.
    std::function<void(int percent)> setBrightness;

    // The interaction hub, UI thread.
    std::function<bool()> ensureFindMouse;
    std::function<void(ScreenPoint point)> showFindMouseHeld;
    std::function<void()> clearCropLocks;

    // Capture's pins and image editors, UI thread.
    // A pin whose image's top-left corner is (x, y) counted from the virtual screen's top-left corner.
    std::function<bool(int x, int y, int width, int height, const std::string& pngDataUrl, const std::wstring& name)>
        openPin;
    std::function<bool(const std::string& pngDataUrl, int width, int height, int displayWidth, int displayHeight,
                       const std::wstring& name)>
        openImageEditor;

    // Image tools, pool threads. Nothing when the capture (or encoding, recognition, decoding) fails.
    std::function<std::optional<EncodedImage>(const ScreenRect& region)> captureRegionPng;
    // The recognised text in UTF-8; empty when the region holds none.
    std::function<std::optional<std::string>(const ScreenRect& region)> recognizeRegionText;
    // Decodes the whole file and answers the image's size.
    std::function<std::optional<ImageSize>(const std::vector<std::uint8_t>& bytes)> decodeImageSize;
};

// The program's threads (the UI thread reached through `ui`, the pools through their posts), the state of
// the main window (whether it is closing) and the brightness of the given service (all outlive the set), with the
// platform's system queries.
RuntimeApiServices DefaultRuntimeApiServices(const MainWindowCommands& mainWindow, Utils::BrightnessService& brightness,
                                             UiPoster& ui, PostJob postToIoPool, PostJob postToBackgroundPool);
// The platform's pointer, screen, window, key and theme queries (runtime_api_platform_*.cpp).
void FillPlatformRuntimeApiQueries(RuntimeApiServices& services);

}  // namespace quorv
