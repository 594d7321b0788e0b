#include "lumo/widgets/list_view.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "lumo/core/build_owner.h"
#include "lumo/core/logging.h"
#include "lumo/core/window.h"

namespace lumo {

namespace {

constexpr char kRowKeyPrefix[] = "lumo.list.row.";
constexpr char kItemKeyPrefix[] = "lumo.list.key.";

[[noreturn]] void fail(const char* message) {
    throw std::invalid_argument(message);
}

}  // namespace

ListView::ListView(int count, ItemBuilder builder) : itemCount(std::max(count, 0)), itemBuilder(std::move(builder)) {
    debugName = "ListView";
    clipsContent = true;
    markNeedsRepaint();
}

ListView::~ListView() = default;

std::shared_ptr<ListView> ListView::create(int count, ItemBuilder builder) {
    return std::make_shared<ListView>(count, std::move(builder));
}

// ---- setup ----

void ListView::clearLayoutFailure() {
    layoutFailed = false;
}

void ListView::setItemCount(int n) {
    n = std::max(n, 0);
    if (n == itemCount)
        return;
    itemCount = n;
    keysDirty = true;
    extentsDirty = true;
    positionedOffset = -1.0f;
    clearLayoutFailure();
    markNeedsLayout();
}

void ListView::setItemExtent(float extent) {
    itemExtent = extent;
    extentsDirty = true;
    positionedOffset = -1.0f;
    clearLayoutFailure();
    markNeedsLayout();
}

void ListView::setItemExtentBuilder(ExtentBuilder builder) {
    measuredMode = false;
    extentBuilder = std::move(builder);
    extentsDirty = true;
    positionedOffset = -1.0f;
    clearLayoutFailure();
    markNeedsLayout();
}

void ListView::setKeyBuilder(KeyBuilder builder) {
    keyBuilder = std::move(builder);
    invalidateItems();
}

void ListView::setMeasuredMode(bool on) {
    measuredMode = on;
    measuredHeights.clear();
    measured.clear();
    lastWidth = -1.0f;
    invalidateExtents();
}

void ListView::setController(std::shared_ptr<ScrollController> c) {
    replaceScrollController(controller, std::move(c), *this, inTree);
    markNeedsLayout();
}

void ListView::invalidateExtents() {
    extentsDirty = true;
    positionedOffset = -1.0f;
    clearLayoutFailure();
    markNeedsLayout();
}

void ListView::dropRows() {
    if (!children.empty())
        removeAllChildren();
    rows.clear();
    rowKeys.clear();
}

void ListView::invalidateItems() {
    dropRows();
    keys.clear();
    keySet.clear();
    rowCache.clear();
    pendingFocusIndex = -1;
    keysDirty = true;
    extentsDirty = true;
    lastIndex = -1;
    positionedOffset = -1.0f;
    clearLayoutFailure();
    markNeedsLayout();
}

void ListView::setScrollOffset(float newOffset) {
    if (!std::isfinite(newOffset))
        fail("Invalid scroll offset");
    pendingScrollIndex = -1;
    pendingFocusIndex = -1;
    offset = std::clamp(newOffset, 0.0f, std::max(maxOffset, 0.0f));
    markNeedsLayout();
}

void ListView::jumpToScrollOffset(float o) {
    setScrollOffset(o);
    repositionRows();
    positionedOffset = offset;
}

// ---- extents ----

float ListView::offsetOfItem(int index) const {
    if (usesGridLayout())
        return (itemExtent + gridSpacing()) * static_cast<float>(index / std::max(columns, 1));
    if (extentBuilder || measuredMode) {
        if (prefixOffsets.empty())
            return 0.0f;
        return prefixOffsets[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(prefixOffsets.size()) - 1))];
    }
    return static_cast<float>(index) * itemExtent;
}

float ListView::itemHeight(int index) const {
    if ((extentBuilder || measuredMode) && !usesGridLayout())
        return offsetOfItem(index + 1) - offsetOfItem(index);
    return itemExtent;
}

