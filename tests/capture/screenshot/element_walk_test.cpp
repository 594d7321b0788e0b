#include "capture/screenshot/element_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorv {
namespace {

constexpr int kElementButtonType = 50000;
constexpr int kElementPaneType = 50033;
constexpr int kElementTextType = 50020;  // static text: not a target

// An element tree held in a vector; node 0 is the window. Reads of a node can fail.
struct FakeElementTree {
    struct Node {
        ScreenRect bounds;
        int type = kElementButtonType;
        bool offscreen = false;
        bool readsFail = false;
        std::vector<int> children;
        int parent = -1;
    };
    struct Element {
        int index = -1;
        explicit operator bool() const { return index >= 0; }
    };

    std::vector<Node> nodes{Node{}};
    int reads = 0;

    int AddChild(int parent, ScreenRect bounds, int type = kElementButtonType) {
        Node node;
        node.bounds = bounds;
        node.type = type;
        node.parent = parent;
        nodes.push_back(node);
        const int index = int(nodes.size()) - 1;
        nodes[std::size_t(parent)].children.push_back(index);
        return index;
    }

    Element FirstChild(const Element& e) {
        const auto& children = nodes[std::size_t(e.index)].children;
        return children.empty() ? Element{} : Element{children.front()};
    }
    Element NextSibling(const Element& e) {
        const int parent = nodes[std::size_t(e.index)].parent;
        if (parent < 0)
            return {};
        const auto& siblings = nodes[std::size_t(parent)].children;
        for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
            if (siblings[i] == e.index)
                return Element{siblings[i + 1]};
        }
        return {};
    }
    std::optional<bool> Offscreen(const Element& e) {
        ++reads;
        const Node& node = nodes[std::size_t(e.index)];
        return node.readsFail ? std::nullopt : std::optional<bool>(node.offscreen);
    }
    std::optional<int> ControlType(const Element& e) { return nodes[std::size_t(e.index)].type; }
    std::optional<ScreenRect> Bounds(const Element& e) { return nodes[std::size_t(e.index)].bounds; }
};

const ScreenRect kElementClip{0, 0, 1000, 800};

const base::ManualSteadyClock kStillClock(0);

std::vector<ScreenRect> WalkFakeElements(FakeElementTree& tree, const ElementWalkLimits& limits = {},
                                         const base::SteadyClock& clock = kStillClock,
                                         std::function<bool()> stop = {}) {
    return WalkElementRects(tree, FakeElementTree::Element{0}, kElementClip, limits, clock, stop);
}

// Every look at it costs 10 ms.
class SteppingClock final : public base::SteadyClock {
public:
    std::int64_t SteadyNow() const override {
        nowMs_ += 10;
        return nowMs_ * base::kNanosecondsPerMs;
    }

private:
    mutable std::int64_t nowMs_ = 1000;
};

