#include "lumo/core/build_owner.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace lumo {

void BuildOwner::markNeedsBuild(const std::shared_ptr<Component>& component) {
    if (!component)
        return;
    table_[component.get()] = component;
}

void BuildOwner::remove(Component* component) {
    table_.erase(component);
}

void BuildOwner::flushDirty(Widget* root) {
    if (!root) {
        table_.clear();
        return;
    }
    std::unordered_map<Component*, std::weak_ptr<Component>> taken;
    taken.swap(table_);

    struct Entry {
        uint64_t depth;
        std::shared_ptr<Component> component;
    };
    std::vector<Entry> entries;
    for (const auto& [ptr, weak] : taken) {
        auto c = weak.lock();
        if (!c)
            continue;
        uint64_t depth = 0;
        for (auto p = c->parent(); p; p = p->parent())
            ++depth;
        entries.push_back({depth, c});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.depth < b.depth; });

    auto insideRoot = [root](Widget* w) {
        for (std::shared_ptr<Widget> cur = w->shared_from_this(); cur; cur = cur->parent()) {
            if (cur.get() == root)
                return true;
        }
        return false;
    };
    std::unordered_set<Component*> rebuilt;
    try {
        for (const auto& e : entries) {
            Component* c = e.component.get();
            if (!c->buildPending || c->buildOwner().get() != this || !insideRoot(c))
                continue;
            if (!rebuilt.insert(c).second)
                continue;
            c->afterMount();
        }
    } catch (...) {
        for (const auto& e : entries) {
            if (e.component->buildPending && e.component->buildOwner().get() == this)
                markNeedsBuild(e.component);
        }
        throw;
    }
}

void Component::setBuildOwner(const std::shared_ptr<BuildOwner>& owner) {
    if (auto current = owner_.lock(); current && current != owner)
        current->remove(this);
    owner_ = owner;
}

void Component::markNeedsBuild() {
    buildPending = true;
    if (auto owner = owner_.lock()) {
        owner->markNeedsBuild(std::static_pointer_cast<Component>(shared_from_this()));
    }
}

}  // namespace lumo
