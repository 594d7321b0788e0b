#pragma once
// The line a crashed run left in the data folder (see crash_dump.h), taken by the next start so that it can
// tell the user the last run ended unexpectedly.

#include <filesystem>
#include <optional>
#include <string>

namespace quorv {

// The line of the last run's crash, and the file removed (a file that cannot be read is removed too, and
// gives an empty line); nothing when the last run did not crash.
std::optional<std::string> TakeLastCrashLine(const std::filesystem::path& dataFolder);

// The translation key and English text of the tip; "{}" is the crash line without its "[Crash] " tag.
inline constexpr char kLastRunCrashedKey[] = "startup.last_run_crashed";
inline constexpr char kLastRunCrashedText[] = "Quorv ended unexpectedly the last time it ran ({}).";

// The tip's text for a crash line, from the form in the user's language.
std::string LastRunCrashedTip(const std::string& line, const std::string& form);

}  // namespace quorv
