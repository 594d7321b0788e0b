#include "app/util/utils_files.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quorv::Utils {
namespace {

struct SanitizeCase {
    std::wstring input;
    std::wstring expected;
};

TEST(UtilsSanitizeFileName, ReplacesForbiddenAndControlCharactersAndStripsBlanksAndDots) {
    const SanitizeCase cases[] = {
        {L"  .report? notes.  ", L"report_ notes"},
        {L"...", L""},
        {L"", L""},
        {L"a<b>c:d\"e/f\\g|h?i*j", L"a_b_c_d_e_f_g_h_i_j"},
        {std::wstring(L"tab\there\nnl\x1f") + L'\0' + L"x", L"tab_here_nl__x"},
        {L". .name. .", L"name"},
        {L"keeps \x00e9\x4e2d and #%&", L"keeps \x00e9\x4e2d and #%&"},
        {L"\x7f del stays", L"\x7f del stays"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SanitizeFileName(c.input), c.expected);
    }
}

TEST(UtilsSanitizeFileName, CutsLongNamesAndStripsWhatTheCutLeavesAtTheEnd) {
    EXPECT_EQ(SanitizeFileName(std::wstring(200, L'x')), std::wstring(120, L'x'));
    // The cut falls just after blanks and dots: they are removed again.
    std::wstring title = std::wstring(117, L'y') + L". .zzzz";
    EXPECT_EQ(SanitizeFileName(title), std::wstring(117, L'y'));
}

TEST(UtilsAppendTimeSuffix, AddsTheSixFieldsInOrderAndNamesAnEmptyBase) {
    LocalTimeFields time{2026, 3, 7, 9, 5, 2};
    EXPECT_EQ(AppendTimeSuffix(L"Editor", time), L"Editor_20260307_090502");
    EXPECT_EQ(AppendTimeSuffix(L"", time), kEmptyBaseName);
    // Out-of-range fields never overflow the suffix's buffer.
    LocalTimeFields wild{-2147483647 - 1, -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647, 2147483647};
    std::wstring named = AppendTimeSuffix(L"x", wild);
    EXPECT_EQ(named.substr(0, 1), L"x");
    EXPECT_LE(named.size(), 1u + 31u);
}

TEST(UtilsChooseCaptureBaseName, FallsBackFromTitleToFallbackToDefaultWord) {
    EXPECT_EQ(ChooseCaptureBaseName(L"Title", L"Fallback"), L"Title");
    EXPECT_EQ(ChooseCaptureBaseName(L"", L" fall:back "), L"fall_back");
    EXPECT_EQ(ChooseCaptureBaseName(L"", L".."), kDefaultCaptureName);
    EXPECT_EQ(ChooseCaptureBaseName(L"", L""), kDefaultCaptureName);
}

struct SplitCase {
    std::string text;
    std::string separator;
    std::vector<std::string> parts;
};

TEST(UtilsSplitString, KeepsEmptyPartsAndTheRest) {
    const SplitCase cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"", ",", {""}},
        {"plain", ",", {"plain"}},
        {",a,", ",", {"", "a", ""}},
        {"a::b:c", "::", {"a", "b:c"}},
        {"x--y---z", "--", {"x", "y", "-z"}},
        {"\xe4\xb8\xad|\xe6\x96\x87", "|", {"\xe4\xb8\xad", "\xe6\x96\x87"}},
        {"whole", "", {"whole"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitString(c.text, c.separator), c.parts) << c.text << " / " << c.separator;
    }
}

TEST(UtilsParseJsonText, ParsesOneDocumentAndRejectsEverythingElse) {
    auto object = ParseJsonText(L"{\"name\": \"\x00e9t\x00e9\", \"n\": [1, 2]}");
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ((*object)["name"], "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ((*object)["n"][1], 2);
    EXPECT_EQ(ParseJsonText(L" 42 "), nlohmann::json(42));

    const std::wstring rejected[] = {L"{", L"1 2", L"", L"{\"a\":1} x", L"[1,]", L"nul"};
    for (const auto& text : rejected) {
        EXPECT_FALSE(ParseJsonText(text).has_value());
    }
}

}  // namespace
}  // namespace quorv::Utils
