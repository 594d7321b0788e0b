#pragma once
// The toolkit's virtual list: a vertical list of which only the rows in or near the viewport exist as widgets.
// Rows come from an item builder, sit under the scroll offset by translation, are reused by index (or by item
// key, with up to 128 keyed rows parked while scrolled out of view) and have a fixed height, a height per item
// from an extent builder, or a height measured from the built rows. Wheel, scroll bar, Home/End/Up/Down and Tab
// move through it; Tab traversal of the window enters it at its first or last item.
// Offsets are kept in double, so that rows of a list of millions of pixels stay at their exact places. Item
// offsets are summed in blocks of kLazyBlock items from item 0, only as far as the rows shown (or an offset asked
// for) need; the offset of each item is kept only for the blocks shown, and the sums alone for the blocks passed
// over (a block asked for again sums its items again, so an extent builder must give an item the same height
// every time). Item keys are made only for the blocks of the rows shown, so a jump far down costs no key of
// the items passed over. Until every offset is known, the content height counts the rest at the average known extent
// (the average measured height in measured mode); an offset, item or alignment asked for at or past the estimated
// end makes every offset known first, so the last row is reached in one step. A repeated or empty key, or a bad
// extent, is reported when the list first reaches it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lumo/core/event.h"
#include "lumo/core/focus_manager.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/reveal.h"
#include "lumo/core/scroll_controller.h"
#include "lumo/core/widget_of.h"

namespace lumo {

// How alignedOffsetForItem places an item in the viewport.
enum class ListAlignment : int { Start = 0, Center = 1, End = 2, Nearest = 3 };

class ListView : public WidgetOf<ListView, MultiChildWidget>, public ScrollContainer, public FocusListStop {
public:
    using ItemBuilder = std::function<std::shared_ptr<Widget>(int)>;
    using ExtentBuilder = std::function<float(int)>;
    using KeyBuilder = std::function<std::string(int)>;

    static constexpr float kDefaultItemExtent = 48.0f;
    static constexpr float kPixelsPerNotch = 40.0f;
    static constexpr uint64_t kDefaultCacheCapacity = 128;
    static constexpr int kLazyBlock = 4096;

    ListView(int itemCount, ItemBuilder itemBuilder);
    ~ListView() override;
    static std::shared_ptr<ListView> create(int itemCount, ItemBuilder itemBuilder);

    // Setup. Each marks what it changes and asks for a layout.
    void setItemCount(int n);
    void setItemExtent(float extent);
    void setItemExtentBuilder(ExtentBuilder builder);
    void setKeyBuilder(KeyBuilder builder);
    void setMeasuredMode(bool measured);
    void setController(std::shared_ptr<ScrollController> c);
    void invalidateExtents();
    // Drops every row, key and parked row; the next layout builds the rows afresh.
    void invalidateItems();
    // std::invalid_argument "Invalid scroll offset" when not finite; clamps; drops pending scroll and focus.
    void setScrollOffset(double newOffset);

    double offsetOfItem(int index) const;
    double alignedOffsetForItem(int index, ListAlignment alignment) const;
    // Scrolls so that rect (in the descendant's coordinates) starts at the top (alignStart) or ends at the
    // bottom of the list. False when the descendant is not inside the list or nothing moved.
    bool ensureVisible(Widget* descendant, const Rect& rect, bool alignStart);

    // Scrolls the item into view and gives the first focusable widget of its row the focus once built.
    void focusItem(int index);
    // Tab traversal entering the list: its first (forward) or last item that has something focusable.
    void focusEdgeItem(bool forward) override;
    size_t focusItemCount() const override { return static_cast<size_t>(itemCount); }
    // Runs after every layout: gives the focus to a requested row once it is built.
    void focusPendingItem();

    // Grid hooks; a plain list is one column without spacing.
    virtual bool usesGridLayout() const { return false; }
    virtual int gridColumnCount(float width) const { return 1; }
    virtual float gridSpacing() const { return 0.0f; }

    void onMount() override;
    void onUnmount() override;
    void applyChildLayout() override {}
    bool hasOwnLayer() const override { return true; }
    void onEvent(Event& e) override;
    bool answersPointerLeave() const override {
        return scrollbarHovered || scrollbarDragging || Widget::answersPointerLeave();
    }
    Widget* hitTestChildren(float x, float y) override;
    void didUpdateWidget(Widget* old) override;
    void didLayout(float w, float h) override;
    void afterLayout() override;
    void onPaint(Canvas* canvas) override;

    // ScrollContainer.
    bool scrollsHorizontally() const override { return false; }
    float currentScrollOffset() const override { return static_cast<float>(offset); }
    float maximumScrollOffset() const override { return static_cast<float>(maxOffset); }
    float viewportExtent() const override { return frame().height; }
    void jumpToScrollOffset(float o) override;
    // The same at full precision: sets the offset and places the built rows for it at once.
    void jumpToOffset(double o);
    bool offsetsChildCoordinates() const override { return false; }

