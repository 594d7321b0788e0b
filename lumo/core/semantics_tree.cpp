#include "lumo/core/semantics_tree.h"

#include <algorithm>

#include "lumo/core/widget.h"
#include "lumo/core/widget_internal.h"

namespace lumo {

namespace {

// The mapping applied before `m` once a scrolling widget shifts its children's coordinates (m itself for
// other widgets).
Matrix withScrollShift(const Matrix& m, const Widget& w) {
    const Point scroll = detail::subtractScrollOffset(&w, {0, 0});
    return scroll.x == 0 && scroll.y == 0 ? m : m * Matrix::translation(scroll.x, scroll.y);
}

// The mapping from the widget's parent's child coordinates to window coordinates: what localToGlobal
// applies above the widget's own transform.
Matrix parentToWindow(const Widget& w) {
    Matrix m;
    for (std::shared_ptr<const Widget> cur = w.parent(); cur; cur = cur->parent())
        m = withScrollShift(cur->localTransform(), *cur) * m;
    return m;
}

bool isInteractive(const Semantics& s) {
    return s.actions != 0 || s.hasRange || s.selectable;
}

void collectPreOrder(SemanticsNode* node, std::vector<SemanticsNode*>& out) {
    out.push_back(node);
    for (const auto& c : node->children)
        collectPreOrder(c.get(), out);
}

void appendJoined(std::string& to, const std::string& part) {
    if (part.empty())
        return;
    if (!to.empty())
        to += ' ';
    to += part;
}

// Folds the node's descendants into it, unless two interactive nodes or a selection container are found.
void mergeDescendants(SemanticsNode& n) {
    std::vector<SemanticsNode*> all;
    collectPreOrder(&n, all);
    SemanticsNode* interactive = nullptr;
    for (SemanticsNode* p : all) {
        if (p->semantics.isSelectionContainer)
            return;
        if (isInteractive(p->semantics)) {
            if (interactive)
                return;
            interactive = p;
        }
    }
    const Semantics& own = n.semantics;
    Semantics m = own;
    if (interactive && interactive != &n) {
        m = interactive->semantics;
        n.textOwnerId = interactive->textOwnerId;
        m.role = own.role != 0 ? own.role : interactive->semantics.role;
        m.enabled = interactive->semantics.enabled && own.enabled;
        m.mergeDescendants = true;
        m.excludeChildren = own.excludeChildren;
        if (!own.value.empty())
            m.value = own.value;
    }
    m.label = own.label;
    m.description = own.description;
    const bool ownLabelEmpty = own.label.empty();
    const bool ownDescriptionEmpty = own.description.empty();
    for (SemanticsNode* p : all) {
        if (p->semantics.focused)
            m.focused = true;
        if (p != &n) {
            if (ownLabelEmpty)
                appendJoined(m.label, p->semantics.label);
            if (ownDescriptionEmpty)
                appendJoined(m.description, p->semantics.description);
            n.bounds = n.bounds.united(p->bounds);
        }
        for (uint32_t bit = 1; bit != 0 && bit <= p->semantics.actions; bit <<= 1) {
            if (!(p->semantics.actions & bit))
                continue;
            auto it = p->actionTargets.find(bit);
            const uint64_t target = it != p->actionTargets.end() ? it->second : p->id;
            n.actionTargets.emplace(bit, target);
        }
    }
    n.semantics = std::move(m);
    n.children.clear();
}

std::shared_ptr<SemanticsNode> hitTestFrom(const std::shared_ptr<SemanticsNode>& node, float x, float y) {
    if (!node || !node->bounds.contains(x, y))
        return nullptr;
    for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
        if (auto hit = hitTestFrom(*it, x, y))
            return hit;
    }
    return node;
}

bool sameTargets(const SemanticsNode& a, const SemanticsNode& b) {
    if (a.actionTargets.size() != b.actionTargets.size())
        return false;
    for (const auto& [action, target] : a.actionTargets) {
        auto it = b.actionTargets.find(action);
        if (it == b.actionTargets.end() || it->second != target)
            return false;
    }
    return true;
}

}  // namespace

namespace {

// Builds the node with the parent's coordinate mapping passed down, so each widget's corners are mapped
// once instead of walking up to the window for every corner.
std::shared_ptr<SemanticsNode> buildNode(Widget* w, bool parentEnabled, const Matrix& parentMapping) {
    if (!w)
        return nullptr;
    Semantics s = w->semantics();
    s.enabled = s.enabled && parentEnabled;
    if (s.hidden || !w->isVisible())
        return nullptr;
    auto node = std::make_shared<SemanticsNode>();
    node->id = w->id();
    node->textOwnerId = s.hasText ? w->id() : 0;
    const Matrix toWindow = parentMapping * w->localTransform();
    node->bounds = transformRect(toWindow, {0, 0, w->frame().width, w->frame().height});
    const bool childrenEnabled = s.enabled;
    const bool buildChildren = !s.excludeChildren;
    const bool merge = s.mergeDescendants;
    node->semantics = std::move(s);
    if (buildChildren) {
        const Matrix childMapping = withScrollShift(toWindow, *w);
        w->forEachChild([&](const std::shared_ptr<Widget>& c) {
            if (auto child = buildNode(c.get(), childrenEnabled, childMapping))
                node->children.push_back(std::move(child));
        });
    }
    if (merge)
        mergeDescendants(*node);
    return node;
}

}  // namespace