bool SameElementRect(const ScreenRect& a, const ScreenRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ElementWalkTest, ClippingAndSizeRule) {
    const struct {
        const char* label;
        ScreenRect bounds;
        std::optional<ScreenRect> kept;
    } cases[] = {
        {"inside", {10, 20, 110, 60}, ScreenRect{10, 20, 110, 60}},
        {"exactly 16 x 16", {0, 0, 16, 16}, ScreenRect{0, 0, 16, 16}},
        {"15 wide", {0, 0, 15, 100}, std::nullopt},
        {"15 high", {0, 0, 100, 15}, std::nullopt},
        {"hangs over the left and bottom edges", {-50, 700, 100, 900}, ScreenRect{0, 700, 100, 800}},
        {"only 10 px left inside", {990, 0, 1200, 100}, std::nullopt},
        {"outside", {1000, 0, 1100, 100}, std::nullopt},
        {"inverted", {100, 100, 50, 50}, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<ScreenRect> clipped = ClipElementRect(c.bounds, kElementClip, 16);
        ASSERT_EQ(clipped.has_value(), c.kept.has_value()) << c.label;
        if (clipped)
            EXPECT_TRUE(SameElementRect(*clipped, *c.kept)) << c.label;
    }
}

TEST(ElementWalkTest, DepthFirstOrderSkipsTheWindowAndUnusableElements) {
    FakeElementTree tree;
    tree.nodes[0].bounds = {0, 0, 1000, 800};  // the window itself is never listed
    const int pane = tree.AddChild(0, {0, 0, 500, 800}, kElementPaneType);
    tree.AddChild(pane, {10, 10, 110, 40});                    // button in the pane
    tree.AddChild(pane, {10, 50, 110, 80}, kElementTextType);  // text: not a target
    tree.nodes[std::size_t(tree.AddChild(pane, {10, 90, 110, 120}))].offscreen = true;
    tree.nodes[std::size_t(tree.AddChild(pane, {10, 130, 110, 160}))].readsFail = true;
    const int text = tree.AddChild(0, {500, 0, 1000, 400}, kElementTextType);
    tree.AddChild(text, {600, 10, 700, 40});                       // children of a skipped element are still walked
    tree.AddChild(0, {-100, -100, 2000, 2000}, kElementPaneType);  // clipped to the window on screen
    tree.AddChild(0, {0, 0, 1000, 800}, kElementPaneType);         // the same clipped rectangle: once

    const std::vector<ScreenRect> rects = WalkFakeElements(tree);
    const std::vector<ScreenRect> expected{{0, 0, 500, 800}, {10, 10, 110, 40}, {600, 10, 700, 40}, {0, 0, 1000, 800}};
    ASSERT_EQ(rects.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(SameElementRect(rects[i], expected[i])) << "rectangle " << i;
}

TEST(ElementWalkTest, CountAndDepthLimits) {
    FakeElementTree wide;
    for (int i = 0; i < 400; ++i)
        wide.AddChild(0, {i, 0, i + 100, 100});
    const std::vector<ScreenRect> first = WalkFakeElements(wide);
    ASSERT_EQ(first.size(), 350u);
    EXPECT_EQ(first.back().left, 349);

    FakeElementTree deep;
    int parent = 0;
    for (int depth = 1; depth <= 40; ++depth)
        parent = deep.AddChild(parent, {depth, depth, 500, 500}, kElementPaneType);
    const std::vector<ScreenRect> nested = WalkFakeElements(deep);
    ASSERT_EQ(nested.size(), 32u) << "depths 1 to 32";
    EXPECT_EQ(nested.back().left, 32);
}

TEST(ElementWalkTest, TimeBudgetAndStopEndTheWalkWithWhatWasFound) {
    FakeElementTree tree;
    for (int i = 0; i < 100; ++i)
        tree.AddChild(0, {0, i, 200, i + 20});

    const SteppingClock stepping;
    const std::vector<ScreenRect> timed = WalkFakeElements(tree, {}, stepping);
    EXPECT_EQ(timed.size(), 25u) << "the walk runs while no more than 250 ms have passed";

    int seen = 0;
    const std::vector<ScreenRect> stopped = WalkFakeElements(
        tree, {}, kStillClock, [&seen] { return ++seen > 7; });
    EXPECT_EQ(stopped.size(), 7u);
    EXPECT_EQ(tree.reads, 25 + 7);
}

TEST(ElementWalkTest, ElementsFollowTheWindowCandidatesInSurfacePixels) {
    const std::vector<HoverCandidate> windows{{0.0f, 0.0f, 800.0f, 600.0f, 7}, {100.0f, 50.0f, 300.0f, 250.0f, 9}};
    const std::vector<HoverCandidate> all =
        WithElementCandidates(windows, {{-1900, 40, -1700, 90}, {10, 10, 60, 40}}, 7, {-1920, -200});
    const std::vector<HoverCandidate> expected{
        windows[0], windows[1], {20.0f, 240.0f, 220.0f, 290.0f, 7}, {1930.0f, 210.0f, 1980.0f, 240.0f, 7}};
    EXPECT_EQ(all, expected);
    EXPECT_TRUE(WithElementCandidates({}, {}, 7, {}).empty());
}

}  // namespace
}  // namespace quorv
