#include "app/config/sections/key_echo_config.h"

namespace quorv {

KeyEchoConfig KeyEchoConfig::Read(const nlohmann::json& config) {
    const SectionReader read(config, kSection);
    KeyEchoConfig c;
    c.enabled = read(kEnabled);
    c.backgroundColor = read(kBackgroundColor);
    c.displayDurationMs = read(kDisplayDuration);
    c.fontColor = read(kFontColor);
    c.fontSize = read(kFontSize);
    c.leftClickColor = read(kLeftClickColor);
    c.middleClickColor = read(kMiddleClickColor);
    c.onlyShortcuts = read(kOnlyShortcuts);
    c.positionAnchor = read(kPositionAnchor);
    c.rightClickColor = read(kRightClickColor);
    c.showInputMethod = read(kShowInputMethod);
    c.showKeyboard = read(kShowKeyboard);
    c.showMouseClick = read(kShowMouseClick);
    c.showMouseMove = read(kShowMouseMove);
    return c;
}

SectionSchema KeyEchoConfig::Schema() {
    return {kSection,
            {kEnabled, kBackgroundColor, kDisplayDuration, kFontColor, kFontSize, kLeftClickColor, kMiddleClickColor,
             kOnlyShortcuts, kPositionAnchor, kPositionX, kPositionY, kRightClickColor, kShowInputMethod, kShowKeyboard,
             kShowMouseClick, kShowMouseMove}};
}

}  // namespace quorv
