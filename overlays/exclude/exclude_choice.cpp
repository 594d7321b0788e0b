#include "overlays/exclude/exclude_choice.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "actions/commands/internal_commands.h"
#include "actions/native/internal_command_helpers.h"
#include "app/config/config_keys.h"
#include "app/config/config_patch.h"
#include "app/config/window_rules.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv {

namespace {

constexpr float kOuterPadding = 24;
constexpr float kCardVertical = 48 + 22 + 24;

const std::map<std::string, std::string>& Fallbacks() {
    static const std::map<std::string, std::string> texts{
        {"settings.global_block.dialog_title", "Exclude Application"},
        {"settings.global_block.dialog_subtitle",
         "Choose how the target window is matched. Global features pause for it."},
        {"settings.global_block.dialog_target_window", "Target window"},
        {"settings.global_block.dialog_unknown_window", "Unknown window"},
        {"settings.global_block.dialog_missing_path", "Process path unavailable"},
        {"settings.global_block.dialog_unavailable_value", "Unavailable"},
        {"settings.global_block.dialog_option_process", "By process"},
        {"settings.global_block.dialog_option_window", "By window title"},
        {"settings.global_block.dialog_option_class", "By window class"},
        {"settings.common.close", "Close"},
    };
    return texts;
}

void ShowTip(const ExclusionRuleHost& host, const std::string& text) {
    if (host.showTip) {
        host.showTip(text);
    }
}

std::string TipText(const ExclusionRuleHost& host, const char* key, const char* fallback) {
    return host.text ? host.text(key, fallback) : std::string(fallback);
}

}  // namespace

std::string ExcludeTextFallback(const std::string& key) {
    const auto found = Fallbacks().find(key);
    return found != Fallbacks().end() ? found->second : key;
}

std::string ExcludeText(const ExcludeTextSource& text, const std::string& key) {
    const std::string fallback = ExcludeTextFallback(key);
    return text ? text(key, fallback) : fallback;
}

ExcludeTargetLines DescribeExcludeTarget(const ActionContext& target, const ExcludeTextSource& text) {
    ExcludeTargetLines lines;
    if (!target.windowTitle.empty()) {
        lines.name = WideToUtf8(target.windowTitle);
    } else if (!target.processName.empty()) {
        lines.name = WideToUtf8(target.processName);
    } else {
        lines.name = ExcludeText(text, "settings.global_block.dialog_unknown_window");
    }
    lines.path = !target.processPath.empty() ? WideToUtf8(target.processPath)
                                             : ExcludeText(text, "settings.global_block.dialog_missing_path");
    return lines;
}

ExcludeOptionState MakeExcludeOptionState(const ExcludeChoice& choice, const ActionContext& target,
                                          const ExcludeTextSource& text) {
    const std::string value = RuleTargetName(target, choice.kind);
    ExcludeOptionState state;
    state.enabled = !value.empty();
    state.label = ExcludeText(text, choice.labelKey);
    state.valueLine = state.enabled ? value : ExcludeText(text, "settings.global_block.dialog_unavailable_value");
    state.accessibilityLabel = state.label + " " + value;
    state.labelColor = state.enabled ? 0u : 1u;
    return state;
}

ExcludeDialogSize KeepExcludeDialog(float width, float height) {
    ExcludeDialogSize size;
    size.width = width;
    size.height = height;
    size.cardWidth = std::max(width - 2 * kOuterPadding, 1.0f);
    size.cardHeight = std::max(height - 2 * kOuterPadding, 1.0f);
    size.contentHeight = std::max(height - kCardVertical, 1.0f);
    return size;
}

ExcludeDialogSize FitExcludeDialog(int workLeft, int workTop, int workRight, int workBottom, float scale) {
    if (!(scale > 0)) {
        scale = 1;
    }
    const float width = std::clamp(static_cast<float>(workRight - workLeft) / scale, 1.0f, kExcludeDialogWidth);
    const float height = std::clamp(static_cast<float>(workBottom - workTop) / scale, 1.0f, kExcludeDialogHeight);
    ExcludeDialogSize size = KeepExcludeDialog(width, height);
    size.pixelWidth = static_cast<int>(std::ceil(width * scale));
    size.pixelHeight = static_cast<int>(std::ceil(height * scale));
    size.left = workLeft + (workRight - size.pixelWidth - workLeft) / 2;
    size.top = workTop + (workBottom - size.pixelHeight - workTop) / 2;
    return size;
}

bool WriteExclusionRule(const ActionContext& target, const std::string& kind, const ExclusionRuleHost& host) {
    const std::optional<std::string> canonical = CanonicalRuleKind(kind);
    const std::string value = canonical ? RuleTargetName(target, *canonical) : std::string();
    const std::string described = RuleKindLabel(canonical.value_or(kind)) + kRuleLabelSeparator + value;
    const auto fail = [&](const char* why) {
        LogFormat("[ExcludeFrame] rule {} \"{}\" not written: {}", kind, value, why);
        ShowTip(host, FormatWithFallback(TipText(host, kExcludeFailedTipId, kExcludeFailedTipFallback), described));
        return false;
    };
    if (!canonical || value.empty()) {
        return fail("nothing to exclude");
    }

    const nlohmann::json before = host.store.snapshot();
    if (!before.is_object()) {
        return fail("the configuration is not an object");
    }
    nlohmann::json list = nlohmann::json::array();
    if (const auto global = before.find(kGlobalSection); global != before.end() && global->is_object()) {
        if (const auto exclude = global->find(kExcludeKey); exclude != global->end() && exclude->is_array()) {
            list = *exclude;
        }
    }
    if (RuleListAdd(list, *canonical, value)) {
        const nlohmann::json patch{{kGlobalSection, {{kExcludeKey, list}}}};
        host.store.merge(patch);
        if (!host.store.save()) {
            // The file still holds the old list: the running program keeps matching it.
            host.store.restore(before);
            return fail("the configuration file could not be written");
        }
        host.store.applyToServices(patch);
        host.store.applySettings();
    }
    ShowTip(host, FormatWithFallback(TipText(host, kExcludeSuccessTipId, kExcludeSuccessTipFallback), described));
    LogFormat("[ExcludeFrame] excluded {} \"{}\"", *canonical, value);
    return true;
}

}  // namespace quorv
