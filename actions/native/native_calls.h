#pragma once
// The built-in commands a script calls, one argument struct each, and the value a command answers.
// The action runner reads a call from the script's Lua values (actions/runtime/native_call_reader)
// and NativeActions::Run carries it out on the UI thread.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace quorv {

// Opens a program, document, folder or address (or starts the screenshot overlay for the target
// word "screenshot").
struct OpenCall {
    static constexpr const char* kMethod = "open";
    std::string target;
    std::string arguments;
    bool runAsAdmin = false;
    bool hidden = false;
};

// A region in virtual-screen pixels.
struct RegionArgument {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Starts the screenshot overlay; the mode word is "" (capture), "pin" or "ocr".
struct ScreenshotCall {
    static constexpr const char* kMethod = "screenshot";
    std::string mode;
    std::optional<RegionArgument> region;
};

// A window command ("close", "closeSimilar", "minimize", "maximize", "setTopmost", "toggleTopmost",
// "hideToTray", "crop_lock") on a window.
struct WindowCommandCall {
    static constexpr const char* kMethod = "window_command";
    std::string command;
    std::uint64_t window = 0;
    std::optional<bool> value;
};

struct PostMessageCall {
    static constexpr const char* kMethod = "post_window_message";
    std::uint64_t window = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
};

// A tray window command line ("restoreFromTray", "toggleTray").
struct TrayCommandCall {
    static constexpr const char* kMethod = "window";
    std::string command;
};

// An internal command word with its optional argument word.
struct InternalCall {
    static constexpr const char* kMethod = "internal";
    std::string command;
    std::optional<std::string> argument;
};

struct SelectionTextCall {
    static constexpr const char* kMethod = "get_selection";
};

struct MouseMoveCall {
    static constexpr const char* kMethod = "mouse_move";
    std::int64_t x = 0;
    std::int64_t y = 0;
};

struct SendKeysCall {
    static constexpr const char* kMethod = "send_keys";
    std::string keys;
};

struct ClickCall {
    static constexpr const char* kMethod = "click";
    std::string button;
};

struct GetConfigCall {
    static constexpr const char* kMethod = "get_config";
    std::string path;
};

struct ToggleConfigCall {
    static constexpr const char* kMethod = "toggle_config";
    std::string path;
};

// Sets a configuration value; the value is JSON by nature (it becomes part of the configuration).
struct SetConfigCall {
    static constexpr const char* kMethod = "set_config";
    std::string path;
    nlohmann::json value;
};

struct AdjustBrightnessCall {
    static constexpr const char* kMethod = "adjust_brightness";
    std::int32_t deltaPercent = 0;
};

struct GetClipboardCall {
    static constexpr const char* kMethod = "get_clipboard";
};

struct SetClipboardCall {
    static constexpr const char* kMethod = "set_clipboard";
    std::string text;
};

struct QrCodeCall {
    static constexpr const char* kMethod = "qrcode";
    std::string text;
};

struct TipsCall {
    static constexpr const char* kMethod = "show_tips";
    std::string text;
    std::int32_t durationMs = 0;
    std::string placement;
};

struct TranslateCall {
    static constexpr const char* kMethod = "translate";
    std::string key;
};

struct Base64Call {
    static constexpr const char* kMethod = "base64";
    std::string text;
};

using NativeCall = std::variant<OpenCall, ScreenshotCall, WindowCommandCall, PostMessageCall, TrayCommandCall,
                                InternalCall, SelectionTextCall, MouseMoveCall, SendKeysCall, ClickCall, GetConfigCall,
                                ToggleConfigCall, SetConfigCall, AdjustBrightnessCall, GetClipboardCall,
                                SetClipboardCall, QrCodeCall, TipsCall, TranslateCall, Base64Call>;

// What a command answers: nothing, an integer, a text (UTF-8) or a configuration value.
using NativeValue = std::variant<std::monostate, std::int64_t, std::string, nlohmann::json>;

// The method name a call is made under.
inline const char* MethodOf(const NativeCall& call) {
    return std::visit([](const auto& typed) { return std::decay_t<decltype(typed)>::kMethod; }, call);
}

}  // namespace quorv
