#pragma once
// The small sections whose scalar keys are switches and plain texts: "ocr", "input_stats",
// "selection_toolbar", "global", "screen_edge" and the device sharing section.

#include "app/config/config_keys.h"
#include "app/config/config_schema.h"

namespace quorv {

// Text recognition of a screenshot.
struct OcrConfig {
    static constexpr std::string_view kSection = kOcrSection;
    // "system" (the system's recogniser) or "network" (the endpoint below).
    static constexpr TextSetting kEngine{kOcrEngineKey, "system"};
    // The network engine's https address, which only a user who runs such a service adds to the file.
    static constexpr TextSetting kEndpoint{kOcrEndpointKey, ""};

    static SectionSchema Schema() { return {kSection, {kEngine, SchemaKey(kEndpoint, false)}}; }
};

struct InputStatsConfig {
    static constexpr std::string_view kSection = kInputStatsSection;
    static constexpr BoolSetting kEnabled{kEnabledKey, true};

    static SectionSchema Schema() { return {kSection, {kEnabled}}; }
};

// The keys besides the list of buttons.
struct SelectionToolbarConfig {
    static constexpr std::string_view kSection = kSelectionToolbarSection;
    static constexpr BoolSetting kEnabled{kEnabledKey, false};
    static constexpr BoolSetting kAutoCopy{kSelectionAutoCopyKey, false};
    static constexpr BoolSetting kDoubleCtrlC{kSelectionDoubleCtrlCKey, false};

    static SectionSchema Schema() { return {kSection, {kEnabled, kAutoCopy, kDoubleCtrlC}}; }
};

// The keys besides the window rule lists.
struct GlobalConfig {
    static constexpr std::string_view kSection = kGlobalSection;
    // Global features pause while the foreground window covers its monitor.
    static constexpr BoolSetting kIgnoreFullscreen{kIgnoreFullscreenKey, true};

    static SectionSchema Schema() { return {kSection, {kIgnoreFullscreen}}; }
};

// The keys besides the edge and corner bindings.
struct ScreenEdgeConfig {
    static constexpr std::string_view kSection = kScreenEdgeSection;
    static constexpr BoolSetting kEnabled{kEnabledKey, true};

    static SectionSchema Schema() { return {kSection, {kEnabled}}; }
};

struct DeviceSharingConfig {
    static constexpr std::string_view kSection = kDeviceSharingSection;
    static constexpr BoolSetting kEnabled{kEnabledKey, false};
    static constexpr TextSetting kDeviceName{kDeviceNameKey, ""};  // empty: the computer's name
    static constexpr BoolSetting kClipboardSync{kClipboardSyncKey, true};

    static SectionSchema Schema() { return {kSection, {kEnabled, kDeviceName, kClipboardSync}}; }
};

}  // namespace quorv
