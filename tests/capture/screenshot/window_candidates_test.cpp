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
        facts.role = static_cast<WindowRole>(role);
        // Services, menus, overlays and the floating windows (the QR code window, pins), which the capture
        // leaves out.
        const bool skipped = (role >= 1 && role <= 3) || (role >= 6 && role <= 14) || role == 16;
        EXPECT_EQ(IsWindowCandidate(facts), !skipped) << "role " << role;
    }
}

TEST(WindowCandidatesTest, TheTargetIsTheTopmostRectangleUnderTheSelectionsCentre) {
    // z-order, top first: a small window over a larger one, an empty one, one on a monitor to the left.
    const std::vector<ScreenRect> rects{
        {100, 100, 300, 200}, {0, 0, 800, 600}, {400, 400, 400, 500}, {-1920, 0, 0, 1080}};
    struct Row {
        ScreenRect selection;
        std::optional<std::size_t> target;
    } rows[] = {
        {{150, 120, 250, 180}, 0},  // centre 200,150 in the top window
        {{0, 150, 100, 250}, 1},    // the selection reaches into the top window; its centre does not
        {{250, 150, 350, 250}, 1},  // centre 300,200 lies on the top window's excluded corner
        {{288, 188, 310, 210}, 0},  // centre 299,199 is its last pixel
        {{350, 420, 450, 480}, 1},  // the empty window holds nothing
        {{-500, 10, -300, 30}, 3},  // a negative centre
        {{900, 700, 1000, 800}, std::nullopt},
        {{-1, -1, 0, 0}, 1},  // centre 0,0 (integer halves towards zero)
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FindRectUnderCentre(rects, row.selection), row.target)
            << row.selection.left << "," << row.selection.top << " " << row.selection.right << ","
            << row.selection.bottom;
    }
    EXPECT_EQ(FindRectUnderCentre({}, {0, 0, 10, 10}), std::nullopt);
}

}  // namespace
}  // namespace quorv

namespace quorv {
namespace {

TEST(WindowCandidatesTest, SelectionMapsToTheClientOrTheWorkArea) {
    const ScreenRect selection{-1500, 300, -1300, 450};
    const ScreenRect workArea{-1920, 40, 0, 1080};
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
