#pragma once
// The words that tell the user their configuration file could not be read at start-up.

#include <string>

#include "app/config/config_manager.h"

namespace quorv {

// The translation keys and English texts of the two forms; each "{}" is filled in turn with the file,
// the reason and (first form only) the place the file was kept.
inline constexpr char kConfigUnreadableKeptKey[] = "config.status.unreadable_kept";
inline constexpr char kConfigUnreadableKeptText[] =
    "{} could not be read: it {}. The settings are back to their defaults; your file was kept as {}.";
inline constexpr char kConfigUnreadableKey[] = "config.status.unreadable";
inline constexpr char kConfigUnreadableText[] = "{} could not be read: it {}. The settings are back to their defaults.";

// The tip for a problem, from the form that fits it (kept or not) in the user's language.
std::string ConfigProblemTip(const ConfigLoadProblem& problem, const std::string& keptForm,
                             const std::string& plainForm);

}  // namespace quorv
