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
    setDebugName("ListView");
    editBoxStyle().clipsContent = true;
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
    positionedOffset = -1.0;
    clearLayoutFailure();
    markNeedsLayout();
}

void ListView::setItemExtent(float extent) {
    itemExtent = extent;
    extentsDirty = true;
    positionedOffset = -1.0;
    clearLayoutFailure();
    markNeedsLayout();
}

void ListView::setItemExtentBuilder(ExtentBuilder builder) {
    measuredMode = false;
    extentBuilder = std::move(builder);
    extentsDirty = true;
    positionedOffset = -1.0;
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
    measuredSum = 0.0;
    measuredCount = 0;
    lastWidth = -1.0f;
    invalidateExtents();
}

void ListView::setController(std::shared_ptr<ScrollController> c) {
    replaceScrollController(controller, std::move(c), *this, inTree);
    markNeedsLayout();
}

void ListView::invalidateExtents() {
    extentsDirty = true;
    positionedOffset = -1.0;
    clearLayoutFailure();
    markNeedsLayout();
}

void ListView::dropRows() {
    if (!children.empty())
        removeAllChildren();
    rows.clear();
    rowKeys.clear();
}

void ListView::dropKeys() {
    keyBlocks.clear();
    keysMade = 0;
    keySet.clear();
}

void ListView::invalidateItems() {
    dropRows();
    dropKeys();
    rowCache.clear();
    pendingFocusIndex = -1;
    keysDirty = true;
    extentsDirty = true;
    lastIndex = -1;
    positionedOffset = -1.0;
    clearLayoutFailure();
    markNeedsLayout();
}

void ListView::setScrollOffset(double newOffset) {
    if (!std::isfinite(newOffset))
        fail("Invalid scroll offset");
    pendingScrollIndex = -1;
    pendingFocusIndex = -1;
    const double most = reachableMaxOffset(newOffset);
    if (most != maxOffset)
        refreshContentHeight();
    offset = std::clamp(newOffset, 0.0, most);
    markNeedsLayout();
}

void ListView::jumpToScrollOffset(float o) {
    jumpToOffset(o);
}

void ListView::jumpToOffset(double o) {
    setScrollOffset(o);
    repositionRows();
    positionedOffset = offset;
}

// ---- extents ----

double ListView::offsetOfItem(int index) const {
    if (usesGridLayout())
        return static_cast<double>(itemExtent + gridSpacing()) * static_cast<double>(index / std::max(columns, 1));
    if (extentBuilder || measuredMode) {
        index = std::clamp(index, 0, itemCount);
        extendExtentsTo(index);
        if (blockStarts.empty())
            return 0.0;
        return knownOffset(std::min(index, knownItemCount()));
    }
    return static_cast<double>(index) * itemExtent;
}

double ListView::itemHeight(int index) const {
    if ((extentBuilder || measuredMode) && !usesGridLayout())
        return offsetOfItem(index + 1) - offsetOfItem(index);
    return itemExtent;
}

int ListView::knownItemCount() const {
    if (blockStarts.empty())
        return 0;
    return static_cast<int>(std::min<int64_t>(itemCount, static_cast<int64_t>(blockStarts.size() - 1) * kLazyBlock));
}

double ListView::knownOffset(int index) const {
    const int block = index / kLazyBlock;
    if (index % kLazyBlock == 0 || index == knownItemCount())
        return index % kLazyBlock == 0 ? blockStarts[static_cast<size_t>(block)] : blockStarts.back();
    return offsetsOfBlock(block)[static_cast<size_t>(index % kLazyBlock)];
}

bool ListView::sumBlock(int block, std::vector<double>& into) const {
    const int from = block * kLazyBlock;
    const int to = std::min(itemCount, from + kLazyBlock);
    into.clear();
    into.reserve(static_cast<size_t>(to - from) + 1);
    double total = blockStarts[static_cast<size_t>(block)];
    into.push_back(total);
    for (int i = from; i < to; ++i) {
        const double h = measuredMode ? measuredHeightOf(i) : extentBuilder(i);
        const double next = total + h;
        if (!std::isfinite(h) || !(h > 0.0) || !std::isfinite(next) || !(next > total)) {
            extentError = true;
            return false;
        }
        total = next;
        into.push_back(total);
    }
    return true;
}

