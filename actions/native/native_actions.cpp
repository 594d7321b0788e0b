#include "actions/native/native_actions.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <variant>

#include "actions/native/internal_command_helpers.h"
#include "app/context/window_system.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv {

namespace {

[[noreturn]] void Fail(const char* method) {
    throw std::runtime_error(std::string("Native action failed: ") + method);
}

template <typename Piece>
const Piece& Need(const Piece& piece, const char* method) {
    if (!piece) {
        LogFormat("[NativeActions] {} has no handler", method);
        Fail(method);
    }
    return piece;
}

// Runs each kind of call on the working record; `value` takes the call's answer.
class CallRunner {
public:
    CallRunner(ActionContext& working, const ActionContext& original, const NativeServices& services)
        : working_(working), original_(original), services_(services) {}

    NativeValue value;

    void operator()(const OpenCall& call) {
        TakeStatus(Need(services_.openTarget, call.kMethod)(call, working_), call);
    }
    void operator()(const ScreenshotCall& call) {
        TakeStatus(Need(services_.screenshot, call.kMethod)(call, working_), call);
    }
    void operator()(const WindowCommandCall& call) {
        TakeStatus(Need(services_.windowCommand, call.kMethod)(call, working_), call);
        working_ = original_;
    }
    void operator()(const PostMessageCall& call) {
        TakeStatus(Need(services_.postWindowMessage, call.kMethod)(call, working_), call);
        working_ = original_;
    }
    void operator()(const TrayCommandCall& call) {
        TakeStatus(Need(services_.runWindowCommand, call.kMethod)(Utf8ToWide(call.command), working_), call);
    }
    void operator()(const InternalCall& call) {
        std::string line = call.command;
        if (call.argument) {
            line += ' ';
            line += *call.argument;
        }
        TakeStatus(Need(services_.runInternalCommand, call.kMethod)(Utf8ToWide(line), working_), call);
    }
    void operator()(const SelectionTextCall& call) {
        TakeStatus(Need(services_.runInternalCommand, call.kMethod)(L"getSelection", working_), call);
    }
    void operator()(const MouseMoveCall& call) {
        const std::string point = std::to_string(call.x) + " " + std::to_string(call.y);
        TakeStatus(Need(services_.mouseMove, call.kMethod)(Utf8ToWide(point), working_), call);
    }
    void operator()(const SendKeysCall& call) {
        TakeStatus(Need(services_.sendKeys, call.kMethod)(Utf8ToWide(call.keys), working_), call);
    }
    void operator()(const ClickCall& call) {
        TakeStatus(Need(services_.click, call.kMethod)(Utf8ToWide(call.button), working_), call);
    }
    void operator()(const GetConfigCall& call) {
        value = Need(services_.getConfig, call.kMethod)(Utf8ToWide(call.path), working_);
    }
    void operator()(const ToggleConfigCall& call) {
        value = Need(services_.toggleConfig, call.kMethod)(Utf8ToWide(call.path), working_);
    }
    void operator()(const SetConfigCall& call) {
        TakeStatus(
            Need(services_.setConfig, call.kMethod)(Utf8ToWide(call.path), Utf8ToWide(call.value.dump()), working_),
            call);
    }
    void operator()(const AdjustBrightnessCall& call) {
        const int current = Need(services_.getBrightness, call.kMethod)();
        if (current < 0) {
            throw std::runtime_error("brightness_unavailable");
        }
        const std::int64_t change = call.deltaPercent;
        const int level = static_cast<int>(std::clamp<std::int64_t>(current + change, 0, 100));
        Need(services_.setBrightness, call.kMethod)(level);
        ShowBrightnessTip(services_, level);
        value = std::int64_t{level};
    }
    void operator()(const GetClipboardCall& call) { value = Need(services_.getClipboardText, call.kMethod)(); }
    void operator()(const SetClipboardCall& call) { Need(services_.setClipboardText, call.kMethod)(call.text); }
    void operator()(const QrCodeCall& call) { Need(services_.showQrCode, call.kMethod)(call.text); }
    void operator()(const TipsCall& call) {
        Need(services_.showTips, call.kMethod)(call.text, call.durationMs, call.placement);
    }
    void operator()(const TranslateCall& call) {
        value = Need(services_.translate, call.kMethod)(call.key, MissingTranslationText());
    }
    void operator()(const Base64Call& call) {
        value = EncodeBase64(reinterpret_cast<const std::uint8_t*>(call.text.data()), call.text.size());
    }

private:
    template <typename Call>
    void TakeStatus(const NativeHandlerResult& result, const Call& call) {
        if (result.status < 0) {
            Fail(call.kMethod);
        }
        if (result.answer) {
            value = *result.answer;
        }
    }

    ActionContext& working_;
    const ActionContext& original_;
    const NativeServices& services_;
};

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

NativeValue NativeActions::Run(const NativeCall& call, ActionContext& context, const NativeServices& services) {
    ActionContext working = context;
    CallRunner runner(working, context, services);
    std::visit(runner, call);
    context = working;
    return std::move(runner.value);
}

}  // namespace quorv
