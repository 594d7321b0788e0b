#pragma once
// Portable parts of the shell and registry helpers: the autostart value's text and the comparison of
// executable paths. The registry and shell calls are in utils_shell_win.h.

#include <string>

namespace quorv::Utils {

// Per-user key whose values the system starts at sign-in, and the program's value in it.
inline constexpr wchar_t kAutostartKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kAutostartValueName[] = L"Quorv";

// Per-user theme key, the value read by IsDarkTheme and the two values written by SetDarkTheme
// (0 dark, 1 light), and the settings area broadcast after a change.
inline constexpr wchar_t kPersonalizeRegistryKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr wchar_t kAppsThemeValue[] = L"AppsUseLightTheme";
inline constexpr wchar_t kSystemThemeValue[] = L"SystemUsesLightTheme";
inline constexpr wchar_t kThemeSettingsArea[] = L"ImmersiveColorSet";

// Shell verbs.
inline constexpr wchar_t kOpenFolderVerb[] = L"open";
inline constexpr wchar_t kOpenVerb[] = L"open";
inline constexpr wchar_t kElevateVerb[] = L"runas";

// Longest time ShellExecuteWait waits for the started program, in milliseconds. Its callers run on
// the UI thread, which must not hang for good on a program that never ends.
inline constexpr unsigned long kShellWaitLimitMs = 10000;

// The autostart value for an executable path: the path in double quotes, so that it reads back as one
// command-line argument.
std::wstring MakeAutostartCommand(const std::wstring& executablePath);

// A path in the form used to compare executables: canonical where it exists (lexically normal
// otherwise), lower-case. Empty stays empty.
std::wstring NormalizeExecutablePath(const std::wstring& path);

// Whether two paths name the same executable after NormalizeExecutablePath.
bool SameExecutablePath(const std::wstring& a, const std::wstring& b);

}  // namespace quorv::Utils
