#include "actions/native/native_actions.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "actions/native/internal_command_helpers.h"
#include "app/context/window_system.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv {

namespace {

constexpr int kDefaultTipMs = 3000;

class Request {
public:
    Request(const std::string& method, const nlohmann::json& args) : method_(method), args_(args) {}

    nlohmann::json Element(std::size_t index) const {
        return args_.is_array() && args_.size() > index ? args_[index] : nlohmann::json(nullptr);
    }

    std::string Text(std::size_t index) const {
        const nlohmann::json element = Element(index);
        if (element.is_string()) {
            return element.get<std::string>();
        }
        if (element.is_null()) {
            return {};
        }
        return element.dump();
    }

    std::wstring WideText(std::size_t index) const { return Utf8ToWide(Text(index)); }

    // The first element's text and, for each further element, a space and its text.
    std::wstring CommandLine() const {
        std::string line = Text(0);
        if (args_.is_array()) {
            for (std::size_t i = 1; i < args_.size(); ++i) {
                line += ' ';
                line += Text(i);
            }
        }
        return Utf8ToWide(line);
    }

    [[noreturn]] void Fail() const { throw std::runtime_error("Native action failed: " + method_); }

    template <typename Piece>
    const Piece& Need(const Piece& piece) const {
        if (!piece) {
            LogFormat("[NativeActions] {} has no handler", method_);
            Fail();
        }
        return piece;
    }

private:
    const std::string& method_;
    const nlohmann::json& args_;
};

// Raises the JSON library's own error for an argument that must be an object.
const nlohmann::json& RequireObject(const nlohmann::json& value) {
    if (!value.is_object()) {
        (void)value.at("window_handle");
    }
    return value;
}

}  // namespace

std::string MissingTranslationText() {
    return std::string("[missing text]");
}

void NativeActions::RefreshTarget(ActionContext& context, WindowSystem& system) {
    WindowHandle target = context.window;
    if (target == nullptr || !system.IsWindow(target)) {
        target = system.ForegroundWindow();
    }
    context.FromWindow(target, system);
    if (const std::optional<ScreenPoint> cursor = system.CursorPosition()) {
        context.pointerEnd = *cursor;
    }
}

nlohmann::json NativeActions::Dispatch(const std::string& method, const nlohmann::json& args, ActionContext& context,
                                       const NativeServices& services) {
    ActionContext working = context;
    const Request request(method, args);
    nlohmann::json value = nullptr;

    const auto takeStatus = [&](const NativeHandlerResult& result) {
        if (result.status < 0) {
            request.Fail();
        }
        if (result.answer) {
            value = *result.answer;
        }
    };

    if (method == "open") {
        nlohmann::json options = request.Element(2).is_object() ? request.Element(2) : nlohmann::json::object();
        options["path"] = request.Text(0);
        options["args"] = request.Text(1);
        if (const auto wait = options.find("wait"); wait != options.end() && *wait == true) {
            throw std::runtime_error("open does not accept wait; use a scheduled action");
        }
        takeStatus(request.Need(services.open)(Utf8ToWide(options.dump()), working));
    } else if (method == "window_command" || method == "post_window_message") {
        const nlohmann::json target = request.Element(0);
        RequireObject(target);
        const auto& handler = method == "window_command" ? services.windowCommand : services.postWindowMessage;
        takeStatus(request.Need(handler)(target, working));
        working = context;
    } else if (method == "window") {
        takeStatus(request.Need(services.runWindowCommand)(request.CommandLine(), working));
    } else if (method == "internal") {
        takeStatus(request.Need(services.runInternalCommand)(request.CommandLine(), working));
    } else if (method == "get_selection") {
        takeStatus(request.Need(services.runInternalCommand)(L"getSelection", working));
    } else if (method == "mouse_move") {
        takeStatus(request.Need(services.mouseMove)(Utf8ToWide(request.Text(0) + " " + request.Text(1)), working));
    } else if (method == "screenshot") {
        nlohmann::json open = {
            {"path", "screenshot"},
            {"mode", request.Text(0)},
            {"targetHwnd", static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(working.window))},
        };
        if (const nlohmann::json region = request.Element(1); region.is_object()) {
            open["initialSelection"] = region;
        } else if (working.HasSelection()) {
            const ScreenRect& rect = working.selectionRect;
            open["initialSelection"] = {{"x", rect.left},
                                        {"y", rect.top},
                                        {"w", static_cast<std::int64_t>(rect.right) - rect.left},
                                        {"h", static_cast<std::int64_t>(rect.bottom) - rect.top}};
        }
        takeStatus(request.Need(services.open)(Utf8ToWide(open.dump()), working));
    } else if (method == "send_keys") {
        takeStatus(request.Need(services.sendKeys)(request.WideText(0), working));
    } else if (method == "click") {
        takeStatus(request.Need(services.click)(request.WideText(0), working));
    } else if (method == "get_config") {
        value = request.Need(services.getConfig)(request.WideText(0), working);
    } else if (method == "toggle_config") {
        value = request.Need(services.toggleConfig)(request.WideText(0), working);
    } else if (method == "set_config") {
        takeStatus(
            request.Need(services.setConfig)(request.WideText(0), Utf8ToWide(request.Element(1).dump()), working));
    } else if (method == "adjust_brightness") {
        const int current = request.Need(services.getBrightness)();
        if (current < 0) {
            throw std::runtime_error("brightness_unavailable");
        }
        const std::int64_t change = request.Element(0).get<std::int32_t>();
        const int level = static_cast<int>(std::clamp<std::int64_t>(current + change, 0, 100));
        request.Need(services.setBrightness)(level);
        ShowBrightnessTip(services, level);
        value = level;
    } else if (method == "get_clipboard") {
        value = request.Need(services.getClipboardText)();
    } else if (method == "set_clipboard") {
        request.Need(services.setClipboardText)(request.Text(0));
    } else if (method == "qrcode") {
        request.Need(services.showQrCode)(request.Text(0));
    } else if (method == "show_tips") {
        const nlohmann::json duration = request.Element(1);
        const nlohmann::json placement = request.Element(2);
        request.Need(services.showTips)(request.Text(0),
                                        duration.is_number_integer() ? duration.get<int>() : kDefaultTipMs,
                                        placement.is_string() ? placement.get<std::string>() : "bottom_right");
    } else if (method == "translate") {
        value = request.Need(services.translate)(request.Text(0), MissingTranslationText());
    } else if (method == "base64") {
        const std::string text = request.Text(0);
        value = EncodeBase64(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    } else {
        throw std::runtime_error("Unknown native method: " + method);
    }

    context = working;
    return {{"ok", true}, {"value", std::move(value)}};
}

}  // namespace quorv
