#include "lumo/widgets/toggle_widget.h"

#include "lumo/core/event.h"
#include "lumo/widgets/button.h"

namespace lumo {

void writeBoolBinding(const std::shared_ptr<Ref<bool>>& binding, bool state) {
    if (!binding || !*binding || binding->impl->value == state)
        return;
    binding->set(state);
}

bool routeToggleInput(Widget& widget, Event& e, bool pressGoesOn) {
    if (!widget.isEnabled())
        return e.type == kEventFocusLost;
    if (e.type == kEventMouseDown && static_cast<MouseEvent&>(e).button == kButtonPrimary) {
        widget.handleSemanticAction(SemanticAction::Toggle, std::string());
        e.handled = true;
        return pressGoesOn;
    }
    if (isActivationKey(e) && widget.hasFocus()) {
        widget.handleSemanticAction(SemanticAction::Toggle, std::string());
        e.handled = true;
        e.stopPropagation = true;
        return false;
    }
    return true;
}

ToggleWidget::ToggleWidget(bool initial, const char* name, int role) : checked(initial) {
    setDebugName(name);
    setFocusable(true);
    editSemanticsRecord().role = role;
    editSemanticsRecord().actions =
        static_cast<uint32_t>(SemanticAction::Focus) | static_cast<uint32_t>(SemanticAction::Toggle);
}

ToggleWidget::~ToggleWidget() = default;

ToggleWidget* ToggleWidget::setBinding(Ref<bool> value) {
    binding = value ? std::make_shared<Ref<bool>>(std::move(value)) : nullptr;
    return this;
}

bool ToggleWidget::handleSemanticAction(SemanticAction action, const std::string& argument) {
    if (action != SemanticAction::Toggle || !isEnabled())
        return Widget::handleSemanticAction(action, argument);
    const bool next = nextValue();
    if (next == isChecked())
        return true;
    checked = next;
    writeBinding(next);
    markDirty(Dirty::Paint | Dirty::Semantics);
    if (onChanged) {
        auto callback = onChanged;
        callback(next);
    }
    return true;
}

void ToggleWidget::onEvent(Event& e) {
    if (routeToggleInput(*this, e, true))
        Widget::onEvent(e);
}

}  // namespace lumo