const std::vector<double>& ListView::offsetsOfBlock(int block) const {
    const auto at = static_cast<size_t>(block);
    if (at >= blockOffsets.size())
        blockOffsets.resize(at + 1);
    std::vector<double>& offsets = blockOffsets[at];
    if (offsets.empty() && !sumBlock(block, offsets)) {
        // Only a builder that changed its answer gets here; the layout reports it.
        const auto count = static_cast<size_t>(std::min(itemCount - block * kLazyBlock, kLazyBlock)) + 1;
        offsets.resize(count, offsets.back());
    }
    return offsets;
}

void ListView::extendExtentsTo(int index) const {
    if (!(extentBuilder || measuredMode) || extentError)
        return;
    if (blockStarts.empty())
        blockStarts.push_back(0.0);
    const int known = knownItemCount();
    if (index <= known || known >= itemCount)
        return;
    const int lastBlock = std::min(index, itemCount - 1) / kLazyBlock;
    std::vector<double> passed;
    while (static_cast<int>(blockStarts.size()) - 1 <= lastBlock) {
        const int block = static_cast<int>(blockStarts.size()) - 1;
        if (block < lastBlock) {
            if (!sumBlock(block, passed))
                return;
            blockStarts.push_back(passed.back());
            continue;
        }
        if (static_cast<size_t>(block) >= blockOffsets.size())
            blockOffsets.resize(static_cast<size_t>(block) + 1);
        std::vector<double>& kept = blockOffsets[static_cast<size_t>(block)];
        if (!sumBlock(block, kept)) {
            kept.clear();
            return;
        }
        blockStarts.push_back(kept.back());
    }
}

void ListView::forgetExtentsFrom(int index) {
    const auto block = static_cast<size_t>(std::max(index, 0) / kLazyBlock);
    if (block + 1 < blockStarts.size())
        blockStarts.resize(block + 1);
    if (block < blockOffsets.size())
        blockOffsets.resize(block);
}

const std::string& ListView::keyOf(int index) {
    const auto block = static_cast<size_t>(index / kLazyBlock);
    if (block >= keyBlocks.size())
        keyBlocks.resize(block + 1);
    std::vector<std::string>& keysOfBlock = keyBlocks[block];
    if (keysOfBlock.empty()) {
        const int from = static_cast<int>(block) * kLazyBlock;
        const int to = std::min(itemCount, from + kLazyBlock);
        keysOfBlock.reserve(static_cast<size_t>(to - from));
        for (int i = from; i < to; ++i) {
            std::string k = keyBuilder(i);
            if (k.empty() || !keySet.insert(k).second)
                fail("List item keys must be nonempty and unique");
            keysOfBlock.push_back(std::move(k));
        }
        keysMade += to - from;
    }
    return keysOfBlock[static_cast<size_t>(index % kLazyBlock)];
}

double ListView::measuredAverage() const {
    return measuredCount > 0 ? static_cast<double>(static_cast<float>(measuredSum / measuredCount)) : itemExtent;
}

double ListView::measuredHeightOf(int index) const {
    const auto at = static_cast<size_t>(index);
    return at < measured.size() && measured[at] ? measuredHeights[at] : measuredAverage();
}

double ListView::estimatedContentHeight() const {
    if (blockStarts.empty())
        return 0.0;
    const int known = knownItemCount();
    double total = blockStarts.back();
    if (known < itemCount) {
        const double each = measuredMode ? measuredAverage() : known > 0 ? total / known : itemExtent;
        total += each * (itemCount - known);
    }
    return total;
}

double ListView::reachableMaxOffset(double wanted) const {
    const double estimated = std::max(maxOffset, 0.0);
    if (usesGridLayout() || !(extentBuilder || measuredMode) || extentsDirty || extentError || blockStarts.empty())
        return estimated;
    double most = std::max(estimatedContentHeight() - frame().height, 0.0);
    if (wanted >= most && knownItemCount() < itemCount) {
        extendExtentsTo(itemCount);
        if (!extentError)
            most = std::max(estimatedContentHeight() - frame().height, 0.0);
    }
    return most;
}

void ListView::refreshContentHeight() {
    if (usesGridLayout() || !(extentBuilder || measuredMode) || extentsDirty || extentError || blockStarts.empty())
        return;
    contentHeight = estimatedContentHeight();
    maxOffset = std::max(contentHeight - frame().height, 0.0);
}

