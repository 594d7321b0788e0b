#include "app/util/utils_files_win.h"

#include <gtest/gtest.h>

#include <regex>

#include "utils_test_window_win.h"

namespace quorv::Utils {
namespace {

using testing::TestWindow;

TEST(UtilsWindowTitleWin, GivesTheTitleSanitisedAndNothingForBadWindows) {
    TestWindow titled(L"QuorvUtilsTest", L"  Report: Q3?  ", RECT{0, 0, 10, 10});
    EXPECT_EQ(GetWindowTitle(titled.handle()), L"Report_ Q3_");
    TestWindow untitled(L"QuorvUtilsTest", L"", RECT{0, 0, 10, 10});
    EXPECT_EQ(GetWindowTitle(untitled.handle()), L"");
    EXPECT_EQ(GetWindowTitle(nullptr), L"");
    TestWindow longTitle(L"QuorvUtilsTest", std::wstring(200, L'w'), RECT{0, 0, 10, 10});
    EXPECT_EQ(GetWindowTitle(longTitle.handle()), std::wstring(120, L'w'));
}

TEST(UtilsCaptureFileNameWin, UsesTitleThenFallbackThenTheDefaultWordWithTheLocalTime) {
    TestWindow titled(L"QuorvUtilsTest", L"Editor", RECT{0, 0, 10, 10});
    TestWindow untitled(L"QuorvUtilsTest", L"", RECT{0, 0, 10, 10});
    const std::wstring suffix = L"_\\d{8}_\\d{6}";
    EXPECT_TRUE(std::regex_match(MakeCaptureFileName(titled.handle(), L"Region"), std::wregex(L"Editor" + suffix)));
    EXPECT_TRUE(std::regex_match(MakeCaptureFileName(untitled.handle(), L"Region"), std::wregex(L"Region" + suffix)));
    EXPECT_TRUE(std::regex_match(MakeCaptureFileName(untitled.handle(), L""),
                                 std::wregex(std::wstring(kDefaultCaptureName) + suffix)));
    EXPECT_EQ(AppendLocalTime(L""), kEmptyBaseName);
}

TEST(UtilsFoldersWin, ExecutableDirectoryHoldsThisProgramAndPicturesIsAPath) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::filesystem::path exe(path);
    EXPECT_TRUE(std::filesystem::exists(GetExecutableDirectory() / exe.filename()));
    EXPECT_FALSE(GetPicturesFolder().empty());
}

}  // namespace
}  // namespace quorv::Utils