std::shared_ptr<SemanticsNode> buildSemanticsNode(Widget* w, bool parentEnabled) {
    return w ? buildNode(w, parentEnabled, parentToWindow(*w)) : nullptr;
}

std::shared_ptr<SemanticsNode> buildSemanticsTree(Widget* widget) {
    if (!widget)
        return nullptr;
    bool parentEnabled = true;
    for (auto p = widget->parent(); p; p = p->parent()) {
        if (!p->isVisible() || p->semanticsRecord().hidden)
            return nullptr;
        if (!p->isEnabled() || !p->semanticsRecord().enabled)
            parentEnabled = false;
    }
    return buildSemanticsNode(widget, parentEnabled);
}

void SemanticsTree::rebuild(Widget* widget) {
    root.reset();
    nodesById.clear();
    parentIds.clear();
    root = buildSemanticsTree(widget);
    indexNodes(root, 0);
}

void SemanticsTree::indexNodes(const std::shared_ptr<SemanticsNode>& node, uint64_t parentId) {
    if (!node)
        return;
    nodesById[node->id] = node;
    if (parentId != 0)
        parentIds[node->id] = parentId;
    for (const auto& c : node->children)
        indexNodes(c, node->id);
}

std::shared_ptr<SemanticsNode> SemanticsTree::nodeById(uint64_t id) const {
    auto it = nodesById.find(id);
    return it == nodesById.end() ? nullptr : it->second;
}

std::shared_ptr<SemanticsNode> SemanticsTree::parentOf(uint64_t id) const {
    auto it = parentIds.find(id);
    return it == parentIds.end() ? nullptr : nodeById(it->second);
}

std::shared_ptr<SemanticsNode> SemanticsTree::hitTest(float x, float y) const {
    return hitTestFrom(root, x, y);
}

bool sameSemantics(const Semantics& a, const Semantics& b) {
    return a.role == b.role && a.actions == b.actions && a.label == b.label && a.value == b.value &&
           a.description == b.description && a.enabled == b.enabled && a.hidden == b.hidden &&
           a.mergeDescendants == b.mergeDescendants && a.excludeChildren == b.excludeChildren &&
           a.hasRange == b.hasRange && a.rangeValue == b.rangeValue && a.rangeMinimum == b.rangeMinimum &&
           a.rangeMaximum == b.rangeMaximum && a.rangeSmallChange == b.rangeSmallChange &&
           a.rangeLargeChange == b.rangeLargeChange && a.isSelectionContainer == b.isSelectionContainer &&
           a.canSelectMultiple == b.canSelectMultiple && a.selectionRequired == b.selectionRequired &&
           a.selectable == b.selectable && a.selected == b.selected && a.expandable == b.expandable &&
           a.expanded == b.expanded && a.isGrid == b.isGrid && a.isGridItem == b.isGridItem &&
           a.gridRowCount == b.gridRowCount && a.gridColumnCount == b.gridColumnCount && a.gridRow == b.gridRow &&
           a.gridColumn == b.gridColumn && a.hasText == b.hasText && a.obscured == b.obscured && a.text == b.text &&
           a.textSelectionStart == b.textSelectionStart && a.textSelectionEnd == b.textSelectionEnd;
}

std::vector<SemanticsChange> diffSemanticsTrees(const SemanticsNodeMap& before, const SemanticsNodeMap& after) {
    std::vector<SemanticsChange> changes;
    for (const auto& [id, a] : before) {
        auto it = after.find(id);
        if (it == after.end()) {
            changes.push_back({id, kSemanticsRemoved});
            continue;
        }
        const SemanticsNode& b = *it->second;
        if (!sameSemantics(a->semantics, b.semantics) || !sameTargets(*a, b) || a->textOwnerId != b.textOwnerId)
            changes.push_back({id, kSemanticsChanged});
        if (a->bounds != b.bounds)
            changes.push_back({id, kSemanticsBoundsChanged});
        if (a->semantics.focused != b.semantics.focused)
            changes.push_back({id, kSemanticsFocusChanged});
    }
    for (const auto& [id, b] : after) {
        if (!before.count(id))
            changes.push_back({id, kSemanticsAdded});
    }
    return changes;
}

}  // namespace lumo
