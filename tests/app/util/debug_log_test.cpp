#include "app/util/debug_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/util/debug_log_test_api.h"
#include "app/util/text_conversion.h"

namespace quorv {
namespace {

std::vector<std::wstring> g_pieces;
std::vector<std::string> g_hooked;

void Capture(const wchar_t* text) { g_pieces.emplace_back(text); }
void Hook(std::string_view text) { g_hooked.emplace_back(text); }
void ThrowingHook(std::string_view) { throw std::runtime_error("hook"); }

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pieces.clear();
        g_hooked.clear();
        previous_ = detail::SetDebugOutputForTesting(&Capture);
    }
    void TearDown() override {
        detail::SetDebugOutputForTesting(previous_);
        LogHook = nullptr;
    }
    static std::string Joined() {
        std::wstring all;
        for (const auto& p : g_pieces) all += p;
        return WideToUtf8(all);
    }
    static std::string Line(std::string_view text) {
        return std::string(kLogLineTag) + std::string(text) + std::string(kLogLineEnding);
    }
    detail::DebugOutputFn previous_ = nullptr;
};

TEST_F(DebugLogTest, CutsOnlyLongMessagesWithTheMarker) {
    const std::string marked = std::string(kLogCutMarker) + std::string(300 - kLogCutMarker.size(), 'x');
    LogHook = &Hook;
    Log(marked);
    ASSERT_EQ(g_hooked.size(), 1u);
    EXPECT_EQ(g_hooked[0], marked);  // the hook sees all 300 bytes
    EXPECT_EQ(Joined(), Line(marked.substr(0, 256) + std::string(kLogContinuationMark)));

    g_pieces.clear();
    const std::string unmarked(300, 'y');
    Log(unmarked);
    EXPECT_EQ(Joined(), Line(unmarked));

    g_pieces.clear();
    const std::string exact = std::string(kLogCutMarker) + std::string(256 - kLogCutMarker.size(), 'z');
    Log(exact);
    EXPECT_EQ(Joined(), Line(exact));
}

TEST_F(DebugLogTest, SplitsIntoPiecesOf4090CodeUnits) {
    const std::size_t overhead = kLogLineTag.size() + kLogLineEnding.size();
    struct Case {
        std::size_t lineLength;
        std::vector<std::size_t> pieces;
    } cases[] = {{4090, {4090}}, {4091, {4090, 1}}, {8180, {4090, 4090}}, {8181, {4090, 4090, 1}}};
    for (const auto& c : cases) {
        g_pieces.clear();
        Log(std::string(c.lineLength - overhead, 'a'));
        std::vector<std::size_t> sizes;
        for (const auto& p : g_pieces) sizes.push_back(p.size());
        EXPECT_EQ(sizes, c.pieces) << c.lineLength;
    }
}

TEST_F(DebugLogTest, ThrowingHookDoesNotCostTheLine) {
    LogHook = &ThrowingHook;
    Log("still written");
    EXPECT_EQ(Joined(), Line("still written"));
}

TEST_F(DebugLogTest, FormatsAndSurvivesBadFormatStrings) {
    LogFormat("{} of {} at {}", std::string("a"), 3u, 18446744073709551615ull);
    EXPECT_EQ(Joined(), Line("a of 3 at 18446744073709551615"));
    g_pieces.clear();
    LogHook = &Hook;
    LogFormat("{} and {}", std::string("only one"));
    ASSERT_EQ(g_pieces.size(), 1u);
    EXPECT_EQ(Joined().find("only one"), std::string::npos);  // the diagnostic line replaces it
    EXPECT_TRUE(g_hooked.empty());                            // and does not pass the hook
}

}  // namespace
}  // namespace quorv
