#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/utf_conversion.h"
#include "tests/support/wine_detection_win.h"
#include "utf_conversion_cases.h"

namespace base {
namespace {

std::wstring SystemUtf8ToWide(std::string_view text) {
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), n);
    return out;
}

std::string SystemWideToUtf8(std::wstring_view text) {
    const int size = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

// Wine's converter (8.x) differs from the recommended practice in one place: when a lead byte is followed
// by a continuation byte outside the narrower range that lead allows (E0 80, ED A0, F0 80, F4 90), it takes
// that byte into the ill-formed subsequence, so "\xE0\x80\x80" gives two U+FFFD instead of three.
bool SecondByteOutsideTheLeadsRange(std::string_view what) {
    for (std::string_view name :
         {"overlong three-byte", "overlong four-byte", "encoded surrogate halves", "beyond U+10FFFF"}) {
        if (what == name)
            return true;
    }
    return false;
}

// The converter replaces what the system's converter replaces, unit for unit, both ways.
TEST(UtfConversionWin, AgreesWithTheSystemConverter) {
    for (const auto& c : testing::kUtf8DecodeCases) {
        SCOPED_TRACE(c.what);
        const std::wstring wide = Utf8ToWide(c.utf8);
        if (!quorv::test_support::RunningUnderWine() || !SecondByteOutsideTheLeadsRange(c.what)) {
            EXPECT_EQ(wide, SystemUtf8ToWide(c.utf8));
        }
        EXPECT_EQ(WideToUtf8(wide), SystemWideToUtf8(wide));
    }
    const wchar_t unpaired[] = {L'x', 0xD800, L'y', 0xDC00, 0xDE00, 0xD83D, 0xD83D, 0xDE00, 0xD800};
    const std::wstring_view units(unpaired, std::size(unpaired));
    EXPECT_EQ(WideToUtf8(units), SystemWideToUtf8(units));
}

}  // namespace
}  // namespace base
