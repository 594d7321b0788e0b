#include "capture/screenshot/window_candidates.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

WindowCandidateFacts Ordinary() {
    WindowCandidateFacts facts;
    facts.visible = true;
    facts.className = L"Notepad";
    facts.width = 640;
    facts.height = 480;
    return facts;
}

TEST(WindowCandidatesTest, OrdinaryWindowsAreOffered) {
    EXPECT_TRUE(IsWindowCandidate(Ordinary()));
}

TEST(WindowCandidatesTest, HiddenAndDesktopWindowsAreSkipped) {
    const struct {
        const char* label;
        void (*change)(WindowCandidateFacts&);
    } cases[] = {
        {"invisible", [](WindowCandidateFacts& f) { f.visible = false; }},
        {"minimised", [](WindowCandidateFacts& f) { f.minimized = true; }},
        {"cloaked", [](WindowCandidateFacts& f) { f.cloaked = true; }},
        {"click-through", [](WindowCandidateFacts& f) { f.clickThrough = true; }},
        {"WorkerW", [](WindowCandidateFacts& f) { f.className = L"WorkerW"; }},
        {"Progman", [](WindowCandidateFacts& f) { f.className = L"Progman"; }},
        {"empty", [](WindowCandidateFacts& f) { f.width = 0; }},
    };
    for (const auto& c : cases) {
        WindowCandidateFacts facts = Ordinary();
        c.change(facts);
        EXPECT_FALSE(IsWindowCandidate(facts)) << c.label;
    }
}

TEST(WindowCandidatesTest, OwnWindowsByRole) {
    for (int role = 0; role <= 18; ++role) {
        WindowCandidateFacts facts = Ordinary();
        facts.role = role;
        const bool skipped = (role >= 1 && role <= 3) || (role >= 8 && role <= 14) || role == 16;
        EXPECT_EQ(IsWindowCandidate(facts), !skipped) << "role " << role;
    }
}

}  // namespace
}  // namespace quorv

namespace quorv {
namespace {

TEST(WindowCandidatesTest, SelectionMapsToTheClientOrTheWorkArea) {
    const Utils::ScreenRect selection{-1500, 300, -1300, 450};
    const Utils::ScreenRect workArea{-1920, 40, 0, 1080};
    const auto client = MapRectToOrigin(selection, {-1800, 100}, false, workArea);
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ(client->left, 300);
    EXPECT_EQ(client->top, 200);
    EXPECT_EQ(client->right, 500);
    EXPECT_EQ(client->bottom, 350);
    // A maximised window's client origin lies outside its monitor (its frame hangs over the edges).
    const auto maximized = MapRectToOrigin(selection, {-1928, 32}, true, workArea);
    ASSERT_TRUE(maximized.has_value());
    EXPECT_EQ(maximized->left, 420);
    EXPECT_EQ(maximized->top, 260);
    EXPECT_EQ(maximized->right, 620);
    EXPECT_EQ(maximized->bottom, 410);
    EXPECT_FALSE(MapRectToOrigin({10, 10, 10, 20}, {0, 0}, false, workArea).has_value());
}

}  // namespace
}  // namespace quorv