int ListView::itemAt(float y) const {
    if (itemCount <= 0)
        return 0;
    int index;
    if ((extentBuilder || measuredMode) && !usesGridLayout() && !prefixOffsets.empty()) {
        const auto end = prefixOffsets.begin() + std::min<size_t>(prefixOffsets.size(), static_cast<size_t>(itemCount));
        index = static_cast<int>(std::upper_bound(prefixOffsets.begin(), end, y) - prefixOffsets.begin()) - 1;
    } else {
        // Compared before the cast: a position that is not a number (an extent of 0 or a NaN
        // coordinate) or lies beyond the last row has no int value.
        const float position = y / itemExtent;
        if (!(position >= 0.0f))
            return 0;
        if (position >= static_cast<float>(itemCount))
            return itemCount - 1;
        index = static_cast<int>(position);
    }
    return std::clamp(index, 0, itemCount - 1);
}

void ListView::updateExtents() {
    if (!(itemExtent > 0.0f))
        itemExtent = kDefaultItemExtent;
    if (extentsDirty) {
        if (measuredMode) {
            measuredHeights.resize(static_cast<size_t>(itemCount), itemExtent);
            measured.resize(static_cast<size_t>(itemCount), false);
        }
        if (extentBuilder || measuredMode) {
            prefixOffsets.assign(1, 0.0f);
            prefixOffsets.reserve(static_cast<size_t>(itemCount) + 1);
            float total = 0.0f;
            for (int i = 0; i < itemCount; ++i) {
                const float h = measuredMode ? measuredHeights[static_cast<size_t>(i)] : extentBuilder(i);
                const float next = total + h;
                if (!std::isfinite(h) || !(h > 0.0f) || !std::isfinite(next) || !(next > total))
                    fail("Invalid item extent or content height");
                total = next;
                prefixOffsets.push_back(total);
            }
        }
        extentsDirty = false;
    }
    if (usesGridLayout()) {
        const int rowsOfCells = (itemCount + columns - 1) / std::max(columns, 1);
        contentHeight = itemCount == 0 ? 0.0f : rowsOfCells * (itemExtent + gridSpacing()) - gridSpacing();
    } else {
        contentHeight = offsetOfItem(itemCount);
    }
    if (!std::isfinite(contentHeight))
        fail("Invalid content height");
    maxOffset = std::max(contentHeight - height, 0.0f);
    offset = std::clamp(offset, 0.0f, maxOffset);
}

float ListView::alignedOffsetForItem(int index, ListAlignment alignment) const {
    const float a = offsetOfItem(index);
    const float e = itemHeight(index);
    const float c = a + e;
    const float h = height;
    float target = offset;
    switch (alignment) {
        case ListAlignment::Start:
            target = a;
            break;
        case ListAlignment::Center:
            target = a + (e - h) / 2.0f;
            break;
        case ListAlignment::End:
            target = c - h;
            break;
        case ListAlignment::Nearest:
            if (a < offset && c <= offset + h) {
                target = e <= h ? a : c - h;
            } else if (c > offset + h && a >= offset) {
                target = e <= h ? c - h : a;
            }
            break;
    }
    return std::clamp(target, 0.0f, std::max(maxOffset, 0.0f));
}

bool ListView::ensureVisible(Widget* descendant, const Rect& rect, bool alignStart) {
    if (!isAncestorWidget(this, descendant))
        return false;
    const Rect r = mapRectBetweenWidgets(this, descendant, rect);
    const float change = alignStart ? r.top : r.bottom - height;
    const float target = std::clamp(offset + change, 0.0f, std::max(maxOffset, 0.0f));
    if (!std::isfinite(target) || std::fabs(target - offset) < 0.001f)
        return false;
    jumpToScrollOffset(target);
    return true;
}

// ---- layout ----

void ListView::didLayout(float w, float h) {
    if (layoutFailed) {
        dropRows();
        return;
    }
    try {
        layOutListContent(w, h);
    } catch (const std::exception& e) {
        // Shown as an empty list until the items or extents change; the rest of the window keeps drawing.
        layoutFailed = true;
        getLogger("render")->error("[ListView] layout failed: {}", e.what());
        dropRows();
        firstIndex = 0;
        lastIndex = -1;
        contentHeight = 0.0f;
        maxOffset = 0.0f;
        pendingScrollIndex = -1;
        pendingFocusIndex = -1;
        scrollbarDragging = false;
    }
}