void ListView::extendExtentsPast(double y) const {
    if (!(extentBuilder || measuredMode))
        return;
    extendExtentsTo(0);
    std::vector<double> passed;
    while (!extentError && knownItemCount() < itemCount && !(blockStarts.back() > y)) {
        const int block = static_cast<int>(blockStarts.size()) - 1;
        if (!sumBlock(block, passed))
            return;
        blockStarts.push_back(passed.back());
        if (passed.back() > y) {
            if (static_cast<size_t>(block) >= blockOffsets.size())
                blockOffsets.resize(static_cast<size_t>(block) + 1);
            blockOffsets[static_cast<size_t>(block)] = std::move(passed);
            passed = {};
        }
    }
}

int ListView::itemAt(double y) const {
    if (itemCount <= 0)
        return 0;
    int index;
    if ((extentBuilder || measuredMode) && !usesGridLayout()) {
        extendExtentsPast(y);
        const int known = knownItemCount();
        if (known == 0)
            return 0;
        // The last known block that starts at or above y, then the last of its items that does.
        const int blocks = (known + kLazyBlock - 1) / kLazyBlock;
        const auto starts = blockStarts.begin();
        const int block =
            std::clamp(static_cast<int>(std::upper_bound(starts, starts + blocks, y) - starts) - 1, 0, blocks - 1);
        const std::vector<double>& offsets = offsetsOfBlock(block);
        const int inBlock = std::min(kLazyBlock, known - block * kLazyBlock);
        const int at =
            static_cast<int>(std::upper_bound(offsets.begin(), offsets.begin() + inBlock, y) - offsets.begin()) - 1;
        index = block * kLazyBlock + std::max(at, 0);
    } else {
        // Compared before the cast: a position that is not a number (an extent of 0 or a NaN
        // coordinate) or lies beyond the last row has no int value.
        const double position = y / itemExtent;
        if (!(position >= 0.0))
            return 0;
        if (position >= static_cast<double>(itemCount))
            return itemCount - 1;
        index = static_cast<int>(position);
    }
    return std::clamp(index, 0, itemCount - 1);
}

int ListView::firstItemFrom(double y) const {
    const int at = itemAt(y);
    if (blockStarts.empty())
        return at;
    return knownOffset(std::min(at, knownItemCount())) >= y ? at : at + 1;
}

void ListView::updateExtents() {
    if (!(itemExtent > 0.0f))
        itemExtent = kDefaultItemExtent;
    if (extentsDirty) {
        if (measuredMode && measured.size() > static_cast<size_t>(itemCount)) {
            measuredHeights.resize(static_cast<size_t>(itemCount));
            measured.resize(static_cast<size_t>(itemCount));
            measuredSum = 0.0;
            measuredCount = 0;
            for (size_t i = 0; i < measured.size(); ++i) {
                if (measured[i]) {
                    measuredSum += measuredHeights[i];
                    ++measuredCount;
                }
            }
        }
        blockStarts.clear();
        blockOffsets.clear();
        extentError = false;
        extentsDirty = false;
    }
    if (usesGridLayout()) {
        const int rowsOfCells = (itemCount + columns - 1) / std::max(columns, 1);
        contentHeight =
            itemCount == 0 ? 0.0 : rowsOfCells * static_cast<double>(itemExtent + gridSpacing()) - gridSpacing();
    } else if (extentBuilder || measuredMode) {
        extendExtentsPast(offset + frame().height);
        if (extentError)
            fail("Invalid item extent or content height");
        contentHeight = estimatedContentHeight();
    } else {
        contentHeight = offsetOfItem(itemCount);
    }
    if (!std::isfinite(contentHeight))
        fail("Invalid content height");
    maxOffset = std::max(contentHeight - frame().height, 0.0);
    offset = std::clamp(offset, 0.0, maxOffset);
}

double ListView::alignedOffsetForItem(int index, ListAlignment alignment) const {
    const double a = offsetOfItem(index);
    const double e = itemHeight(index);
    const double c = a + e;
    const double h = frame().height;
    double target = offset;
    switch (alignment) {
        case ListAlignment::Start:
            target = a;
            break;
        case ListAlignment::Center:
            target = a + (e - h) / 2.0;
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
    return std::clamp(target, 0.0, reachableMaxOffset(target));
}

bool ListView::ensureVisible(Widget* descendant, const Rect& rect, bool alignStart) {
    if (!isAncestorWidget(this, descendant))
        return false;
    const Rect r = mapRectBetweenWidgets(this, descendant, rect);
    const double change = alignStart ? r.top : r.bottom - frame().height;
    const double target = std::clamp(offset + change, 0.0, reachableMaxOffset(offset + change));
    if (!std::isfinite(target) || std::fabs(target - offset) < 0.001f)
        return false;
    jumpToOffset(target);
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
        contentHeight = 0.0;
        maxOffset = 0.0;
        pendingScrollIndex = -1;
        pendingFocusIndex = -1;
        scrollbarDragging = false;
    }
}

