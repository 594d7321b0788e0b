#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lumo/core/widget.h"

namespace lumo {

// Implemented by list widgets so that focus traversal treats the whole list as one Tab stop.
class FocusListStop {
public:
    virtual ~FocusListStop() = default;
    virtual size_t focusItemCount() const = 0;
    // Focuses the first (forward) or last (backward) item.
    virtual void focusEdgeItem(bool forward) = 0;
};

// True when widget is root or lies in root's subtree; false when either is null.
bool isInSubtree(const Widget* root, const Widget* widget);
// First widget in depth-first pre-order whose key hash equals hash; null for hash 0.
Widget* findWidgetByKey(Widget* root, uint64_t hash);

// Keyboard focus, focus scopes, pointer capture, hover and the participants of the current pointer sequence
// of one window. Render thread only, under the window's frame mutex.
class FocusManager {
public:
    struct ScopeEntry {
        std::weak_ptr<Widget> scope;
        std::weak_ptr<Widget> restoreFocus;
    };

    Widget* focusedWidget() const { return focused.lock().get(); }
    Widget* pointerCapture() const { return captured.lock().get(); }
    Widget* hoveredWidget() const { return hoverTarget.lock().get(); }
    Widget* activeScope() const;

    // Moves the focus; null clears it. Refused outside the active scope and under invisible/disabled widgets.
    void requestFocus(Widget* widget);
    void clearFocus() { requestFocus(nullptr); }
    // Tab traversal from the focused widget inside the active scope (or root).
    void moveFocus(Widget* root, bool forward);
    void moveFocusFrom(Widget* root, Widget* from, bool forward);
    void setPointerCapture(Widget* widget);
    void releasePointerCapture();
    // Makes widget the hover target and sends the leave and enter events.
    void updateHover(Widget* widget);
    // Ends the pointer sequence: every live participant receives a cancel.
    void flushPendingEvents();
    void addParticipant(Widget* widget);

    std::vector<ScopeEntry> scopeStack;
    std::weak_ptr<Widget> focused;
    std::weak_ptr<Widget> captured;
    std::weak_ptr<Widget> hoverTarget;
    WidgetKey captureKey;
    WidgetKey hoverKey;
    WidgetKey focusKey;
    int32_t focusVisible = 0;
    bool windowActive = true;
    std::vector<std::weak_ptr<Widget>> participants;
    std::weak_ptr<Widget> claimant;

private:
    void collect(Widget* widget, std::vector<Widget*>& list, Widget* from) const;
    void focusStop(Widget* stop, bool forward);
};

}  // namespace lumo
