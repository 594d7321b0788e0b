#include "input/hotkeys/hotkey_text.h"

#include <cctype>
#include <string_view>
#include <unordered_map>

namespace quorv {
namespace {

using KeyTable = std::unordered_map<std::string, KeyInfo>;

KeyTable BuildKeyTable() {
    struct Row {
        const char* name;
        std::uint32_t vk;
        bool shift;
    };
    static constexpr Row kRows[] = {
        {"ESC", 27, false},        {"ESCAPE", 27, false},     {"TAB", 9, false},
        {"ENTER", 13, false},      {"RETURN", 13, false},     {"SPACE", 32, false},
        {"BACKSPACE", 8, false},   {"DELETE", 46, false},     {"DEL", 46, false},
        {"INSERT", 45, false},     {"INS", 45, false},        {"HOME", 36, false},
        {"END", 35, false},        {"PAGEUP", 33, false},     {"PGUP", 33, false},
        {"PAGEDOWN", 34, false},   {"PGDN", 34, false},       {"LEFT", 37, false},
        {"RIGHT", 39, false},      {"UP", 38, false},         {"DOWN", 40, false},
        {"PRTSC", 44, false},      {"PRINTSCREEN", 44, false}, {"PAUSE", 19, false},
        {"NUMLOCK", 144, false},
        // Punctuation keys: the plain character and its names, then the shifted character.
        {"`", 192, false},         {"GRAVE", 192, false},     {"BACKTICK", 192, false},
        {"~", 192, true},          {"-", 189, false},         {"MINUS", 189, false},
        {"_", 189, true},          {"=", 187, false},         {"EQUAL", 187, false},
        {"EQUALS", 187, false},    {"+", 187, true},          {"PLUS", 187, true},
        {"[", 219, false},         {"LBRACKET", 219, false},  {"{", 219, true},
        {"]", 221, false},         {"RBRACKET", 221, false},  {"}", 221, true},
        {"\\", 220, false},        {"BACKSLASH", 220, false}, {"|", 220, true},
        {";", 186, false},         {"SEMICOLON", 186, false}, {":", 186, true},
        {"'", 222, false},         {"APOSTROPHE", 222, false}, {"QUOTE", 222, false},
        {"\"", 222, true},         {",", 188, false},         {"COMMA", 188, false},
        {"<", 188, true},          {".", 190, false},         {"PERIOD", 190, false},
        {">", 190, true},          {"/", 191, false},         {"SLASH", 191, false},
        {"?", 191, true},
        // Shifted digits.
        {"!", '1', true},          {"@", '2', true},          {"#", '3', true},
        {"$", '4', true},          {"%", '5', true},          {"^", '6', true},
        {"&", '7', true},          {"*", '8', true},          {"(", '9', true},
        {")", '0', true},
    };
    KeyTable table;
    table.reserve(std::size(kRows));
    for (const Row& row : kRows) {
        table.emplace(row.name, KeyInfo{row.vk, row.shift});
    }
    return table;
}

const KeyTable& KeyNames() {
    static const KeyTable table = BuildKeyTable();
    return table;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// F1 to F24 written exactly: no sign, no leading zero, nothing after the number.
bool LookupFunctionKey(std::string_view name, std::uint32_t* vk) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') {
        return false;
    }
    const std::string_view digits = name.substr(1);
    if (digits[0] == '0') {
        return false;
    }
    unsigned number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number < 1 || number > 24) {
        return false;
    }
    *vk = 111 + number;
    return true;
}

std::uint32_t ModifierFlag(const std::string& token) {
    if (token == "CTRL" || token == "CONTROL") return kModControl;
    if (token == "ALT") return kModAlt;
    if (token == "SHIFT") return kModShift;
    if (token == "WIN" || token == "WINDOWS") return kModWin;
    return 0;
}

}  // namespace

std::string TrimUpper(std::string text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    std::string result = text.substr(begin, end - begin);
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

bool SplitHotkeyText(const std::string& text, std::vector<std::string>* tokens) {
    if (tokens == nullptr) {
        return false;
    }
    tokens->clear();
    const std::string t = TrimUpper(text);
    if (t.empty()) {
        return false;
    }
    std::size_t pos = 0;
    while (true) {
        const std::size_t e = t.find('+', pos);
        if (e == std::string::npos) {
            std::string rest = TrimUpper(t.substr(pos));
            if (rest.empty()) {
                return false;
            }
            tokens->push_back(std::move(rest));
            break;
        }
        const bool last = e + 1 == t.size();
        std::string piece = TrimUpper(t.substr(pos, e - pos));
        if (!piece.empty()) {
            tokens->push_back(std::move(piece));
        } else if (!last) {
            return false;
        }
        if (last) {
            tokens->push_back("+");
            break;
        }
        pos = e + 1;
    }
    return !tokens->empty();
}

bool LookupKeyName(const std::string& name, KeyInfo* out) {
    if (out == nullptr) {
        return false;
    }
    const KeyTable& table = KeyNames();
    if (auto hit = table.find(name); hit != table.end()) {
        *out = hit->second;
        return true;
    }
    if (name.size() == 1) {
        const char c = name[0];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            *out = KeyInfo{static_cast<std::uint32_t>(c), false};
            return true;
        }
        return false;
    }
    std::uint32_t vk = 0;
    if (LookupFunctionKey(name, &vk)) {
        *out = KeyInfo{vk, false};
        return true;
    }
    return false;
}

bool ParseHotkey(const std::string& text, std::uint32_t* modifiers, std::uint32_t* vk) {
    if (modifiers == nullptr || vk == nullptr) {
        return false;
    }
    *modifiers = kModNoRepeat;
    *vk = 0;
    std::vector<std::string> tokens;
    if (!SplitHotkeyText(text, &tokens)) {
        return false;
    }
    bool keyFound = false;
    for (const std::string& token : tokens) {
        if (const std::uint32_t flag = ModifierFlag(token)) {
            *modifiers |= flag;
            continue;
        }
        KeyInfo key;
        if (keyFound || !LookupKeyName(token, &key)) {
            return false;
        }
        keyFound = true;
        *vk = key.vk;
        if (key.shift) {
            *modifiers |= kModShift;
        }
    }
    return keyFound;
}

}  // namespace quorv