void ListView::layOutListContent(float w, float h) {
    const int newColumns = std::max(gridColumnCount(w), 1);
    if (newColumns != columns) {
        const double inside = offset - offsetOfItem(firstIndex);
        columns = newColumns;
        offset = offsetOfItem(firstIndex) + inside;
        positionedOffset = -1.0;
    }
    if (measuredMode) {
        const int anchor = itemAt(offset);
        const double inside = offset - offsetOfItem(anchor);
        if (w != lastWidth) {
            lastWidth = w;
            extentsDirty = true;
        }
        if (extentsDirty) {
            updateExtents();
            offset = std::clamp(offsetOfItem(anchor) + inside, 0.0, maxOffset);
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
        refreshContentHeight();
        pendingScrollIndex = -1;
    }
    layoutRows(w, h);
    if (measuredMode && scrolledTo >= 0) {
        if (scrolledTo >= firstIndex && scrolledTo <= lastIndex &&
            rowHasUnbuiltComponent(rows[static_cast<size_t>(scrolledTo - firstIndex)].get())) {
            pendingScrollIndex = scrolledTo;
        }
        const double again = alignedOffsetForItem(scrolledTo, pendingScrollAlignment);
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
    const float cellWidth = std::max((frame().width - spacing * static_cast<float>(columns - 1)) / columns, 0.0f);
    for (size_t k = 0; k < rows.size(); ++k) {
        const int i = firstIndex + static_cast<int>(k);
        const float x = usesGridLayout() ? (spacing + cellWidth) * static_cast<float>(i % columns) : 0.0f;
        const auto y = static_cast<float>(offsetOfItem(i) - offset);
        Widget& row = *rows[k];
        if (row.transform().translationX != x || row.transform().translationY != y)
            row.setTranslation(x, y);
    }
}

void ListView::layoutRows(float w, float h) {
    // Keys: the first block now; parked rows whose key is gone are dropped once every key is known.
    if (keysDirty && keyBuilder) {
        dropKeys();
        if (itemCount > 0)
            keyOf(0);
        if (keysMade == itemCount) {
            for (auto it = rowCache.begin(); it != rowCache.end();)
                it = keySet.count(it->first) ? std::next(it) : rowCache.erase(it);
        }
        keysDirty = false;
    }
    const bool keyed = static_cast<bool>(keyBuilder);

    // Nothing to show.
    if (!(itemExtent > 0.0f) || !(h > 0.0f) || itemCount == 0 || !itemBuilder) {
        if (!rows.empty() || !children.empty())
            invalidateItems();
        firstIndex = 0;
        lastIndex = -1;
        return;
    }

    // The old rows, by key when keyed.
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

    // The visible range.
    int first;
    int last;
    if (usesGridLayout()) {
        const double pitch = itemExtent + gridSpacing();
        const int r = static_cast<int>(std::floor(offset / pitch));
        first = std::min(columns * r, itemCount - 1);
        last = std::min(itemCount - 1, (static_cast<int>(std::ceil(h / pitch)) + r + 2) * columns - 1);
    } else if (extentBuilder || measuredMode) {
        first = itemAt(offset);
        extendExtentsPast(offset + h);
        const int beyond = firstItemFrom(offset + h);
        last = std::min(itemCount - 1, beyond + 1);
    } else {
        first = static_cast<int>(std::floor(offset / itemExtent));
        last = static_cast<int>(std::min<int64_t>(itemCount - 1, first + static_cast<int64_t>(h / itemExtent) + 1));
    }
    first = std::clamp(first, 0, itemCount - 1);
    firstIndex = first;
    lastIndex = last;

    // Build or reuse every row of the range.
    const float spacing = gridSpacing();
    const float cellWidth = std::max((w - spacing * static_cast<float>(columns - 1)) / columns, 0.0f);
    const bool rightToLeft = layoutDirection() == 1;
    bool measuredChanged = false;
    int firstChanged = itemCount;
    const double averageBefore = measuredAverage();
    for (int i = first; i <= last; ++i) {
        std::shared_ptr<Widget> row;
        bool fresh = false;
        if (keyed) {
            const std::string& k = keyOf(i);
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
            const std::string& k = keyOf(i);
            rowKeys.push_back(k);
            row->setKey(kItemKeyPrefix + k);
        } else {
            rowKeys.emplace_back();
            if (!row->key().isSet())
                row->setKey(kRowKeyPrefix + std::to_string(i));
        }
        if (row->parent().get() != this) {
            fresh = true;
            row->setPositionAbsolute();
            addChild(row);
        }
        LayoutBox& box = row->layoutBox();
        const auto extent = static_cast<float>(itemHeight(i));
        if (!measuredMode) {
            const LayoutLength current = box.height();
            if (fresh || current.unit != LayoutUnit::Point || current.value != extent)
                box.setHeight(extent);
        }
        const LayoutLength currentWidth = box.width();
        if (fresh || currentWidth.unit != LayoutUnit::Point || currentWidth.value != cellWidth)
            box.setWidth(cellWidth);
        box.calculate(cellWidth, measuredMode ? kLayoutUndefined : extent, rightToLeft);
        row->applyLayout();
        if (measuredMode && !rowHasUnbuiltComponent(row.get()) && std::isfinite(row->frame().height) &&
            row->frame().height > 0.0f) {
            const auto at = static_cast<size_t>(i);
            if (at >= measured.size()) {
                measured.resize(at + 1, false);
                measuredHeights.resize(at + 1, itemExtent);
            }
            if (!measured[at] || measuredHeights[at] != row->frame().height) {
                if (measured[at])
                    measuredSum -= measuredHeights[at];
                else
                    ++measuredCount;
                measuredHeights[at] = row->frame().height;
                measuredSum += row->frame().height;
                measured[at] = true;
                measuredChanged = true;
                firstChanged = std::min(firstChanged, i);
            }
        }
        const float x = usesGridLayout() ? (spacing + cellWidth) * static_cast<float>(i % columns) : 0.0f;
        const auto y = static_cast<float>(offsetOfItem(i) - offset);
        if (row->transform().translationX != x || row->transform().translationY != y)
            row->setTranslation(x, y);
    }

    // Rows that left the range: parked when keyed, else let go.
    for (size_t k = 0; k < oldRows.size(); ++k) {
        if (reused[k])
            continue;
        const std::shared_ptr<Widget>& row = oldRows[k];
        if (std::find(rows.begin(), rows.end(), row) != rows.end())
            continue;
        removeChild(row);
        const bool keyMayLive = k < oldKeys.size() && (keySet.count(oldKeys[k]) || keysMade < itemCount);
        if (keyed && keyMayLive && cacheCapacity > 0)
            rowCache[oldKeys[k]] = {row, ++cacheStamp};
    }
    // Keep the cache within its capacity, dropping the rows parked longest ago.
    while (rowCache.size() > cacheCapacity) {
        auto oldest = std::min_element(rowCache.begin(), rowCache.end(),
                                       [](const auto& a, const auto& b) { return a.second.stamp < b.second.stamp; });
        rowCache.erase(oldest);
    }
    // Children in index order, so that later items paint and hit-test on top.
    if (children != rows) {
        for (const auto& row : rows)
            layoutBox().removeChild(&row->layoutBox());
        for (const auto& row : rows)
            layoutBox().addChild(&row->layoutBox());
        children = rows;
        markSemanticsDirty();
    }

    // Measured heights: unmeasured items take the average, and the first row stays where it was. The offsets
    // from the first changed item on (from the first unmeasured one when the average moved) are made again.
    if (measuredMode && measuredChanged) {
        const double oldFirstOffset = offsetOfItem(first);
        int from = firstChanged;
        if (measuredAverage() != averageBefore) {
            int unmeasured = 0;
            while (unmeasured < from && static_cast<size_t>(unmeasured) < measured.size() &&
                   measured[static_cast<size_t>(unmeasured)])
                ++unmeasured;
            from = unmeasured;
        }
        forgetExtentsFrom(from);
        extendExtentsPast(offset + h);
        contentHeight = estimatedContentHeight();
        if (extentError || !std::isfinite(contentHeight))
            fail("Invalid measured content height");
        const double firstOffset = offsetOfItem(first);
        const double firstHeight = offsetOfItem(first + 1) - firstOffset;
        maxOffset = std::max(contentHeight - h, 0.0);
        offset = std::clamp(firstOffset + std::min(firstHeight, offset - oldFirstOffset), 0.0, maxOffset);
        repositionRows();
        markNeedsLayout();
    }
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
    offset = std::clamp(offset, 0.0, std::max(maxOffset, 0.0));
}

}  // namespace lumo
