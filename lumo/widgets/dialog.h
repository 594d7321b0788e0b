#pragma once
// Modal dialogs: a barrier that dims the window and closes the dialog when clicked, a ready-made dialog card,
// and showDialog, which floats a dialog in the middle of the window's Overlay above a blurred page.

#include <functional>
#include <memory>

#include "lumo/core/animation.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "lumo/widgets/overlay.h"

namespace lumo {

// Covers its parent in one colour; a click calls onDismiss when dismissible (and is swallowed either way).
class ModalBarrier : public WidgetOf<ModalBarrier, Container> {
public:
    ModalBarrier(Color color, bool dismissible, std::function<void()> onDismiss);
    static std::shared_ptr<ModalBarrier> create(Color color, bool dismissible, std::function<void()> onDismiss);
};

// The dialog card: surface colour, radius 4, a soft shadow and padding 24 around the child.
class Dialog : public WidgetOf<Dialog, Container> {
public:
    explicit Dialog(std::shared_ptr<Widget> content);
    static std::shared_ptr<Dialog> create(std::shared_ptr<Widget> content = nullptr);
};

// Shows the built dialog centred over a barrier in the Overlay found from `context`, with a scale-and-fade
// transition and the page blurred below; returns the entry that closes it. Without an Overlay: the line
// "showDialog: No Overlay found in context!" on standard error and in the "app" log, and null (the builder
// is not called).
std::shared_ptr<OverlayEntry> showDialog(Widget* context, std::function<std::shared_ptr<Widget>()> builder,
                                         AnimationOptions options = {});

}  // namespace lumo
