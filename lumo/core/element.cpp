#include "lumo/core/element.h"

#include <atomic>
#include <typeinfo>
#include <unordered_map>

#include "lumo/core/build_owner.h"
#include "lumo/core/focus_node.h"
#include "lumo/core/multi_child_widget.h"

namespace lumo {

namespace {

std::atomic<uint64_t> nextAutomaticKey{1};

uint64_t takeAutomaticKey() {
    uint64_t k = nextAutomaticKey.fetch_add(1);
    if (k == 0)
        k = nextAutomaticKey.fetch_add(1);  // never 0, even after wrapping
    return k;
}

void bindComponent(Widget& widget, const std::shared_ptr<BuildOwner>& owner) {
    if (auto* component = dynamic_cast<Component*>(&widget))
        component->bindOwner(owner);
}

}  // namespace

void ensureKey(Widget& widget) {
    if (widget.key().hash != 0)
        return;
    widget.assignElementKey({takeAutomaticKey(), std::string()});
}

std::vector<std::shared_ptr<Widget>> childWidgetsOf(const Widget& widget) {
    std::vector<std::shared_ptr<Widget>> out;
    if (const auto* multi = dynamic_cast<const MultiChildWidget*>(&widget)) {
        for (const auto& c : multi->children) {
            if (c)
                out.push_back(c);
        }
    } else if (widget.child()) {
        out.push_back(widget.child());
    }
    return out;
}

bool sameWidgetType(const Widget* a, const Widget* b) {
    return a && b && typeid(*a) == typeid(*b);
}

Element::Element(std::shared_ptr<Widget> w, std::shared_ptr<BuildOwner> owner)
    : widget(std::move(w)), buildOwner(std::move(owner)) {
    bindComponent(*widget, buildOwner);
    ensureKey(*widget);
    widget->markMounted();
    widget->onMount();
    widget->afterMount();
    mountChildren();
    builtRevision = widget->semanticsRevision();
}

void Element::mountChildren() {
    for (const auto& c : childWidgetsOf(*widget)) {
        ensureKey(*c);
        auto e = std::make_unique<Element>(c, buildOwner);
        e->parent = this;
        children.push_back(std::move(e));
    }
}

Element::~Element() {
    if (!widget)
        return;
    widget->markUnmounted();
    widget->cancelAnimations(false);
    for (auto& c : children)
        c.reset();
    children.clear();
    widget->onUnmount();
}

void Element::update(std::shared_ptr<Widget> next) {
    if (!next)
        return;
    if (next == widget && next->semanticsRevision() == builtRevision)
        return;
    if (next->key().hash == 0) {
        if (widget->key().hash != 0) {
            next->assignElementKey(widget->key());
        } else {
            ensureKey(*next);
        }
    }
    if (next != widget) {
        Widget* old = widget.get();
        if (sameWidgetType(next.get(), old))
            next->didUpdateWidget(old);
        old->cancelAnimations(false);
        old->markUnmounted();
        old->onUnmount();
        bindComponent(*next, buildOwner);
        next->onMount();
        next->markMounted();
    }
    widget = std::move(next);
    widget->afterMount();
    reconcileChildren();
    builtRevision = widget->semanticsRevision();
}

void Element::reconcileChildren() {
    const auto newChildren = childWidgetsOf(*widget);

    std::unordered_map<std::string, std::unique_ptr<Element>> byKey;
    std::vector<std::unique_ptr<Element>> positional;
    std::vector<std::unique_ptr<Element>> duplicates;
    for (auto& e : children) {
        const std::string& text = e->widget->key().text;
        if (!text.empty()) {
            if (byKey.count(text)) {
                duplicates.push_back(std::move(e));
            } else {
                byKey.emplace(text, std::move(e));
            }
        } else {
            positional.push_back(std::move(e));
        }
    }
    for (auto& d : duplicates)
        d.reset();
    children.clear();

    size_t cursor = 0;
    for (const auto& c : newChildren) {
        std::unique_ptr<Element> reused;
        if (!c->key().text.empty()) {
            if (auto it = byKey.find(c->key().text); it != byKey.end()) {
                reused = std::move(it->second);
                byKey.erase(it);
            }
        } else if (cursor < positional.size() && positional[cursor] &&
                   sameWidgetType(positional[cursor]->widget.get(), c.get())) {
            reused = std::move(positional[cursor]);
            ++cursor;
        }
        if (reused) {
            if (c->key().hash == 0 && reused->widget->key().hash != 0)
                c->assignElementKey(reused->widget->key());
            reused->update(c);
            reused->parent = this;
            children.push_back(std::move(reused));
        } else {
            ensureKey(*c);
            auto e = std::make_unique<Element>(c, buildOwner);
            e->parent = this;
            children.push_back(std::move(e));
        }
    }
    for (auto& e : positional)
        e.reset();
    for (auto& [text, e] : byKey)
        e.reset();
}

}  // namespace lumo
