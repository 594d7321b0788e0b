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
