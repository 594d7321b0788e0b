#pragma once

#include <memory>

namespace lumo {

class Widget;

// Follows a widget across rebuilds and gives the focus back to the replacement widget.
class FocusNode {
public:
    // Starts following widget; a second live widget is a programming error (std::logic_error).
    void attach(const std::shared_ptr<Widget>& widget);
    // Stops following widget, remembering whether it had the focus.
    void detach(Widget* widget);

    std::weak_ptr<Widget> widget;
    bool restorePending = false;
};

}  // namespace lumo
