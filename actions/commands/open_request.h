#pragma once
// Text and request helpers of the "open" handler: placeholder and environment expansion of an
// action's target and argument line, trimming and unquoting of paths, the select-in-folder form of
// the file manager's command line, and the readers of a screenshot request's members. Portable:
// everything the live system supplies comes in through parameters.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/context/action_context.h"
#include "app/context/capture_mode.h"
#include "app/context/window_system.h"

namespace quorv {

// Placeholders an action's target or argument line may hold.
inline constexpr wchar_t kSelectedTextPlaceholder[] = L"{selected_text}";
inline constexpr wchar_t kProcessPathPlaceholder[] = L"{process_path}";
inline constexpr wchar_t kProcessNamePlaceholder[] = L"{process_name}";
inline constexpr wchar_t kClipboardPlaceholder[] = L"{clipboard}";

// The target word that turns an open request into a screenshot request.
inline constexpr wchar_t kScreenshotTargetWord[] = L"screenshot";

// The text without white space (iswspace) at either end.
std::wstring TrimWhiteSpace(const std::wstring& text);
// Every character passed through towlower.
std::wstring ToLowerWide(const std::wstring& text);
// Replaces every occurrence of pattern, searching on right after each inserted replacement, so a
// replacement is never searched again. An empty pattern changes nothing.
void ReplaceAll(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement);
// Trimmed text without one enclosing pair of double quotes (the inside is not trimmed again).
std::wstring TrimAndUnquote(const std::wstring& text);
// The part after the last "\" or "/"; the whole text when it has neither.
std::wstring LastPathComponent(const std::wstring& text);

// What the expansion reads of the live system.
struct ExpansionSources {
    // The clipboard's text; asked only when the text holds the clipboard placeholder.
    std::function<std::wstring()> clipboardText;
    // The value of an environment variable, nothing when it is not defined.
    std::function<std::optional<std::wstring>(const std::wstring& name)> environmentVariable;
};

// What kind of text is expanded, which decides how a placeholder's value goes in.
enum class InsertedValueForm {
    // A whole command line (program, then arguments) or an argument line: each value goes in as
    // exactly one argument. Outside a quoted part of the text the value is enclosed in double quotes;
    // inside one it is escaped so that it cannot end it. A value inside the program name loses its
    // double quotes, which no program path can hold.
    CommandLine,
    ArgumentLine,
    // A single target (a file, folder or address handed over as one item): values go in as they are.
    Literal,
};

// Expands the placeholders and the %NAME% references of defined environment variables in one pass
// over the action's own text. Values put in (the selected text, the clipboard, the process path and
// name, the variables' values) are never searched again, so a selection that holds a placeholder
// or a %NAME% reference stays literal. References to undefined variables stay as written.
// For the two command forms the result is checked against the same text with a plain stand-in for
// every value: when a value would change the number of arguments or the program (a value the text
// puts where no quoting can hold it), nothing is returned and the caller must not run the line.
std::optional<std::wstring> ExpandActionText(const std::wstring& text, const ActionContext& context,
                                             const ExpansionSources& sources, InsertedValueForm form);

// Splits a command line the way CommandLineToArgvW does (the first element by the program-name rule,
// the rest by the C runtime's quote and backslash rules). An empty line gives no element.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line);

// What follows the first token of a command line, trimmed: a token that begins with a double quote
// ends after its closing quote (or at the end), any other at the next white space.
std::wstring ArgumentLineAfterFirstToken(const std::wstring& line);

// Whether a line, lower-cased, begins with one of the prefixes that the shell opens as a whole
// (web addresses and shell locations).
bool IsShellOpenedLine(const std::wstring& line);

// The path to show selected in its folder when the program is the file manager and the argument
// line is its select form ("select <path>" or "/select,<path>", the path quoted or not); nothing
// otherwise, also for an empty path.
std::optional<std::wstring> SelectInFolderPath(const std::wstring& program, const std::wstring& arguments);

// True when the member is a finite JSON number (a boolean is not a number); out takes its value
// whenever it is a number.
bool ReadFiniteNumber(const nlohmann::json& object, const char* name, double& out);

// The request's "initialSelection" as a normalised rectangle: {"x", "y", "w", "h"} or the four edges
// {"left", "top", "right", "bottom"}, rounded half away from zero. True only for a region of at least
// 2 x 2 pixels; out holds the normalised rectangle whenever the members were read.
bool ReadInitialSelection(const nlohmann::json& request, ScreenRect& out);
// The same normalisation for a region given by its four edges.
bool SelectionFromEdges(double left, double top, double right, double bottom, ScreenRect& out);

// The capture mode the request's mode word names ("mode", else "captureMode", else the empty word):
// "ocr" text recognition, "pin" a pin, "crop_lock", "croplock" and "crop-lock" a crop-lock, any other word
// (and a value that is not a word) the free mode.
CaptureMode ReadCaptureMode(const nlohmann::json& request);
// The capture mode a mode word names, in any case (the words of ReadCaptureMode).
CaptureMode CaptureModeOfWord(std::string word);

// The raw "targetHwnd" value: an unsigned integer as it is, a signed one only above 0; nothing for
// any other member or type. The window itself is checked by ReadTargetWindow.
std::optional<std::uint64_t> ReadTargetWindowValue(const nlohmann::json& request);

// ReadTargetWindowValue when it names a live window (as `windows` reads it), else null.
WindowHandle ReadTargetWindow(const nlohmann::json& request, WindowSystem& windows);
// The window a raw target value names when it is a live window (as `windows` reads it), else null.
WindowHandle LiveTargetWindow(std::optional<std::uint64_t> value, WindowSystem& windows);

}  // namespace quorv
