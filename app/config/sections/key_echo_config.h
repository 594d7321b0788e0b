#pragma once
// The "key_echo" section: the on-screen echo of keys, clicks and pointer moves.

#include <string>

#include "app/config/config_keys.h"
#include "app/config/config_schema.h"

namespace quorv {

struct KeyEchoConfig {
    static constexpr std::string_view kSection = kKeyEchoSection;
    static constexpr BoolSetting kEnabled{kEnabledKey, false};
    static constexpr TextSetting kBackgroundColor{kKeyEchoBackgroundColorKey, "#2f3136"};
    static constexpr IntSetting kDisplayDuration{kKeyEchoDisplayDurationKey, 3000, 300, 60000};  // ms
    static constexpr TextSetting kFontColor{kKeyEchoFontColorKey, "#ffffff"};
    static constexpr IntSetting kFontSize{kKeyEchoFontSizeKey, 20, 8, 120};  // pixels
    static constexpr TextSetting kLeftClickColor{kKeyEchoLeftClickColorKey, "#38bdf8"};
    static constexpr TextSetting kMiddleClickColor{kKeyEchoMiddleClickColorKey, "#fbbf24"};
    static constexpr BoolSetting kOnlyShortcuts{kKeyEchoOnlyShortcutsKey, false};
    static constexpr TextSetting kPositionAnchor{kKeyEchoPositionAnchorKey, "top_left"};
    // Fine position in percent of the monitor; fractions are kept (the key echo reads these itself).
    static constexpr NumberSetting kPositionX{kKeyEchoPositionXKey, 4, 0, 100};
    static constexpr NumberSetting kPositionY{kKeyEchoPositionYKey, 6, 0, 100};
    static constexpr TextSetting kRightClickColor{kKeyEchoRightClickColorKey, "#fb7185"};
    static constexpr BoolSetting kShowInputMethod{kKeyEchoShowInputMethodKey, true};
    static constexpr BoolSetting kShowKeyboard{kKeyEchoShowKeyboardKey, true};
    static constexpr BoolSetting kShowMouseClick{kKeyEchoShowMouseClickKey, true};
    static constexpr BoolSetting kShowMouseMove{kKeyEchoShowMouseMoveKey, false};

    bool enabled = kEnabled.fallback;
    std::string backgroundColor{kBackgroundColor.fallback};
    int displayDurationMs = kDisplayDuration.fallback;
    std::string fontColor{kFontColor.fallback};
    int fontSize = kFontSize.fallback;
    std::string leftClickColor{kLeftClickColor.fallback};
    std::string middleClickColor{kMiddleClickColor.fallback};
    bool onlyShortcuts = kOnlyShortcuts.fallback;
    std::string positionAnchor{kPositionAnchor.fallback};
    std::string rightClickColor{kRightClickColor.fallback};
    bool showInputMethod = kShowInputMethod.fallback;
    bool showKeyboard = kShowKeyboard.fallback;
    bool showMouseClick = kShowMouseClick.fallback;
    bool showMouseMove = kShowMouseMove.fallback;

    // From the whole configuration (all but the fine position); never throws.
    static KeyEchoConfig Read(const nlohmann::json& config);
    static SectionSchema Schema();

    bool operator==(const KeyEchoConfig&) const = default;
};

}  // namespace quorv
