// Widget setters called on a concrete widget class return that class, so builder chains keep it.

#include "lumo/core/widget_of.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace lumo {
namespace {

class Tile : public WidgetOf<Tile> {
public:
    Tile* setLabel(int v) {
        label = v;
        return this;
    }
    int label = 0;
};

// A subclass of a concrete widget that keeps its corner radius its own way.
class RoundTile : public WidgetOf<RoundTile, Tile> {
public:
    explicit RoundTile(float start) { radius = start; }
    void applyCornerRadius(float r) override { radius = r; }
    float radius = 0.0f;
};

static_assert(std::is_same_v<decltype(std::declval<Tile&>().setPadding(1)), Tile*>);
static_assert(std::is_same_v<decltype(std::declval<Tile&>().setCornerRadius(1)), Tile*>);
static_assert(std::is_same_v<decltype(std::declval<Tile&>().setOnTap(nullptr)), Tile*>);
static_assert(std::is_same_v<decltype(std::declval<RoundTile&>().setPadding(1)), RoundTile*>);
static_assert(std::is_same_v<decltype(std::declval<RoundTile&>().setLabel(1)), Tile*>);
class Plain : public WidgetOf<Plain> {};
static_assert(sizeof(Plain) == sizeof(Widget), "the setter layer adds no data");

TEST(WidgetOf, ABuilderChainKeepsTheConcreteClassAndReachesTheSameWidget) {
    auto tile = std::make_shared<Tile>();
    Tile* chained = tile->setPadding(4)->setBackgroundColor({1, 0, 0, 1})->setKey("a")->setLabel(7);
    EXPECT_EQ(chained, tile.get());
    EXPECT_EQ(tile->label, 7);
    EXPECT_EQ(tile->layoutBox().padding(LayoutEdge::All).value, 4.0f);
    EXPECT_EQ(tile->boxStyle().decoration.background, (Color{1, 0, 0, 1}));
}

TEST(WidgetOf, ACornerRadiusReachesTheWidgetThatKeepsItsOwnWhicheverTypeCallsIt) {
    auto tile = std::make_shared<RoundTile>(2.0f);
    RoundTile* chained = tile->setCornerRadius(6);
    EXPECT_EQ(chained, tile.get());
    EXPECT_EQ(tile->radius, 6.0f);
    static_cast<Widget&>(*tile).setCornerRadius(9);
    EXPECT_EQ(tile->radius, 9.0f);
    EXPECT_EQ(tile->effectiveRadius(), 0.0f) << "the box style's radii stay as they were";
}

}  // namespace
}  // namespace lumo
