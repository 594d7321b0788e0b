#include "overlays/keyecho/key_echo_decisions.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/config/config_keys.h"
#include "app/config/config_manager.h"
#include "app/util/debug_log.h"
#include "overlays/shared/hex_color.h"

namespace quorv {
namespace {

std::wstring Joined(const wchar_t* name) {
    return std::wstring(name) + L" + ";
}

lumo::Color ReadColor(const ConfigManager& config, const char* key, const char* fallbackText, lumo::Color fallback) {
    return ParseHexColor(config.GetString(kKeyEchoSection, key, fallbackText), fallback);
}

float ReadPercent(const ConfigManager& config, const char* key, float fallback, std::string& problems) {
    try {
        return std::clamp(config.GetFloat(kKeyEchoSection, key, fallback), 0.0f, 100.0f);
    } catch (const std::exception&) {
        const auto stored = config.Get(std::string(kKeyEchoSection) + "." + key);
        problems += std::string(key) + "=" + (stored ? stored->dump() : std::string("?")) + ";";
        return fallback;
    }
}

}  // namespace

std::wstring ModifierKeyName(unsigned virtualKey) {
    switch (virtualKey) {
        case 16:
        case 160:
        case 161:
            return L"Shift";
        case 17:
        case 162:
        case 163:
            return L"Ctrl";
        case 18:
        case 164:
        case 165:
            return L"Alt";
        case 91:
        case 92:
            return L"Win";
        default:
            return {};
    }
}

std::wstring ComposeKeyLabel(const KeyModifierState& m, const std::wstring& typed, const std::wstring& keyName,
                             const std::wstring& plainKeyName, bool showTyped) {
    if (m.Shortcut()) {
        // Ctrl, Shift, Alt, Win in that order; Shift joins only a shortcut.
        std::wstring label;
        const std::pair<bool, const wchar_t*> parts[] = {
            {m.ctrl, L"Ctrl"}, {m.shift, L"Shift"}, {m.alt, L"Alt"}, {m.win, L"Win"}};
        for (const auto& [held, name] : parts) {
            if (held) {
                label += Joined(name);
            }
        }
        return label + keyName;
    }
    if (!typed.empty() && typed[0] >= 32) {
        return showTyped ? typed : std::wstring();
    }
    return plainKeyName;
}

int ClampDisplayDuration(int displayDurationMs) {
    return std::clamp(displayDurationMs, 300, 60000);
}

unsigned KeyEchoHideTimerMs(int displayDurationMs) {
    return static_cast<unsigned>(ClampDisplayDuration(displayDurationMs)) * 2u + 500u;
}

float ClampKeyEchoFontSize(int fontSize) {
    return static_cast<float>(std::clamp(fontSize, 8, 120));
}

ScreenRect KeyEchoPopupRect(const ScreenRect& monitor) {
    ScreenRect r = monitor;
    if (r.bottom > r.top) {
        r.bottom -= 1;
    }
    return r;
}

float EchoFraction(int coordinate, int origin, int extent) {
    return static_cast<float>(coordinate - origin) / static_cast<float>(extent < 2 ? 1 : extent);
}

bool AdmitMoveEcho(std::uint64_t now, std::uint64_t lastEcho) {
    return now < lastEcho || now - lastEcho >= 24;
}

KeyEchoSwitches ReadKeyEchoSwitches(const ConfigManager& config) {
    KeyEchoSwitches s;
    s.keyboard = config.GetBool(kKeyEchoSection, kKeyEchoShowKeyboardKey, s.keyboard);
    s.onlyShortcuts = config.GetBool(kKeyEchoSection, kKeyEchoOnlyShortcutsKey, s.onlyShortcuts);
    s.clicks = config.GetBool(kKeyEchoSection, kKeyEchoShowMouseClickKey, s.clicks);
    s.moves = config.GetBool(kKeyEchoSection, kKeyEchoShowMouseMoveKey, s.moves);
    s.inputMethod = config.GetBool(kKeyEchoSection, kKeyEchoShowInputMethodKey, s.inputMethod);
    return s;
}

KeyEchoStyle ReadKeyEchoStyle(const ConfigManager& config, float textScale, std::string nativeLabel,
                              std::string englishLabel, bool animate, std::string& positionNote) {
    KeyEchoStyle style;
    style.displayDurationMs = ClampDisplayDuration(config.GetInt(kKeyEchoSection, kKeyEchoDisplayDurationKey, 3000));
    style.fontSize = ClampKeyEchoFontSize(config.GetInt(kKeyEchoSection, kKeyEchoFontSizeKey, 20)) *
                     (textScale > 0 ? textScale : 1.0f);
    style.fontColor = ReadColor(config, kKeyEchoFontColorKey, "#ffffff", {1.0f, 1.0f, 1.0f, 1.0f});
    style.backgroundColor =
        ReadColor(config, kKeyEchoBackgroundColorKey, "#2f3136", {0.18431373f, 0.19215687f, 0.21176471f, 1.0f});
    style.backgroundColor.a = 0.75f;
    std::string problems;
    style.positionXPercent = ReadPercent(config, kKeyEchoPositionXKey, 4.0f, problems);
    style.positionYPercent = ReadPercent(config, kKeyEchoPositionYKey, 6.0f, problems);
    if (problems != positionNote) {
        positionNote = problems;
        if (!problems.empty()) {
            LogFormat("[KeyEcho] position is not a number, using the default: {}", problems);
        }
    }
    style.anchor = config.GetString(kKeyEchoSection, kKeyEchoPositionAnchorKey, "top_left");
    style.nativeLabel = std::move(nativeLabel);
    style.englishLabel = std::move(englishLabel);
    style.leftClickColor =
        ReadColor(config, kKeyEchoLeftClickColorKey, "#38bdf8", lumo::Color::fromRgb(0x38bdf8, 1.0f));
    style.rightClickColor =
        ReadColor(config, kKeyEchoRightClickColorKey, "#fb7185", lumo::Color::fromRgb(0xfb7185, 1.0f));
    style.middleClickColor =
        ReadColor(config, kKeyEchoMiddleClickColorKey, "#fbbf24", lumo::Color::fromRgb(0xfbbf24, 1.0f));
    style.animate = animate;
    return style;
}

}  // namespace quorv
