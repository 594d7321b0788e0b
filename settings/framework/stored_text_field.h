#pragma once
// A settings text field that can show a stored value. The toolkit hands what a field holds over to the
// field that replaces it at a rebuild, so typing survives rebuilds; a field built from the stored value
// (nothing typed for that setting, or the typed text dropped because the value changed elsewhere: a
// drawn gesture, a reload of the file) shows that value instead of the text it replaces.

#include <optional>
#include <string>

#include "lumo/core/widget_of.h"
#include "lumo/widgets/text_field.h"

namespace quorv::settings {

class StoredTextField : public lumo::WidgetOf<StoredTextField, lumo::TextField> {
public:
    using WidgetOf::WidgetOf;

    // Shows the stored value now and after the hand-over of a rebuild.
    void showStored(const std::string& value) {
        setText(value);
        stored_ = value;
    }

    void didUpdateWidget(lumo::Widget* oldWidget) override {
        lumo::TextField::didUpdateWidget(oldWidget);
        if (stored_ && oldWidget != this && text != *stored_)
            setText(*stored_);
    }

private:
    std::optional<std::string> stored_;
};

// Shows a stored value in a field made by Page::MakeTextField (a plain setText for other fields).
inline void ShowStoredText(lumo::TextField& field, const std::string& value) {
    if (auto* stored = dynamic_cast<StoredTextField*>(&field))
        stored->showStored(value);
    else
        field.setText(value);
}

}  // namespace quorv::settings