    // The scroll bar thumb in list coordinates; empty when the list does not scroll.
    Rect scrollbarThumbRect() const;
    // Scroll bar pointer handling; true when it took the event.
    bool handleScrollbarEvent(Event& e);

    bool scrollbarHovered = false;
    bool scrollbarDragging = false;
    float dragStartY = 0.0f;
    double dragStartOffset = 0.0;
    int columns = 1;
    std::shared_ptr<ScrollController> controller;
    bool inTree = false;
    int itemCount = 0;
    ItemBuilder itemBuilder;
    float itemExtent = 0.0f;
    ExtentBuilder extentBuilder;
    // Offsets by block of kLazyBlock items: blockStarts[b] is the offset of item b * kLazyBlock, for every block
    // known so far and, last, where the known blocks end. blockOffsets[b] holds the start offset of each item of
    // block b and the end of its last (empty: not kept).
    mutable std::vector<double> blockStarts;
    mutable std::vector<std::vector<double>> blockOffsets;
    // An extent builder gave a height that is not finite or not above 0; the next layout reports it.
    mutable bool extentError = false;
    bool extentsDirty = true;
    int pendingScrollIndex = -1;
    ListAlignment pendingScrollAlignment = ListAlignment::Start;
    int pendingFocusIndex = -1;
    int focusDirection = 0;
    bool edgeEntry = false;
    std::weak_ptr<Widget> focusAtRequest;
    double offset = 0.0;
    double maxOffset = 0.0;
    double contentHeight = 0.0;
    double positionedOffset = -1.0;
    int firstIndex = 0;
    int lastIndex = -1;
    std::vector<std::shared_ptr<Widget>> rows;
    KeyBuilder keyBuilder;
    // Keys of the items by block of kLazyBlock items (an empty block: not made yet), how many are made, and the
    // set of them.
    std::vector<std::vector<std::string>> keyBlocks;
    int keysMade = 0;
    std::vector<std::string> rowKeys;
    std::unordered_set<std::string> keySet;
    struct CachedRow {
        std::shared_ptr<Widget> row;
        uint64_t stamp = 0;
    };
    std::unordered_map<std::string, CachedRow> rowCache;
    uint64_t cacheCapacity = kDefaultCacheCapacity;
    uint64_t cacheStamp = 0;
    bool keysDirty = true;
    bool measuredMode = false;
    float lastWidth = -1.0f;
    // Per item from 0 up to the last one measured: its measured height, when `measured`.
    std::vector<float> measuredHeights;
    std::vector<bool> measured;
    double measuredSum = 0.0;
    int measuredCount = 0;
    // Set when the items or extents could not be laid out; the list shows no rows until they change.
    bool layoutFailed = false;

private:
    void updateExtents();
    double itemHeight(int index) const;
    // Makes the offsets known up to item `index` (rounded up to a whole block, within the count); the item
    // offsets of the block of `index` are kept.
    void extendExtentsTo(int index) const;
    // Makes the offsets known past y, or all of them; the item offsets of the block that reaches past y are kept.
    void extendExtentsPast(double y) const;
    // Sums a block from its known start into `into` (the start of each item, then the end of the last); false
    // (and extentError) on a bad height.
    bool sumBlock(int block, std::vector<double>& into) const;
    // Index of the first item whose start is at or past y, making the offsets known past y.
    int firstItemFrom(double y) const;
    // The item offsets of a known block, summed again when they were not kept.
    const std::vector<double>& offsetsOfBlock(int block) const;
    // Items whose offsets are known, from item 0 on.
    int knownItemCount() const;
    // The offset of a known item (or the end of the known items for index == knownItemCount()).
    double knownOffset(int index) const;
    // Drops every offset from the block of item `index` on.
    void forgetExtentsFrom(int index);
    // The average measured height (the item extent before any is measured), which unmeasured items take.
    double measuredAverage() const;
    double measuredHeightOf(int index) const;
    // The known prefix plus the items not known yet at the average known (or measured) extent.
    double estimatedContentHeight() const;
    // The key of item `index`, making the keys of its block when they are not made yet.
    const std::string& keyOf(int index);
    void dropKeys();
    // The largest scroll offset for a wanted one: the estimated maximum, or, when the wanted offset lies at or
    // past it while some offsets are unknown, the exact one once every offset is made.
    double reachableMaxOffset(double wanted) const;
    // Content height and maximum offset from the offsets known now.
    void refreshContentHeight();
    // Index of the last item whose start is at or above y (0 for an empty list).
    int itemAt(double y) const;
    void layoutRows(float w, float h);
    void dropRows();
    void repositionRows();
    void layOutListContent(float w, float h);
    void clearLayoutFailure();
    bool rowHasUnbuiltComponent(Widget* row) const;
    std::vector<Widget*> focusableWidgetsOf(Widget* row) const;
    bool requestStillValid() const;
    void dropFocusRequest();
    int currentItem() const;
    bool handleKey(KeyEvent& key);
    bool handleWheel(WheelEvent& wheel);
    float thumbLength() const;
};

}  // namespace lumo
