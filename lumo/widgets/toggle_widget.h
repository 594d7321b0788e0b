#pragma once
// The common logic of on/off widgets: the state flips on a primary press, or on Enter or Space while the
// widget has the focus, through the accessibility action toggle, and the new state goes to the bound value
// and to a callback.

#include <functional>
#include <memory>

#include "lumo/core/reactive.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

// Stores the state into a bound value unless none is bound or it already holds it; the value's batch-update
// manager then rebuilds its readers at the next frame.
void writeBoolBinding(const std::shared_ptr<Ref<bool>>& binding, bool state);

// The input rules of on/off widgets: while disabled only focus-lost goes on; a primary press toggles (through
// the widget's toggle action) and goes on only when `pressGoesOn`; Enter or Space without modifiers toggles the
// focused widget and stops there. Returns whether the event still goes to Widget::onEvent.
bool routeToggleInput(Widget& widget, Event& e, bool pressGoesOn);

class ToggleWidget : public WidgetOf<ToggleWidget> {
public:
    ToggleWidget(bool initial, const char* name, int role);
    ~ToggleWidget() override;

    // The state a toggle produces.
    virtual bool nextValue() = 0;
    virtual bool isChecked() = 0;
    // Stores a new state into the bound value.
    virtual void writeBinding(bool state) = 0;

    void onEvent(Event& e) override;
    bool handleSemanticAction(SemanticAction action, const std::string& argument) override;

    ToggleWidget* setBinding(Ref<bool> value);

    std::shared_ptr<Ref<bool>> binding;
    bool checked;
    std::function<void(bool)> onChanged;
};

}  // namespace lumo
