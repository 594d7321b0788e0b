#pragma once
// A short text in a dark bubble with an arrow, shown in the window's Overlay while the pointer is over the
// wrapped widget: above it (below when there is no room above), centred on it and kept inside the Overlay. It
// fades and slides in over 150 ms, goes 60 ms after the pointer has left, and never takes input. The tooltip
// of a label that may be cut shows the label's whole text, and only while the label is cut.

#include <memory>
#include <string>

#include "lumo/core/animation.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"
#include "lumo/widgets/overlay.h"

namespace lumo {

class Text;

class Tooltip : public WidgetOf<Tooltip> {
public:
    static constexpr float kMaxTextWidth = 400.0f;
    static constexpr float kEdgeMargin = 4.0f;
    static constexpr int kHideDelayMs = 60;

    Tooltip(std::string text, std::shared_ptr<Widget> child);
    ~Tooltip() override;
    // The tooltip around the child. The child's own hover callback keeps running, before the tooltip's.
    static std::shared_ptr<Tooltip> create(std::string text, std::shared_ptr<Widget> child);
    // The tooltip around the child that holds `label`: shown only while the label is cut, with its text then.
    static std::shared_ptr<Tooltip> forCutLabel(const std::shared_ptr<Text>& label, std::shared_ptr<Widget> child);

    // Shows the bubble when none is shown.
    void show();
    // Hides the bubble 60 ms from now unless the pointer is back by then.
    void scheduleHide();
    // Dismisses the bubble now (it fades out).
    void hide();

    void onEvent(Event& e) override;
    void didUpdateWidget(Widget* old) override;

    AnimationOptions animationOptions;
    std::string text;
    std::shared_ptr<OverlayEntry> entry;
    bool pointerOver = false;
    bool forLabel = false;  // made by forCutLabel, for cutLabel
    std::weak_ptr<Text> cutLabel;
};

}  // namespace lumo
