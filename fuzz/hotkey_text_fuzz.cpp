// Fuzzes the hotkey text parser: splitting into tokens, key-name lookup and the whole combination.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "input/hotkeys/hotkey_text.h"

namespace {

using fuzz_support::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> tokens;
    if (quorv::SplitHotkeyText(text, &tokens)) {
        Check(!tokens.empty());
        for (const std::string& token : tokens) {
            Check(!token.empty());
            Check(quorv::TrimUpper(token) == token);
        }
    }

    std::uint32_t modifiers = 0;
    std::uint32_t vk = 0;
    if (quorv::ParseHotkey(text, &modifiers, &vk)) {
        constexpr std::uint32_t known =
            quorv::kModAlt | quorv::kModControl | quorv::kModShift | quorv::kModWin | quorv::kModNoRepeat;
        Check((modifiers & ~known) == 0);
        Check((modifiers & quorv::kModNoRepeat) != 0);
        Check(vk != 0 && vk < 256);
        // The same text written again in upper case means the same combination.
        std::uint32_t againModifiers = 0;
        std::uint32_t againVk = 0;
        Check(quorv::ParseHotkey(quorv::TrimUpper(text), &againModifiers, &againVk));
        Check(againModifiers == modifiers && againVk == vk);
    }

    quorv::KeyInfo info;
    if (quorv::LookupKeyName(quorv::TrimUpper(text), &info))
        Check(info.vk != 0 && info.vk < 256);
    return 0;
}
