#pragma once

#include <memory>
#include <unordered_map>

#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

class Component;

// The table of components that wait for a rebuild. It holds no strong references: a component that dies
// while marked drops out at the next flush.
class BuildOwner : public std::enable_shared_from_this<BuildOwner> {
public:
    // Inserts or refreshes the component's entry.
    void markNeedsBuild(const std::shared_ptr<Component>& component);
    // Erases the component's entry when present.
    void remove(Component* component);
    // Rebuilds the marked components that are still pending, owned by this table and inside root's tree,
    // parents before descendants. A null root drops every entry.
    void flushDirty(Widget* root);
    size_t pendingCount() const { return table_.size(); }

private:
    std::unordered_map<Component*, std::weak_ptr<Component>> table_;
};

// A widget that builds its own subtree. Its rebuild is its afterMount operation, which the element tree calls
// after mount and update and the build owner calls for a pending rebuild.
class Component : public WidgetOf<Component> {
public:
    Component() { setDebugName("Component"); }

    void setBuildOwner(const std::shared_ptr<BuildOwner>& owner);
    // Called by the element tree when it mounts or updates the component.
    void bindOwner(const std::shared_ptr<BuildOwner>& owner) { setBuildOwner(owner); }
    std::shared_ptr<BuildOwner> buildOwner() const { return owner_.lock(); }
    // Sets the build-pending flag and marks the component with its build owner.
    void markNeedsBuild();
    bool isBuilt() const { return built; }

    bool buildPending = false;
    bool built = false;

private:
    std::weak_ptr<BuildOwner> owner_;
};

}  // namespace lumo
