#pragma once
// What the exclude dialog shows and writes: the three rule kinds it offers, how the target window is
// named, the dialog's size on a work area, the state of one choice, and writing the chosen rule into
// the exclusion list. Portable; the dialog window itself is exclude_controller_win.

#include <array>
#include <functional>
#include <string>

#include "actions/commands/config_actions.h"
#include "app/context/action_context.h"

namespace quorv {

// One rule kind the dialog offers; its index is the choice number in the apply message.
struct ExcludeChoice {
    const char* kind;
    const char* labelKey;
    const char* badge;
};

inline constexpr std::array<ExcludeChoice, 3> kExcludeChoices{{
    {"process", "settings.global_block.dialog_option_process", "EXE"},
    {"window", "settings.global_block.dialog_option_window", "WIN"},
    {"class", "settings.global_block.dialog_option_class", "CLS"},
}};

// A translated text of the dialog (key, fallback); the fallback when no table has the key.
using ExcludeTextSource = std::function<std::string(const std::string& key, const std::string& fallback)>;

// The fallback text of a dialog key.
std::string ExcludeTextFallback(const std::string& key);

// The text of a dialog key from the source, else its fallback.
std::string ExcludeText(const ExcludeTextSource& text, const std::string& key);

// The target box's two lines: the title, else the process name, else the unknown-window text; the
// process path, else the missing-path text.
struct ExcludeTargetLines {
    std::string name;
    std::string path;
};
ExcludeTargetLines DescribeExcludeTarget(const ActionContext& target, const ExcludeTextSource& text);

// One choice as drawn: enabled (and focusable) only with a value; its label in the primary colour
// when enabled, else the secondary one; the value line or the unavailable text; the accessibility
// label "<label> <value>".
struct ExcludeOptionState {
    bool enabled = false;
    std::string label;
    std::string valueLine;
    std::string accessibilityLabel;
    unsigned labelColor = 0;  // ThemePalette colour index
};
ExcludeOptionState MakeExcludeOptionState(const ExcludeChoice& choice, const ActionContext& target,
                                          const ExcludeTextSource& text);

// The dialog's size. Logical: min(work / scale, 668 x 492); pixels: the logical size times the scale,
// rounded up, centred in the work area. Card and content sizes never drop below 1.
struct ExcludeDialogSize {
    float width = 0;
    float height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    int left = 0;
    int top = 0;
    float cardWidth = 0;
    float cardHeight = 0;
    float contentHeight = 0;
};
inline constexpr float kExcludeDialogWidth = 668;
inline constexpr float kExcludeDialogHeight = 492;
ExcludeDialogSize FitExcludeDialog(int workLeft, int workTop, int workRight, int workBottom, float scale);
// The inner sizes for a logical size kept from the open window (a rebuild).
ExcludeDialogSize KeepExcludeDialog(float width, float height);

// What writing a rule reaches: the configuration store and the tips.
struct ExclusionRuleHost {
    ConfigActionHost store;
    std::function<void(const std::string& text)> showTip;
    ExcludeTextSource text;
};

// Adds {kind, value of the target} to "global"."exclude" unless it is there (case-insensitive), saves
// and applies it, and shows the success tip (the tip texts of the exclude command, with
// "<kind label>: <value>" inserted as an argument, never as format text). True when the rule is in the list and the
// file holds it. An unknown kind, an empty value, a configuration that is not an object or a save that fails (the
// configuration is then put back as it was) show the failure tip and give false.
bool WriteExclusionRule(const ActionContext& target, const std::string& kind, const ExclusionRuleHost& host);

}  // namespace quorv
