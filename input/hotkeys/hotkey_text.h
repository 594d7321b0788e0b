#pragma once
// Hotkey texts of the configuration ("Ctrl+Alt+E") turned into the modifier flags and the
// virtual-key code that the system's hotkey registration takes.

#include <cstdint>
#include <string>
#include <vector>

namespace quorv {

// The system's hotkey modifier flags.
inline constexpr std::uint32_t kModAlt = 0x0001;
inline constexpr std::uint32_t kModControl = 0x0002;
inline constexpr std::uint32_t kModShift = 0x0004;
inline constexpr std::uint32_t kModWin = 0x0008;
inline constexpr std::uint32_t kModNoRepeat = 0x4000;

struct KeyInfo {
    std::uint32_t vk = 0;
    // The name stands for the shifted character of the key, so Shift is part of the combination.
    bool shift = false;
};

// The text without white space at both ends, every byte upper-cased.
std::string TrimUpper(std::string text);

// The "+"-separated tokens, trimmed and upper-cased. A "+" that ends the text is the plus key itself;
// an empty token anywhere else makes the text invalid. False for a null output or an empty text.
bool SplitHotkeyText(const std::string& text, std::vector<std::string>* tokens);

// True with the key when the upper-case name is a key name: the fixed table, a single letter or
// digit, or F1 to F24.
bool LookupKeyName(const std::string& name, KeyInfo* out);

// True with the registration flags (always with the no-repeat flag) and the virtual-key code when
// the text names modifiers and exactly one key. After a false result the outputs mean nothing.
bool ParseHotkey(const std::string& text, std::uint32_t* modifiers, std::uint32_t* vk);

}  // namespace quorv
