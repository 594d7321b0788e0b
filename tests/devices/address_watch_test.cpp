// The comparison of address readings and the clock of a stable routable address.
#include "devices/address_watch.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

std::uint32_t Ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    std::uint32_t value = 0;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&value);
    bytes[0] = a;
    bytes[1] = b;
    bytes[2] = c;
    bytes[3] = d;
    return value;
}

TEST(AddressWatch, RoutableAddresses) {
    EXPECT_TRUE(IsRoutableAddress(Ipv4(192, 168, 1, 20)));
    EXPECT_TRUE(IsRoutableAddress(Ipv4(10, 0, 0, 7)));
    EXPECT_TRUE(IsRoutableAddress(Ipv4(169, 253, 255, 255)));
    EXPECT_TRUE(IsRoutableAddress(Ipv4(169, 255, 0, 1)));
    EXPECT_FALSE(IsRoutableAddress(Ipv4(169, 254, 0, 1)));
    EXPECT_FALSE(IsRoutableAddress(Ipv4(169, 254, 255, 254)));
    EXPECT_FALSE(IsRoutableAddress(0));
}

TEST(AddressWatch, ComparesReadingsInTheirOrder) {
    const std::uint32_t a = Ipv4(192, 168, 1, 20), b = Ipv4(10, 0, 0, 7), c = Ipv4(169, 254, 3, 3);
    struct Case {
        std::vector<std::uint32_t> before, after, added, removed;
    };
    const Case cases[] = {
        {{}, {}, {}, {}},         {{a}, {a}, {}, {}},     {{a, b}, {b, a}, {}, {}},      {{}, {a, c}, {a, c}, {}},
        {{a, c}, {}, {}, {a, c}}, {{c}, {a, c}, {a}, {}}, {{a, b}, {b, c, c}, {c}, {a}},
    };
    for (const Case& entry : cases) {
        const AddressChange change = CompareAddresses(entry.before, entry.after);
        EXPECT_EQ(change.added, entry.added);
        EXPECT_EQ(change.removed, entry.removed);
        EXPECT_EQ(change.Any(), !entry.added.empty() || !entry.removed.empty());
    }
}

TEST(AddressWatch, TheClockRunsFromTheLastChangeOfTheRoutableAddresses) {
    using std::chrono::seconds;
    const RoutableAddressClock::TimePoint start{seconds(1000)};
    const std::uint32_t home = Ipv4(192, 168, 1, 20), office = Ipv4(10, 0, 0, 7), linkLocal = Ipv4(169, 254, 3, 3);
    RoutableAddressClock clock;
    EXPECT_FALSE(clock.StableSince());
    clock.Observe({linkLocal}, start);
    EXPECT_FALSE(clock.StableSince()) << "a link-local address reaches nobody";
    clock.Observe({home, linkLocal}, start + seconds(5));
    EXPECT_EQ(clock.StableSince(), start + seconds(5));
    clock.Observe({linkLocal, home}, start + seconds(9));
    EXPECT_EQ(clock.StableSince(), start + seconds(5)) << "the same addresses in another order";
    clock.Observe({home}, start + seconds(12));
    EXPECT_EQ(clock.StableSince(), start + seconds(5)) << "a link-local address going changes nothing";
    clock.Observe({home, office}, start + seconds(20));
    EXPECT_EQ(clock.StableSince(), start + seconds(20)) << "a VPN or a dock adds one";
    clock.Observe({}, start + seconds(30));
    EXPECT_FALSE(clock.StableSince()) << "asleep or disconnected";
    clock.Observe({office}, start + seconds(40));
    EXPECT_EQ(clock.StableSince(), start + seconds(40));
}

}  // namespace
}  // namespace quorv
