#pragma once
// What tests may reach inside a Widget: its state set as it stands, marking nothing and telling no one.

#include "lumo/core/widget.h"

namespace lumo {

class WidgetTestApi {
public:
    explicit WidgetTestApi(Widget& widget) : widget_(widget) {}

    // The record semantics() starts from, to change in place.
    Semantics& semanticsRecord() { return widget_.semanticsRecord_; }
    // Enabled or disabled without the focus or the semantics being told.
    void setEnabled(bool enabled) { widget_.enabled_ = enabled; }
    // The pointer state, as if input had left it so.
    void setHovered(bool hovered) { widget_.node_.hovered = hovered; }
    void setPressed(bool pressed) { widget_.node_.pressed = pressed; }
    // The width the last layout call was given (-1 before the first).
    float lastLayoutWidth() const { return widget_.lastLayoutWidth_; }

private:
    Widget& widget_;
};

}  // namespace lumo
