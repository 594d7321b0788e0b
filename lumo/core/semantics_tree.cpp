#include "lumo/core/semantics_tree.h"

#include "lumo/core/element.h"
#include "lumo/core/widget.h"

namespace lumo {

namespace {

bool ancestorsEnabled(const Widget* w) {
    for (auto p = w->parent(); p; p = p->parent()) {
        if (!p->enabled)
            return false;
    }
    return true;
}

bool chainShown(const Widget* w) {
    for (std::shared_ptr<const Widget> cur = w->shared_from_this(); cur; cur = cur->parent()) {
        if (!cur->visible || cur->semanticsRecord.hidden)
            return false;
    }
    return true;
}

std::shared_ptr<SemanticsNode> buildNode(Widget* w, bool parentEnabled) {
    if (!w->visible)
        return nullptr;
    const Semantics s = w->semantics();
    if (s.hidden)
        return nullptr;
    auto node = std::make_shared<SemanticsNode>();
    node->id = w->id;
    node->enabled = parentEnabled && w->enabled;
    node->hidesSemantics = s.hidden;
    for (uint32_t bit = 1; bit != 0 && bit <= s.actions; bit <<= 1) {
        if (s.actions & bit)
            node->actionTargets[bit] = w->id;
    }
    for (const auto& c : childWidgetsOf(*w)) {
        if (auto child = buildNode(c.get(), node->enabled))
            node->children.push_back(child);
    }
    return node;
}

}  // namespace

std::shared_ptr<SemanticsNode> buildSemanticsTree(Widget* widget) {
    if (!widget || !chainShown(widget))
        return nullptr;
    return buildNode(widget, ancestorsEnabled(widget));
}

void SemanticsTree::index(const std::shared_ptr<SemanticsNode>& node, Widget* widget) {
    if (!node)
        return;
    byId[node->id] = node.get();
    if (widget)
        byWidget[widget] = node.get();
    const auto kids = widget ? childWidgetsOf(*widget) : std::vector<std::shared_ptr<Widget>>{};
    for (const auto& c : node->children) {
        Widget* match = nullptr;
        for (const auto& k : kids) {
            if (k->id == c->id)
                match = k.get();
        }
        index(c, match);
    }
}

void SemanticsTree::rebuild(Widget* widget) {
    root.reset();
    byId.clear();
    byWidget.clear();
    root = buildSemanticsTree(widget);
    index(root, widget);
}

void SemanticsTree::addRootChild(const std::shared_ptr<SemanticsNode>& node) {
    if (!root || !node)
        return;
    root->children.push_back(node);
    index(node, nullptr);
}

SemanticsNode* SemanticsTree::find(uint64_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

}  // namespace lumo
