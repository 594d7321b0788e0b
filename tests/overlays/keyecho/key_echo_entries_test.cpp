#include <gtest/gtest.h>

#include <string>

#include "overlays/keyecho/key_echo_entries.h"

namespace quorv {
namespace {

KeyEchoEvent Key(const std::string& label) {
    return {KeyEchoEvent::kKey, label, 0, 0, 0};
}

KeyEchoEvent Pointer(int kind, const std::string& tag = "left") {
    return {kind, tag, 0.5f, 0.5f, 0};
}

constexpr int kD = 3000;
constexpr std::uint64_t kT0 = 1'000'000'000'000ull;  // far beyond float precision

TEST(KeyEchoEntries, TypedLettersBuildOneWordWhileTheGroupLives) {
    KeyEchoEntries entries;
    std::uint64_t t = kT0;
    for (const char* letter : {"h", "e", "l", "l", "o"}) {
        entries.Add(Key(letter), t, kD);
        t += 1500;  // the last letter comes 6000 ms after the first, inside the group's 6450 ms
    }
    ASSERT_EQ(entries.groups.size(), 1u);
    EXPECT_EQ(entries.groups[0].labels, std::vector<std::string>{"hello"});
    entries.Add(Key("x"), kT0 + 6450, kD);
    ASSERT_EQ(entries.groups.size(), 1u) << "the first group has ended";
    EXPECT_EQ(entries.groups[0].labels, std::vector<std::string>{"x"});

    KeyEchoEntries quick;
    for (const char* letter : {"h", "e", "l", "l", "o"})
        quick.Add(Key(letter), kT0 + 10, kD);
    ASSERT_EQ(quick.groups.size(), 1u);
    EXPECT_EQ(quick.groups[0].labels, std::vector<std::string>{"hello"});
    EXPECT_TRUE(quick.groups[0].typing);
    EXPECT_EQ(quick.groups[0].end, kT0 + 10 + 6450u);
}

TEST(KeyEchoEntries, WordsStopAt25CodePoints) {
    KeyEchoEntries entries;
    for (int i = 0; i < 25; ++i)
        entries.Add(Key("\xC3\xA9"), kT0 + i, kD);  // é: two bytes, one code point
    ASSERT_EQ(entries.groups.back().labels.size(), 1u);
    entries.Add(Key("x"), kT0 + 30, kD);
    ASSERT_EQ(entries.groups.size(), 1u);
    EXPECT_EQ(entries.groups[0].labels.size(), 2u) << "the 26th character starts a new label";
    EXPECT_EQ(entries.groups[0].labels[1], "x");
}

TEST(KeyEchoEntries, GroupsStartAfterThePauseOnNamedKeysAndAtTheNinthLabel) {
    struct Case {
        const char* second;
        std::uint64_t gap;
        std::size_t groups;
    };
    const Case cases[] = {
        {"Ctrl + C", 2400, 1}, {"Ctrl + C", 2401, 2}, {"Enter", 1, 2}, {"Tab", 1, 2}, {"Escape", 1, 2}, {"F5", 1, 1},
    };
    for (const Case& c : cases) {
        KeyEchoEntries entries;
        entries.Add(Key("Ctrl + S"), kT0, kD);
        entries.Add(Key(c.second), kT0 + c.gap, kD);
        EXPECT_EQ(entries.groups.size(), c.groups) << c.second << " after " << c.gap;
    }
    KeyEchoEntries full;
    for (int i = 0; i < 9; ++i)
        full.Add(Key("F" + std::to_string(i + 1)), kT0 + i, kD);
    ASSERT_EQ(full.groups.size(), 2u);
    EXPECT_EQ(full.groups[0].labels.size(), 8u);
    EXPECT_EQ(full.groups[1].labels, std::vector<std::string>{"F9"});
}

TEST(KeyEchoEntries, OldestGroupAndPointerAreDropped) {
    KeyEchoEntries entries;
    for (int i = 0; i < 9; ++i)
        entries.Add(Key("Enter"), kT0 + i, kD);
    ASSERT_EQ(entries.groups.size(), 8u);
    EXPECT_EQ(entries.groups.front().start, kT0 + 1);
    for (int i = 0; i < 91; ++i)
        entries.Add(Pointer(i % 2 ? KeyEchoEvent::kMove : KeyEchoEvent::kClick), kT0 + 10 + i, kD);
    ASSERT_EQ(entries.pointers.size(), 90u);
    EXPECT_EQ(entries.pointers.front().start, kT0 + 11);
}

TEST(KeyEchoEntries, LifetimesFollowTheDisplayDuration) {
    struct Case {
        KeyEchoEvent event;
        int d;
        std::uint64_t life;
    };
    const Case cases[] = {
        {Key("A"), 3000, 6450},
        {Pointer(KeyEchoEvent::kClick), 3000, 960},
        {Pointer(KeyEchoEvent::kMove), 3000, 760},
        {{KeyEchoEvent::kInputMethod, "", 0.1f, 0.1f, 1}, 3000, 1800},
        {{KeyEchoEvent::kInputMethod, "", 0.1f, 0.1f, 0}, 1000, 1200},
    };
    for (const Case& c : cases) {
        KeyEchoEntries entries;
        entries.Add(c.event, kT0, c.d);
        ASSERT_FALSE(entries.Empty());
        entries.Expire(kT0 + c.life - 1);
        EXPECT_FALSE(entries.Empty()) << c.event.kind << " " << c.life;
        entries.Expire(kT0 + c.life);
        EXPECT_TRUE(entries.Empty()) << c.event.kind << " " << c.life;
    }
    KeyEchoEntries none;
    none.Add({KeyEchoEvent::kNone, "x", 0, 0, 0}, kT0, kD);
    none.Add({9, "x", 0, 0, 0}, kT0, kD);
    EXPECT_TRUE(none.Empty());
}

TEST(KeyEchoEntries, ANewBadgeReplacesTheOld) {
    KeyEchoEntries entries;
    entries.Add({KeyEchoEvent::kInputMethod, "", 0.1f, 0.1f, 1}, kT0, kD);
    entries.Add({KeyEchoEvent::kInputMethod, "", 0.2f, 0.1f, 0}, kT0 + 100, kD);
    ASSERT_TRUE(entries.inputMethod.has_value());
    EXPECT_EQ(entries.inputMethod->event.native, 0);
    EXPECT_EQ(entries.inputMethod->end, kT0 + 100 + 1800);
}

}  // namespace
}  // namespace quorv
