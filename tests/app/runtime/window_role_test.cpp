#include "app/runtime/window_role.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quorv {
namespace {

TEST(WindowRoleTest, PropertyNumbersReadAsTheirRoleOrNone) {
    struct Case {
        std::intptr_t number;
        WindowRole role;
    };
    const Case cases[] = {
        {0, WindowRole::None},
        {1, WindowRole::Service},
        {7, WindowRole::Pin},
        {16, WindowRole::CropLock},
        {17, WindowRole::Settings},                        // the last role
        {18, WindowRole::None},                            // one past it
        {-1, WindowRole::None},                            // below the first
        {1000, WindowRole::None},                          // another program's number
        {(std::intptr_t{1} << 30) + 7, WindowRole::None},  // its low bits name a role, the number does not
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowRoleFromNumber(c.number), c.role) << c.number;
    }
}

}  // namespace
}  // namespace quorv