void ListView::layOutListContent(float w, float h) {
    const int newColumns = std::max(gridColumnCount(w), 1);
    if (newColumns != columns) {
        const float inside = offset - offsetOfItem(firstIndex);
        columns = newColumns;
        offset = offsetOfItem(firstIndex) + inside;
        positionedOffset = -1.0f;
    }
    if (measuredMode) {
        const int anchor = itemAt(offset);
        const float inside = offset - offsetOfItem(anchor);
        if (w != lastWidth) {
            lastWidth = w;
            extentsDirty = true;
        }
        if (extentsDirty) {
            updateExtents();
            offset = std::clamp(offsetOfItem(anchor) + inside, 0.0f, maxOffset);
        } else {
            updateExtents();
        }
    } else {
        updateExtents();
    }
    if (pendingFocusIndex >= 0 && !requestStillValid()) {
        pendingFocusIndex = -1;
        pendingScrollIndex = -1;
    }
    int scrolledTo = -1;
    if (pendingScrollIndex >= 0 && itemCount > 0) {
        scrolledTo = std::min(pendingScrollIndex, itemCount - 1);
        offset = alignedOffsetForItem(scrolledTo, pendingScrollAlignment);
        pendingScrollIndex = -1;
    }
    layoutRows(w, h);
    if (measuredMode && scrolledTo >= 0) {
        if (scrolledTo >= firstIndex && scrolledTo <= lastIndex &&
            rowHasUnbuiltComponent(rows[static_cast<size_t>(scrolledTo - firstIndex)].get())) {
            pendingScrollIndex = scrolledTo;
        }
        const float again = alignedOffsetForItem(scrolledTo, pendingScrollAlignment);
        if (again != offset) {
            offset = again;
            repositionRows();
            positionedOffset = offset;
            markNeedsLayout();
        }
    }
    if (pendingFocusIndex >= 0)
        focusPendingItem();
}

bool ListView::rowHasUnbuiltComponent(Widget* row) const {
    if (!row)
        return false;
    if (auto* component = dynamic_cast<Component*>(row); component && !component->isBuilt())
        return true;
    bool found = false;
    row->forEachChild([&](const std::shared_ptr<Widget>& c) {
        if (!found && rowHasUnbuiltComponent(c.get()))
            found = true;
    });
    return found;
}

void ListView::repositionRows() {
    const float spacing = gridSpacing();
    const float cellWidth = std::max((width - spacing * static_cast<float>(columns - 1)) / columns, 0.0f);
    for (size_t k = 0; k < rows.size(); ++k) {
        const int i = firstIndex + static_cast<int>(k);
        const float x = usesGridLayout() ? (spacing + cellWidth) * static_cast<float>(i % columns) : 0.0f;
        const float y = offsetOfItem(i) - offset;
        Widget& row = *rows[k];
        if (row.translationX != x || row.translationY != y)
            row.setTranslation(x, y);
    }
}

