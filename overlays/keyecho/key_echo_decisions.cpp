#include "overlays/keyecho/key_echo_decisions.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/config/config_manager.h"
#include "app/config/sections/key_echo_config.h"
#include "app/util/debug_log.h"
#include "overlays/shared/hex_color.h"

namespace quorv {
namespace {

std::wstring Joined(const wchar_t* name) {
    return std::wstring(name) + L" + ";
}

// A fine position in percent from the "key_echo" section; a boolean reads as 0 or 1 and any other value
// that is not a number as the default, noted in `problems`.
float ReadPercent(const nlohmann::json& config, const NumberSetting& key, std::string& problems) {
    const auto fallback = static_cast<float>(key.fallback);
    const auto section = config.is_object() ? config.find(KeyEchoConfig::kSection) : config.end();
    if (section == config.end() || !section->is_object()) {
        return fallback;
    }
    const auto stored = section->find(key.name);
    if (stored == section->end()) {
        return fallback;
    }
    float percent = fallback;
    if (stored->is_boolean()) {
        percent = stored->get<bool>() ? 1.0f : 0.0f;
    } else if (stored->is_number()) {
        percent = stored->get<float>();
    } else {
        problems +=
            std::string(key.name) + "=" + stored->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ";";
        return fallback;
    }
    return std::clamp(percent, static_cast<float>(key.min), static_cast<float>(key.max));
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
    return std::clamp(displayDurationMs, KeyEchoConfig::kDisplayDuration.min, KeyEchoConfig::kDisplayDuration.max);
}

unsigned KeyEchoHideTimerMs(int displayDurationMs) {
    return static_cast<unsigned>(ClampDisplayDuration(displayDurationMs)) * 2u + 500u;
}

float ClampKeyEchoFontSize(int fontSize) {
    return static_cast<float>(std::clamp(fontSize, KeyEchoConfig::kFontSize.min, KeyEchoConfig::kFontSize.max));
}

ScreenRect KeyEchoPopupRect(const ScreenRect& monitor) {
    ScreenRect r = monitor;
    if (r.bottom > r.top) {
        r.bottom -= 1;
    }
    return r;
}

ScreenRect KeyEchoScreenArea(const lumo::Rect& area, const ScreenRect& frame, float scale) {
    if (area.isEmpty()) {
        return {};
    }
    const float s = scale > 0 ? scale : 1.0f;
    const auto low = [s](float v, int origin) { return origin + static_cast<std::int32_t>(std::floor(v * s)); };
    const auto high = [s](float v, int origin) { return origin + static_cast<std::int32_t>(std::ceil(v * s)); };
    return {low(area.left, frame.left), low(area.top, frame.top), high(area.right, frame.left),
            high(area.bottom, frame.top)};
}

ScreenRect KeyEchoWindowRect(const ScreenRect& frame, const ScreenRect& current, const ScreenRect& content, int lead,
                             int sideStep) {
    const auto around = [&](int across, int down) {
        return ScreenRect{std::max(content.left - across, frame.left), std::max(content.top - down, frame.top),
                          std::min(content.right + across, frame.right), std::min(content.bottom + down, frame.bottom)};
    };
    const int l = std::max(lead, 0);
    const ScreenRect want = around(l, l);
    if (!content.HasArea() || !want.HasArea()) {
        return current;
    }
    if (current.HasArea() && current.left <= want.left && current.top <= want.top && current.right >= want.right &&
        current.bottom >= want.bottom) {
        return current;
    }
    const ScreenRect grown = around(l + std::max(sideStep, 0), l);
    if (!current.HasArea()) {
        return grown;
    }
    // Only the sides the content came too near move out.
    return {want.left < current.left ? grown.left : current.left, want.top < current.top ? grown.top : current.top,
            want.right > current.right ? grown.right : current.right,
            want.bottom > current.bottom ? grown.bottom : current.bottom};
}

float EchoFraction(int coordinate, int origin, int extent) {
    return static_cast<float>(coordinate - origin) / static_cast<float>(extent < 2 ? 1 : extent);
}

bool AdmitMoveEcho(std::uint64_t now, std::uint64_t lastEcho) {
    return now < lastEcho || now - lastEcho >= 24;
}

KeyEchoSwitches ReadKeyEchoSwitches(const ConfigManager& config) {
    const ConfigManager::Snapshot snapshot = config.GetSnapshot();
    const KeyEchoConfig section = KeyEchoConfig::Read(*snapshot);
    KeyEchoSwitches s;
    s.keyboard = section.showKeyboard;
    s.onlyShortcuts = section.onlyShortcuts;
    s.clicks = section.showMouseClick;
    s.moves = section.showMouseMove;
    s.inputMethod = section.showInputMethod;
    return s;
}

int ReadKeyEchoDisplayDuration(const ConfigManager& config) {
    return SectionReader(*config.GetSnapshot(), KeyEchoConfig::kSection)(KeyEchoConfig::kDisplayDuration);
}

KeyEchoStyle ReadKeyEchoStyle(const ConfigManager& config, float textScale, std::string nativeLabel,
                              std::string englishLabel, bool animate, std::string& positionNote) {
    const ConfigManager::Snapshot snapshot = config.GetSnapshot();
    const KeyEchoConfig section = KeyEchoConfig::Read(*snapshot);
    KeyEchoStyle style;
    style.displayDurationMs = section.displayDurationMs;
    style.fontSize = static_cast<float>(section.fontSize) * (textScale > 0 ? textScale : 1.0f);
    style.fontColor = ParseHexColor(section.fontColor, {1.0f, 1.0f, 1.0f, 1.0f});
    style.backgroundColor = ParseHexColor(section.backgroundColor, {0.18431373f, 0.19215687f, 0.21176471f, 1.0f});
    style.backgroundColor.a = 0.75f;
    std::string problems;
    style.positionXPercent = ReadPercent(*snapshot, KeyEchoConfig::kPositionX, problems);
    style.positionYPercent = ReadPercent(*snapshot, KeyEchoConfig::kPositionY, problems);
    if (problems != positionNote) {
        positionNote = problems;
        if (!problems.empty()) {
            LogFormat("[KeyEcho] position is not a number, using the default: {}", problems);
        }
    }
    style.anchor = section.positionAnchor;
    style.nativeLabel = std::move(nativeLabel);
    style.englishLabel = std::move(englishLabel);
    style.leftClickColor = ParseHexColor(section.leftClickColor, lumo::Color::fromRgb(0x38bdf8, 1.0f));
    style.rightClickColor = ParseHexColor(section.rightClickColor, lumo::Color::fromRgb(0xfb7185, 1.0f));
    style.middleClickColor = ParseHexColor(section.middleClickColor, lumo::Color::fromRgb(0xfbbf24, 1.0f));
    style.animate = animate;
    return style;
}

}  // namespace quorv
