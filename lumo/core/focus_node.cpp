#include "lumo/core/focus_node.h"

#include <stdexcept>

#include "lumo/core/focus_manager.h"
#include "lumo/core/window.h"

namespace lumo {

void FocusNode::attach(const std::shared_ptr<Widget>& w) {
    if (auto current = widget.lock(); current && current != w) {
        throw std::logic_error("A FocusNode may attach to only one mounted widget");
    }
    widget = w;
    if (restorePending && w && w->window()) {
        restorePending = false;
        if (w->interaction().focusable)
            w->window()->focusManager.requestFocus(w.get());
    }
}

void FocusNode::detach(Widget* w) {
    auto current = widget.lock();
    if (!w || current.get() != w)
        return;
    if (w->hasFocus())
        restorePending = true;
    if (w->window() && w->window()->focusManager.focusedWidget() == w)
        w->window()->focusManager.requestFocus(nullptr);
    widget.reset();
}

}  // namespace lumo
