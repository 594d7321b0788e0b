#include "devices/peer_text.h"

#include <cstdint>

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
        {"zero-width space",
         "Off\xE2\x80\x8B"
         "ice-PC",
         "Office-PC"},
        {"zero-width joiner and word joiner",
         "a\xE2\x80\x8D"
         "b\xE2\x81\xA0"
         "c",
         "abc"},
        {"byte order mark and soft hyphen",
         "\xEF\xBB\xBF"
         "Desk\xC2\xAD"
         "top",
         "Desktop"},
        {"tag characters", "PC\xF3\xA0\x80\x81\xF3\xA0\x81\x81\xF3\xA0\x81\xBF", "PC"},
        {"interlinear annotation characters",
         "\xEF\xBF\xB9"
         "a\xEF\xBF\xBA"
         "b\xEF\xBF\xBB",
         "ab"},
        {"variation selector and Hangul filler",
         "x\xEF\xB8\x8F"
         "y\xE3\x85\xA4",
         "xy"},
        {"Arabic number sign",
         "\xD8\x80"
         "1",
         "1"},
        {"visible neighbours of invisible ranges kept", "\xE2\x80\x8A\xE2\x80\x90\xEF\xBF\xBC",
         "\xE2\x80\x8A\xE2\x80\x90\xEF\xBF\xBC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanPeerText(c.text, kMaxPeerNameBytes), c.cleaned) << c.name;
}

TEST(PeerTextTest, InvisibleCodePointsAreThoseThatShowNothing) {
    const struct {
        char32_t c;
        bool invisible;
    } cases[] = {
        {U'a', false},    {0x00AD, true},  {0x00AE, false},  {0x200A, false},   {0x200B, true},  {0x200D, true},
        {0x2010, false},  {0x2060, true},  {0x206F, true},   {0x2070, false},   {0xFEFF, true},  {0xFFEF, false},
        {0xFFF9, true},   {0xFFFB, true},  {0xFFFC, false},  {0xE0001, true},   {0xE007F, true}, {0xE0100, true},
        {0x1F600, false}, {0x1D173, true}, {0x1D17B, false}, {0x10FFFF, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInvisibleCodePoint(c.c), c.invisible) << std::hex << static_cast<std::uint32_t>(c.c);
}

TEST(PeerTextTest, ALoggedPeerTextIsOneLineThatShowsWhatWasSent) {
    const struct {
        const char* name;
        std::string text;
        std::string logged;
    } cases[] = {
        {"plain", "Office-PC", "Office-PC"},
        {"accents kept", "Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"line feed", "a\n[Devices] pairing accepted", "a\\u{000A}[Devices] pairing accepted"},
        {"escape sequence", "\x1B[31mred", "\\u{001B}[31mred"},
        {"right-to-left override",
         "a\xE2\x80\xAE"
         "b",
         "a\\u{202E}b"},
        {"zero-width space",
         "a\xE2\x80\x8B"
         "b",
         "a\\u{200B}b"},
        {"a backslash is doubled", "a\\u{0041}", "a\\\\u{0041}"},
        {"ill-formed bytes", "a\xFF\xC3", "a\\xFF\\xC3"},
        {"encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"long", std::string(1000, 'x'), std::string(kMaxLoggedPeerTextBytes, 'x') + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogSafePeerText(c.text), c.logged) << c.name;
}

}  // namespace
}  // namespace quorv
