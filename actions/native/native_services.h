#pragma once
// What the native action handlers reach of the rest of the program. BuiltInNativeServices() fills
// the built-in handlers; the handler families (shell open and screenshot, window, input playback,
// internal and configuration commands) are filled by the command code that serves them, and tests
// replace single handlers. A handler that is empty answers its method with "Native action failed:
// <method>" and a log line.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "actions/native/native_calls.h"
#include "app/context/action_context.h"
#include "app/desktop/utils_clipboard.h"
#include "app/telemetry/error_reports.h"

namespace quorv {

class QrCodeShower;
class TipShower;
class Translator;
namespace Utils {
class BrightnessService;
class ClipboardOwner;
}

// A handler's status (negative is a failure) and its optional answer text (UTF-8).
struct NativeHandlerResult {
    std::int32_t status = 0;
    std::optional<std::string> answer;
};

struct NativeServices {
    using TextHandler = std::function<NativeHandlerResult(const std::wstring& argument, ActionContext& context)>;
    template <typename Call>
    using CallHandler = std::function<NativeHandlerResult(const Call& call, ActionContext& context)>;

    // Built in.
    std::function<std::string()> getClipboardText;  // UTF-8, empty without text
    std::function<void(const std::string& text)> setClipboardText;
    std::function<int()> getBrightness;  // percent, negative when unknown
    std::function<void(int percent)> setBrightness;
    std::function<void(const std::string& text, int durationMs, const std::string& placement)> showTips;
    std::function<void(const std::string& text)> showQrCode;
    std::function<std::string(const std::string& id, const std::string& fallback)> translate;

    // Handler families.
    TextHandler open;  // compact JSON request text or a command line (key macros)
    CallHandler<OpenCall> openTarget;
    CallHandler<ScreenshotCall> screenshot;
    CallHandler<WindowCommandCall> windowCommand;
    CallHandler<PostMessageCall> postWindowMessage;
    TextHandler runWindowCommand;  // tray window command line
    TextHandler runInternalCommand;
    TextHandler sendKeys;
    TextHandler click;
    TextHandler mouseMove;  // "x y"
    // Configuration: get and toggle answer the JSON value (and raise their own texts); set gets
    // the path and the compact JSON text of the value.
    std::function<nlohmann::json(const std::wstring& path, ActionContext& context)> getConfig;
    std::function<nlohmann::json(const std::wstring& path, ActionContext& context)> toggleConfig;
    std::function<NativeHandlerResult(const std::wstring& path, const std::wstring& valueJson, ActionContext& context)>
        setConfig;
};

// The built-in handlers (clipboard, brightness, tips, QR code, translation), the tips shown by `tips` and
// the QR codes by `qrCodes`, the translation from the given texts, the brightness of the given service,
// the clipboard written with `clipboard`'s window and its failures recorded in the reports (all outlive the
// handlers); the handler families are empty.
NativeServices BuiltInNativeServices(TipShower& tips, QrCodeShower& qrCodes, const Translator& texts,
                                     Utils::BrightnessService& brightness, ErrorReports& reports,
                                     Utils::ClipboardOwner& clipboard);

// Clipboard text of the system (UTF-8); window_system-style platform readers. A failure to set it goes
// to the reporter.
std::string PlatformClipboardText();
void PlatformSetClipboardText(Utils::ClipboardOwner& clipboard, const std::string& text,
                              const Utils::ClipboardFailureReporter& reporter);

}  // namespace quorv
