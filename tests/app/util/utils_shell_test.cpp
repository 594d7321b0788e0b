#include "app/util/utils_shell.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorv::Utils {
namespace {

TEST(UtilsAutostartCommand, QuotesThePath) {
    EXPECT_EQ(MakeAutostartCommand(L"C:\\Program Files\\Quorv\\quorv.exe"), L"\"C:\\Program Files\\Quorv\\quorv.exe\"");
}

TEST(UtilsSameExecutablePath, IgnoresCaseAndRedundantPartsButNotOtherFiles) {
    const std::wstring here = std::filesystem::current_path().wstring();
    const std::wstring sep(1, std::filesystem::path::preferred_separator);
    const std::wstring exe = here + sep + L"Tool.exe";
    struct Case {
        std::wstring other;
        bool same;
    };
    const Case cases[] = {
        {exe, true},
        {here + sep + L"TOOL.EXE", true},
        {here + sep + L"." + sep + L"sub" + sep + L".." + sep + L"tool.exe", true},
        {here + sep + L"other.exe", false},
        {here + sep + L"Tool.exe.bak", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameExecutablePath(exe, c.other), c.same);
    }
    EXPECT_EQ(NormalizeExecutablePath(L""), L"");
}

}  // namespace
}  // namespace quorv::Utils
