#include "actions/native/key_names.h"

#include <unordered_map>

namespace quorv {

namespace {

constexpr std::uint32_t kShift = 16;
constexpr std::uint32_t kFirstFunctionKey = 112;

using KeyTable = std::unordered_map<std::string, std::uint32_t>;

const KeyTable& KeyNameTable() {
    static const KeyTable table = {
        {"CTRL", 17},        {"CONTROL", 17},  {"SHIFT", 16},       {"ALT", 18},      {"MENU", 18},
        {"WIN", 91},         {"WINDOWS", 91},  {"ESCAPE", 27},      {"ESC", 27},      {"DELETE", 46},
        {"DEL", 46},         {"INSERT", 45},   {"INS", 45},         {"HOME", 36},     {"END", 35},
        {"PGUP", 33},        {"PAGEUP", 33},   {"PGDN", 34},        {"PAGEDOWN", 34}, {"BACK", 166},
        {"FORWARD", 167},    {"BACKSPACE", 8}, {"TAB", 9},          {"ENTER", 13},    {"RETURN", 13},
        {"SPACE", 32},       {"UP", 38},       {"DOWN", 40},        {"LEFT", 37},     {"RIGHT", 39},
        {"PRINTSCREEN", 44}, {"PRTSC", 44},    {"VOLUMEMUTE", 173}, {"MUTE", 173},    {"VOLUMEDOWN", 174},
        {"VOLUMEUP", 175},
    };
    return table;
}

// The punctuation keys of the main block, named by what they type on a US layout.
const KeyTable& PunctuationKeyTable() {
    static const KeyTable table = {
        {"`", 192}, {"-", 189}, {"=", 187}, {"[", 219}, {"]", 221}, {"\\", 220},
        {";", 186}, {"'", 222}, {",", 188}, {".", 190}, {"/", 191},
    };
    return table;
}

// Symbols typed with Shift, named by the symbol; "+" also as PLUS, since "+" separates names.
const KeyTable& ShiftedKeyTable() {
    static const KeyTable table = {
        {"~", 192}, {"!", 49},  {"@", 50},   {"#", 51},  {"$", 52},  {"%", 53},     {"^", 54},  {"&", 55},
        {"*", 56},  {"(", 57},  {")", 48},   {"_", 189}, {"+", 187}, {"PLUS", 187}, {"{", 219}, {"}", 221},
        {"|", 220}, {":", 186}, {"\"", 222}, {"<", 188}, {">", 190}, {"?", 191},
    };
    return table;
}

bool IsLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool Lookup(const KeyTable& table, const std::string& name, std::uint32_t& key) {
    const auto found = table.find(name);
    if (found == table.end()) {
        return false;
    }
    key = found->second;
    return true;
}

}  // namespace

bool ParseKeyName(std::string_view name, std::vector<std::uint32_t>& keys) {
    std::string upper(name);
    for (char& c : upper) {
        c = UpperAscii(c);
    }
    std::uint32_t key = 0;
    if (Lookup(KeyNameTable(), upper, key) || Lookup(PunctuationKeyTable(), upper, key)) {
        keys.push_back(key);
        return true;
    }
    if (Lookup(ShiftedKeyTable(), upper, key)) {
        keys.push_back(kShift);
        keys.push_back(key);
        return true;
    }
    // A single letter or digit is its own key; control bytes, blanks and other bytes are not keys.
    if (upper.size() == 1 && IsLetterOrDigit(upper[0])) {
        keys.push_back(static_cast<unsigned char>(upper[0]));
        return true;
    }
    // F1 to F24 as in hotkey texts: the whole name, no leading zero, nothing after the number.
    if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == 'F' && upper[1] != '0') {
        int number = 0;
        for (std::size_t i = 1; i < upper.size(); ++i) {
            if (upper[i] < '0' || upper[i] > '9') {
                return false;
            }
            number = number * 10 + (upper[i] - '0');
        }
        if (number < 1 || number > 24) {
            return false;
        }
        keys.push_back(kFirstFunctionKey + static_cast<std::uint32_t>(number) - 1);
        return true;
    }
    return false;
}

std::string NormalizeKeyText(std::string_view text) {
    std::string normalized;
    normalized.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            continue;
        }
        normalized.push_back(UpperAscii(c));
    }
    return normalized;
}

}  // namespace quorv
