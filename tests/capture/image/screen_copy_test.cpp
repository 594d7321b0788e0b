#include "capture/image/screen_copy.h"

#include <gtest/gtest.h>

namespace quorv::Utils {
namespace {

TEST(ScreenCopy, OnlyACaptureThatWantsLayeredWindowsCopiesThem) {
    struct Case {
        LayeredWindows layered;
        bool copiesLayered;
    };
    for (const Case c : {Case{LayeredWindows::Include, true}, Case{LayeredWindows::Exclude, false}}) {
        const std::uint32_t operation = ScreenCopyOperation(c.layered);
        EXPECT_EQ((operation & kScreenCopyLayered) != 0, c.copiesLayered);
        EXPECT_EQ(operation & ~kScreenCopyLayered, kScreenCopySource) << "always a plain source copy";
    }
}

}  // namespace
}  // namespace quorv::Utils
