#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lumo/core/widget.h"

namespace lumo {

class BuildOwner;

// Gives a widget without a key the next automatic key (a process-wide counter starting at 1, empty text).
void ensureKey(Widget& widget);
// The non-null children of a widget: a multi-child widget's list, else its single child.
std::vector<std::shared_ptr<Widget>> childWidgetsOf(const Widget& widget);
// True when both are non-null and of exactly the same dynamic class.
bool sameWidgetType(const Widget* a, const Widget* b);

// One place in a window's widget tree, persistent across rebuilds. Mounting, updating and unmounting widgets
// happen here; children are matched by key text first, otherwise by position with an exact type check.
class Element {
public:
    // Mounts the widget and its whole subtree. The widget must not be null.
    Element(std::shared_ptr<Widget> widget, std::shared_ptr<BuildOwner> owner);
    // Unmounts the widget and its subtree (children before their parent).
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // Reconciles this element and its subtree with a new widget; a null widget is ignored.
    void update(std::shared_ptr<Widget> newWidget);

    std::shared_ptr<Widget> widget;
    std::shared_ptr<BuildOwner> buildOwner;
    uint64_t builtRevision = 0;
    Element* parent = nullptr;
    std::vector<std::unique_ptr<Element>> children;

private:
    void mountChildren();
    void reconcileChildren();
};

}  // namespace lumo
