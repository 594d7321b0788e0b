#pragma once
// Operations behind several program commands that actions run: brightness steps with their tip,
// adding the target window to the exclusion list, and the texts that go with them. UI thread.

#include <string>

#include "actions/native/native_services.h"
#include "app/context/action_context.h"

namespace quorv {

class ConfigManager;
class SettingsApplier;

// Brightness command names as triggers and actions give them (compared upper-cased).
inline constexpr const char* kBrightnessMaxCommand = "BRIGHTNESS_MAX";
inline constexpr const char* kBrightnessUpCommand = "BRIGHTNESS_UP";
inline constexpr const char* kBrightnessDownCommand = "BRIGHTNESS_DOWN";

// Shows "Brightness: <level>%" (from the language tables) for 1000 ms at the bottom right, through the
// services' translation and tips.
void ShowBrightnessTip(const NativeServices& services, int level);

// Runs one brightness command through the services' brightness, tips and translation: the maximum
// sets 100 without reading the level; the steps move the current level by `step` (clamped to 0..100).
// False, with a log line, for an unknown name or a step while no level is known (which also shows the
// unavailable tip).
bool RunBrightnessCommand(const NativeServices& services, const std::string& name, int step = 5);

// The template with `argument` in its one "{}"; a template that does not format gives the
// template, a separator and the argument joined.
std::string FormatWithFallback(const std::string& templateText, const std::string& argument);

// Adds {kind, name} to the configuration's "global"."exclude" list, saves it and pushes the settings to
// the windows through `settings`. True when the rule is in the list afterwards and saved; false for an
// empty name, when it cannot be added, or when the configuration could not be saved (the rule then holds
// until the program ends).
bool AddExclusionRule(ConfigManager& config, SettingsApplier& settings, const std::string& kind,
                      const std::string& name);

// The name a rule of this kind excludes: the title for "window", the class for "class", else the
// process name.
std::string RuleTargetName(const ActionContext& context, const std::string& kind);

// The label of a rule kind in tips.
std::string RuleKindLabel(const std::string& kind);

// Scrolls the focused page (its outermost vertically scrollable ancestor) to the top or bottom
// through UI Automation; true when something was scrolled.
bool ScrollPageToEdge(bool toTop);

}  // namespace quorv
