#include "devices/peer_text.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(PeerTextTest, ControlAndReorderingCharactersGoAndTheTextIsCutOnACodePoint) {
    const std::string a62(62, 'a');
    const struct {
        const char* name;
        std::string text;
        std::string cleaned;
    } cases[] = {
        {"plain", "Laptop", "Laptop"},
        {"empty", "", ""},
        {"C0 controls, line feed and DEL",
         "a\x01"
         "b\nc\x7f"
         "d\te",
         "abcde"},
        {"C1 control",
         "a\xC2\x85"
         "b",
         "ab"},
        {"right-to-left override", "evil\xE2\x80\xAEgpj.exe", "evilgpj.exe"},
        {"isolates and marks", "\xE2\x81\xA6x\xE2\x81\xA9\xE2\x80\x8Fy\xD8\x9C", "xy"},
        {"line separator",
         "a\xE2\x80\xA8"
         "b",
         "ab"},
        {"accents and emoji kept", "Caf\xC3\xA9 \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"ill-formed byte",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"cut at the limit", std::string(70, 'a'), std::string(63, 'a')},
        {"two-byte character across the limit", a62 + "\xC3\xA9", a62},
        {"four-byte character across the limit", std::string(60, 'a') + "\xF0\x9F\x98\x80", std::string(60, 'a')},
        {"dropped characters do not count", std::string(10, '\x01') + std::string(63, 'b'), std::string(63, 'b')},
        {"a mebibyte", std::string(1 << 20, 'n'), std::string(63, 'n')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanPeerText(c.text, kMaxPeerNameBytes), c.cleaned) << c.name;
}

}  // namespace
}  // namespace quorv
