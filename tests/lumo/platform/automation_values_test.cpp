#include "lumo/platform/automation_values.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(AutomationValues, ControlTypesFollowTheRole) {
    const std::pair<int, int> cases[] = {
        {kSemanticGroup, 50026},
        {kSemanticButton, 50000},
        {kSemanticText, 50020},
        {kSemanticEdit, 50004},
        {kSemanticCheckBox, 50002},
        {kSemanticSwitch, 50002},
        {kSemanticImage, 50006},
        {kSemanticDialog, 50032},
        {kSemanticContainer, 50026},
        {kSemanticSeparator, 50038},
        {kSemanticTreeItem, 50024},
        {33, 50026},
        {-1, 50026},
    };
    for (const auto& [role, type] : cases)
        EXPECT_EQ(automationControlType(role), type) << role;
}

TEST(AutomationValues, APlainContainerIsNeitherControlNorContent) {
    Semantics plain;
    EXPECT_FALSE(isAutomationControlElement(plain));
    EXPECT_FALSE(isAutomationContentElement(plain));
    Semantics separator;
    separator.role = kSemanticSeparator;
    EXPECT_TRUE(isAutomationControlElement(separator));
    EXPECT_FALSE(isAutomationContentElement(separator));
    Semantics labelled;
    labelled.label = "Name";
    EXPECT_TRUE(isAutomationContentElement(labelled));
    Semantics textOnly;
    textOnly.hasText = true;
    EXPECT_TRUE(isAutomationControlElement(textOnly));
}

TEST(AutomationValues, RuntimeIdsAndScreenRectangles) {
    EXPECT_EQ(automationRuntimeId(5), (std::array<int32_t, 3>{3, 0, 5}));
    EXPECT_EQ(automationRuntimeId(0x1'0000'0002ull), (std::array<int32_t, 3>{3, 1, 2}));
    EXPECT_EQ(automationRuntimeId(0xFFFF'FFFF'FFFF'FFFFull), (std::array<int32_t, 3>{3, -1, -1}));
    EXPECT_EQ(automationScreenRect({10, 20, 110, 60}, 1.5f, {100, 200}), (ScreenRect{115, 230, 150, 60}));
    EXPECT_EQ(automationScreenRect({0, 0, 10, 10}, 1.0f, {0, 0}), (ScreenRect{0, 0, 10, 10}));
}

TEST(AutomationValues, ToggleStatesAndRangeArguments) {
    for (const char* on : {"checked", "on", "true"})
        EXPECT_TRUE(isToggledOnValue(on)) << on;
    for (const char* off : {"unchecked", "off", "", "On", "1"})
        EXPECT_FALSE(isToggledOnValue(off)) << off;
    EXPECT_EQ(rangeValueArgument(0.1), "0.10000000000000001");
    EXPECT_EQ(rangeValueArgument(5), "5");
    EXPECT_EQ(rangeValueArgument(-2.5), "-2.5");
    EXPECT_EQ(rangeValueArgument(1e20), "1e+20");
}

}  // namespace
}  // namespace lumo
