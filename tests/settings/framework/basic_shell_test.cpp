#include "settings/framework/basic_shell.h"

#include <gtest/gtest.h>

namespace quorv::settings {
namespace {

TEST(StepNumber, MovesWithinTheRangeAndStartsAtItsLowEnd) {
    Draft draft;
    draft.config = {{"gesture", {{"width", 4}}}};
    EXPECT_EQ(StepNumber(draft, "/gesture/width", 1, 1, 5), 5);
    EXPECT_EQ(StepNumber(draft, "/gesture/width", 1, 1, 5), 5) << "the high end holds";
    EXPECT_EQ(draft.config["gesture"]["width"], 5);
    draft.config["gesture"]["width"] = 1;
    EXPECT_EQ(StepNumber(draft, "/gesture/width", -1, 1, 5), 1) << "the low end holds";
    draft.config["gesture"]["width"] = "wide";
    EXPECT_EQ(StepNumber(draft, "/gesture/width", 1, 1, 5), 2) << "a value that is no number counts as the low end";
    Draft empty;
    EXPECT_EQ(StepNumber(empty, "/gesture/width", -1, 1, 5), 1);
    EXPECT_EQ(empty.config["gesture"]["width"], 1);
}

}  // namespace
}  // namespace quorv::settings