void ListView::layoutRows(float w, float h) {
    // 1. Keys.
    if (keysDirty && keyBuilder) {
        keys.clear();
        keySet.clear();
        keys.reserve(static_cast<size_t>(itemCount));
        for (int i = 0; i < itemCount; ++i) {
            std::string k = keyBuilder(i);
            if (k.empty() || !keySet.insert(k).second)
                fail("List item keys must be nonempty and unique");
            keys.push_back(std::move(k));
        }
        for (auto it = rowCache.begin(); it != rowCache.end();) {
            it = keySet.count(it->first) ? std::next(it) : rowCache.erase(it);
        }
        keysDirty = false;
    }
    const bool keyed = static_cast<bool>(keyBuilder);

    // 2. Nothing to show.
    if (!(itemExtent > 0.0f) || !(h > 0.0f) || itemCount == 0 || !itemBuilder) {
        if (!rows.empty() || !children.empty())
            invalidateItems();
        firstIndex = 0;
        lastIndex = -1;
        return;
    }

    // 3. The old rows, by key when keyed.
    std::vector<std::shared_ptr<Widget>> oldRows = std::move(rows);
    std::vector<std::string> oldKeys = std::move(rowKeys);
    rows.clear();
    rowKeys.clear();
    const int oldFirst = firstIndex;
    std::unordered_map<std::string, size_t> oldByKey;
    if (keyed) {
        for (size_t k = 0; k < oldKeys.size() && k < oldRows.size(); ++k)
            oldByKey.emplace(oldKeys[k], k);
    }
    std::vector<bool> reused(oldRows.size(), false);

    // 4. The visible range.
    int first;
    int last;
    if (usesGridLayout()) {
        const float pitch = itemExtent + gridSpacing();
        const int r = static_cast<int>(std::floor(offset / pitch));
        first = std::min(columns * r, itemCount - 1);
        last = std::min(itemCount - 1, (static_cast<int>(std::ceil(h / pitch)) + r + 2) * columns - 1);
    } else if (extentBuilder || measuredMode) {
        first = itemAt(offset);
        const auto end = prefixOffsets.begin() + std::min<size_t>(prefixOffsets.size(), static_cast<size_t>(itemCount));
        const int beyond =
            static_cast<int>(std::lower_bound(prefixOffsets.begin(), end, offset + h) - prefixOffsets.begin());
        last = std::min(itemCount - 1, beyond + 1);
    } else {
        first = static_cast<int>(std::floor(offset / itemExtent));
        last = std::min(itemCount - 1, first + static_cast<int>(std::floor(h / itemExtent)) + 1);
    }
    first = std::clamp(first, 0, itemCount - 1);
    firstIndex = first;
    lastIndex = last;

    // 5. Build or reuse every row of the range.
    const float spacing = gridSpacing();
    const float cellWidth = std::max((w - spacing * static_cast<float>(columns - 1)) / columns, 0.0f);
    const YGDirection direction = layoutDirection() == 1 ? YGDirectionRTL : YGDirectionLTR;
    bool measuredChanged = false;
    for (int i = first; i <= last; ++i) {
        std::shared_ptr<Widget> row;
        bool fresh = false;
        if (keyed) {
            const std::string& k = keys[static_cast<size_t>(i)];
            if (auto it = oldByKey.find(k); it != oldByKey.end()) {
                row = oldRows[it->second];
                reused[it->second] = true;
                oldByKey.erase(it);
            } else if (auto cached = rowCache.find(k); cached != rowCache.end()) {
                row = std::move(cached->second.row);
                rowCache.erase(cached);
            }
        } else if (i >= oldFirst && i - oldFirst < static_cast<int>(oldRows.size())) {
            row = oldRows[static_cast<size_t>(i - oldFirst)];
            reused[static_cast<size_t>(i - oldFirst)] = true;
        }
        if (!row) {
            row = itemBuilder(i);
            if (!row)
                row = std::make_shared<Widget>();
            fresh = true;
        }
        rows.push_back(row);
        if (keyed) {
            rowKeys.push_back(keys[static_cast<size_t>(i)]);
            row->setKey(kItemKeyPrefix + keys[static_cast<size_t>(i)]);
        } else {
            rowKeys.emplace_back();
            if (!row->key.isSet())
                row->setKey(kRowKeyPrefix + std::to_string(i));
        }
        if (row->parent().get() != this) {
            fresh = true;
            row->setPositionAbsolute();
            addChild(row);
        }
        YGNodeRef node = row->yogaNode();
        const float extent = itemHeight(i);
        if (!measuredMode) {
            const YGValue current = YGNodeStyleGetHeight(node);
            if (fresh || current.unit != YGUnitPoint || current.value != extent)
                YGNodeStyleSetHeight(node, extent);
        }
        const YGValue currentWidth = YGNodeStyleGetWidth(node);
        if (fresh || currentWidth.unit != YGUnitPoint || currentWidth.value != cellWidth)
            YGNodeStyleSetWidth(node, cellWidth);
        YGNodeCalculateLayout(node, cellWidth, measuredMode ? YGUndefined : extent, direction);
        row->applyLayout();
        if (measuredMode && !rowHasUnbuiltComponent(row.get()) && std::isfinite(row->height) && row->height > 0.0f) {
            const auto at = static_cast<size_t>(i);
            if (!measured[at] || measuredHeights[at] != row->height) {
                measuredHeights[at] = row->height;
                measured[at] = true;
                measuredChanged = true;
            }
        }
        const float x = usesGridLayout() ? (spacing + cellWidth) * static_cast<float>(i % columns) : 0.0f;
        const float y = offsetOfItem(i) - offset;
        if (row->translationX != x || row->translationY != y)
            row->setTranslation(x, y);
    }

    // 6. Rows that left the range: parked when keyed, else let go.
    for (size_t k = 0; k < oldRows.size(); ++k) {
        if (reused[k])
            continue;
        const std::shared_ptr<Widget>& row = oldRows[k];
        if (std::find(rows.begin(), rows.end(), row) != rows.end())
            continue;
        removeChild(row);
        if (keyed && k < oldKeys.size() && keySet.count(oldKeys[k]) && cacheCapacity > 0)
            rowCache[oldKeys[k]] = {row, ++cacheStamp};
    }
    // 7. Keep the cache within its capacity, dropping the rows parked longest ago.
    while (rowCache.size() > cacheCapacity) {
        auto oldest = std::min_element(rowCache.begin(), rowCache.end(),
                                       [](const auto& a, const auto& b) { return a.second.stamp < b.second.stamp; });
        rowCache.erase(oldest);
    }
    // 8. Children in index order, so that later items paint and hit-test on top.
    if (children != rows) {
        for (const auto& row : rows)
            layoutNode->removeChild(row->layoutNode.get());
        for (const auto& row : rows)
            layoutNode->addChild(row->layoutNode.get());
        children = rows;
        markSemanticsDirty();
    }

    // 9. Measured heights: estimate the rest and keep the first row where it was.
    if (measuredMode && measuredChanged) {
        float sum = 0.0f;
        int count = 0;
        for (size_t i = 0; i < measured.size(); ++i) {
            if (measured[i]) {
                sum += measuredHeights[i];
                ++count;
            }
        }
        const float average = count > 0 ? sum / static_cast<float>(count) : itemExtent;
        for (size_t i = 0; i < measured.size(); ++i) {
            if (!measured[i])
                measuredHeights[i] = average;
        }
        const float oldFirstOffset = offsetOfItem(first);
        std::vector<float> sums(1, 0.0f);
        sums.reserve(static_cast<size_t>(itemCount) + 1);
        for (int i = 0; i < itemCount; ++i) {
            sums.push_back(sums.back() + measuredHeights[static_cast<size_t>(i)]);
            if (!std::isfinite(sums.back()))
                fail("Invalid measured content height");
        }
        if (sums != prefixOffsets) {
            const float firstHeight = sums[static_cast<size_t>(first) + 1] - sums[static_cast<size_t>(first)];
            prefixOffsets = std::move(sums);
            contentHeight = prefixOffsets.back();
            maxOffset = std::max(contentHeight - h, 0.0f);
            offset = std::clamp(offsetOfItem(first) + std::min(firstHeight, offset - oldFirstOffset), 0.0f, maxOffset);
            repositionRows();
            markNeedsLayout();
        }
    }
    // 10.
    positionedOffset = offset;
}

void ListView::afterLayout() {
    if (controller)
        controller->updateMetrics(this);
}

// ---- lifecycle ----

void ListView::onMount() {
    inTree = true;
    if (controller)
        controller->attach(shared_from_this());
}

void ListView::onUnmount() {
    scrollbarHovered = false;
    scrollbarDragging = false;
    inTree = false;
    if (controller)
        controller->detach(this);
}

void ListView::didUpdateWidget(Widget* old) {
    Widget::didUpdateWidget(old);
    auto* previous = dynamic_cast<ListView*>(old);
    if (!previous)
        return;
    offset = previous->offset;
    maxOffset = previous->maxOffset;
    contentHeight = previous->contentHeight;
    firstIndex = previous->firstIndex;
    lastIndex = previous->lastIndex;
    invalidateItems();
    if (pendingScrollIndex < 0 && previous->pendingScrollIndex >= 0) {
        pendingScrollIndex = previous->pendingScrollIndex;
        pendingScrollAlignment = previous->pendingScrollAlignment;
    }
    offset = std::clamp(offset, 0.0f, std::max(maxOffset, 0.0f));
}

}  // namespace lumo
