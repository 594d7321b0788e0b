#include "shell/config_problem_tip.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(ConfigProblemTipTest, NamesTheFileTheReasonAndWhereItWasKept) {
    struct Row {
        ConfigLoadProblem problem;
        std::string tip;
    } rows[] = {
        {{"C:\\d\\config.json", "is not valid JSON at line 3, column 1", "C:\\d\\config.json.broken-20261215-020000"},
         "C:\\d\\config.json could not be read: it is not valid JSON at line 3, column 1. The settings are back to "
         "their defaults; your file was kept as C:\\d\\config.json.broken-20261215-020000."},
        {{"C:\\d\\config.json", "cannot be opened or read", ""},
         "C:\\d\\config.json could not be read: it cannot be opened or read. The settings are back to their "
         "defaults."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ConfigProblemTip(row.problem, kConfigUnreadableKeptText, kConfigUnreadableText), row.tip);
    }
    // A translation's own order of words is kept.
    EXPECT_EQ(
        ConfigProblemTip(rows[0].problem, "[{}] [{}] [{}]", "-"),
        "[C:\\d\\config.json] [is not valid JSON at line 3, column 1] [C:\\d\\config.json.broken-20261215-020000]");
}

}  // namespace
}  // namespace quorv
