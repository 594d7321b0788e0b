#include "devices/firewall_hint.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(FirewallHint, ShowsOnlyAfterAMinuteOfSilenceFromEveryOtherDevice) {
    using std::chrono::seconds;
    struct Case {
        const char* name;
        InboundEvidence evidence;
        bool show;
    };
    const Case cases[] = {
        {"sharing off", {false, seconds(600), false}, false},
        {"just started", {true, seconds(0), false}, false},
        {"not yet a minute", {true, seconds(59), false}, false},
        {"a minute without a word", {true, seconds(60), false}, true},
        {"long without a word", {true, seconds(3600), false}, true},
        {"another device was heard", {true, seconds(3600), true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShouldShowFirewallHint(c.evidence), c.show);
    }
}

}  // namespace
}  // namespace quorv
