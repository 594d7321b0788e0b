#include "actions/commands/input_playback.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "actions/native/key_names.h"
#include "actions/native/native_actions.h"
#include "app/util/debug_log.h"
#include "app/util/json_file.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_input.h"

namespace quorv {

namespace {

constexpr char kKeySeparator = '+';

void Refresh(ActionContext& context, const InputPlaybackSystem& system) {
    if (system.refreshTarget) {
        system.refreshTarget(context);
    }
}

NativeHandlerResult NotAvailable(const char* what) {
    LogFormat("[InputPlayback] {} has no handler", what);
    return {kStatusNotImplemented, std::nullopt};
}

// A decimal 32-bit integer at the start of the text after white space; trailing characters are
// ignored. The error text when there is none or it does not fit.
std::optional<std::int32_t> ReadLeadingInt(const std::string& text, std::string& error) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(begin, &end, 10);
    if (end == begin) {
        error = "not a number: \"" + text + "\"";
        return std::nullopt;
    }
    if (errno == ERANGE || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
        error = "out of range: \"" + text + "\"";
        return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

KeyPlaybackRequest ReadKeyPlaybackRequest(std::string_view argument) {
    KeyPlaybackRequest request{std::string(argument), false};
    const nlohmann::json parsed = ParseJsonText(argument);
    if (!parsed.is_object()) {
        return request;
    }
    if (const auto keys = parsed.find(kSendKeysTextMember); keys != parsed.end() && keys->is_string()) {
        request.keyText = keys->get<std::string>();
    }
    if (const auto mode = parsed.find(kSendKeysModeMember); mode != parsed.end() && mode->is_string()) {
        request.keyByKey = mode->get<std::string>() == kKeyByKeyModeWord;
    }
    return request;
}

bool IsScreenshotKeyText(std::string_view keyText) {
    const std::string normalized = NormalizeKeyText(keyText);
    for (const char* special : kScreenshotKeyTexts) {
        if (normalized == special) {
            return true;
        }
    }
    return false;
}

ParsedKeyText ParseKeyText(std::string_view keyText) {
    ParsedKeyText parsed;
    std::size_t start = 0;
    for (;;) {
        const std::size_t separator = keyText.find(kKeySeparator, start);
        // Blanks around "+" are allowed, as in hotkey texts ("Ctrl + C").
        const std::string_view part = TrimBlanks(
            keyText.substr(start, separator == std::string_view::npos ? std::string_view::npos : separator - start));
        if (!ParseKeyName(part, parsed.keys)) {
            parsed.unknownNames.emplace_back(part);
        }
        if (separator == std::string_view::npos) {
            break;
        }
        start = separator + 1;
    }
    return parsed;
}

std::vector<KeyStroke> PlanKeyByKey(const std::vector<std::uint32_t>& keys) {
    std::vector<KeyStroke> strokes;
    strokes.reserve(keys.size() * 2);
    for (const std::uint32_t key : keys) {
        strokes.push_back({key, false, Utils::IsExtendedKey(key)});
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        strokes.push_back({*it, true, Utils::IsExtendedKey(*it)});
    }
    return strokes;
}

std::optional<std::uint32_t> ClickButtonKey(std::string_view word) {
    std::string lower(word);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower == "left") {
        return Utils::kVkLeftButton;
    }
    if (lower == "right") {
        return Utils::kVkRightButton;
    }
    if (lower == "middle") {
        return Utils::kVkMiddleButton;
    }
    return std::nullopt;
}

PointerMove ParsePointerMove(std::string_view text) {
    PointerMove move;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        parts.emplace_back(
            text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) {
            break;
        }
        start = space + 1;
    }
    if (parts.size() < 2) {
        move.error = "two coordinates are needed: \"" + std::string(text) + "\"";
        return move;
    }
    const std::optional<std::int32_t> x = ReadLeadingInt(parts[0], move.error);
    if (!x) {
        return move;
    }
    const std::optional<std::int32_t> y = ReadLeadingInt(parts[1], move.error);
    if (!y) {
        return move;
    }
    move.point = ScreenPoint{*x, *y};
    return move;
}

NativeHandlerResult SendKeys(const std::wstring& argument, ActionContext& context, const InputPlaybackSystem& system) {
    Refresh(context, system);
    const KeyPlaybackRequest request = ReadKeyPlaybackRequest(WideToUtf8(argument));
    if (request.keyText.empty()) {
        return {kStatusOk, std::nullopt};
    }
    if (IsScreenshotKeyText(request.keyText)) {
        if (!system.open) {
            return NotAvailable("the screenshot request");
        }
        return {system.open(Utf8ToWide(kScreenshotOpenRequest), context), std::nullopt};
    }
    // A text with a part that names no key plays nothing: the keys around it alone ("Alt" of
    // "Alt+F4x") would do something else than was asked.
    const ParsedKeyText parsed = ParseKeyText(request.keyText);
    for (const std::string& name : parsed.unknownNames) {
        LogFormat("[InputPlayback] not a key name: \"{}\"; nothing is played", name);
    }
    if (!parsed.unknownNames.empty()) {
        return {kStatusInvalidArgument, std::nullopt};
    }
    if (parsed.keys.empty()) {
        return {kStatusOk, std::nullopt};
    }
    if (request.keyByKey) {
        if (!system.playKeyByKey) {
            return NotAvailable("key-by-key playback");
        }
        system.playKeyByKey(PlanKeyByKey(parsed.keys), kKeyByKeyPauseMs);
    } else {
        if (!system.sendKeyChord) {
            return NotAvailable("key playback");
        }
        system.sendKeyChord(parsed.keys);
    }
    return {kStatusOk, std::nullopt};
}

NativeHandlerResult Click(const std::wstring& word, ActionContext& context, const InputPlaybackSystem& system) {
    Refresh(context, system);
    const std::optional<std::uint32_t> button = ClickButtonKey(WideToUtf8(word));
    if (!button) {
        return {kStatusOk, std::nullopt};
    }
    if (!system.sendKeyChord) {
        return NotAvailable("mouse button playback");
    }
    system.sendKeyChord({*button});
    return {kStatusOk, std::nullopt};
}

NativeHandlerResult MoveMouse(const std::wstring& text, ActionContext& context, const InputPlaybackSystem& system) {
    Refresh(context, system);
    const PointerMove move = ParsePointerMove(WideToUtf8(text));
    if (!move.point) {
        LogFormat("[InputPlayback] mouse_move: {}", move.error);
        return {kStatusInvalidArgument, std::nullopt};
    }
    if (!system.setCursorPos) {
        return NotAvailable("moving the pointer");
    }
    system.setCursorPos(move.point->x, move.point->y);
    return {kStatusOk, std::nullopt};
}

void FillInputPlaybackCommands(NativeServices& services, InputPlaybackSystem system) {
    if (!system.open) {
        // The shell-open family's handler, filled before this one.
        system.open = [open = services.open](const std::wstring& request, ActionContext& context) -> std::int32_t {
            if (!open) {
                Log("[InputPlayback] the screenshot request has no handler");
                return kStatusNotImplemented;
            }
            return open(request, context).status;
        };
    }
    auto shared = std::make_shared<const InputPlaybackSystem>(std::move(system));
    services.sendKeys = [shared](const std::wstring& argument, ActionContext& context) {
        return SendKeys(argument, context, *shared);
    };
    services.click = [shared](const std::wstring& word, ActionContext& context) {
        return Click(word, context, *shared);
    };
    services.mouseMove = [shared](const std::wstring& text, ActionContext& context) {
        return MoveMouse(text, context, *shared);
    };
}

}  // namespace quorv
