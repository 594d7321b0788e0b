#pragma once
// The toolkit's select box: a bordered button showing the selected option's label (or a placeholder) and a
// chevron. A click, Enter, Space or Down opens a scrolling menu of the options in the window's Overlay, with
// the selected row marked and centred; choosing a row stores its value, closes the menu, gives the focus back
// to the button and reports the value. Escape or a click outside closes the menu.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumo/core/color.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"
#include "lumo/platform/fonts.h"
#include "lumo/widgets/overlay.h"

namespace lumo {

struct DropdownOption {
    std::string label;
    std::string value;
    // Carried with the option and copied; the button does not use them.
    std::shared_ptr<Widget> leading;
    std::shared_ptr<Widget> trailing;
    bool enabled = true;
};

class DropdownButton : public WidgetOf<DropdownButton> {
public:
    static constexpr float kRowHeight = 35.2f;
    static constexpr float kMaxMenuHeight = 288.0f;

    DropdownButton();
    ~DropdownButton() override;
    static std::shared_ptr<DropdownButton> create();

    DropdownButton* setOptions(std::vector<DropdownOption> list);
    DropdownButton* setValue(const std::string& v);
    DropdownButton* setOnChanged(std::function<void(const std::string&)> callback);

    // The selected option's label, or the placeholder when no option has the value.
    std::string shownLabel() const;
    // The shown label cut to `available` pixels with "…" (whole UTF-8 sequences only).
    std::string truncatedLabel(float available) const;
    bool menuOpen() const;
    // The menu's size for the Overlay it opens in.
    Size menuSize(float overlayWidth, float overlayHeight) const;

    void showMenu();
    void closeMenu();
    void chooseOption(const DropdownOption& option);

    void onUnmount() override;
    Size intrinsicSize(float maxWidth, float maxHeight) override;
    void onEvent(Event& e) override;
    void onPaint(Canvas* canvas) override;

    Font labelFont() const;
    // The colours in use: the custom set when useCustomColors is on, else the theme's roles.
    Color textColorNow() const;
    Color placeholderColorNow() const;
    Color menuBorderColorNow() const;
    Color accentColorNow() const;
    Color menuBackgroundColorNow() const;

    std::vector<DropdownOption> options;
    std::string value;
    std::string placeholder = "Select...";
    std::function<void(const std::string&)> onChanged;
    std::shared_ptr<OverlayEntry> menuEntry;
    bool pointerInside = false;
    bool useCustomColors = false;
    Color backgroundColor{0, 0, 0, 1};
    Color textColor{0, 0, 0, 1};
    Color placeholderColor{0, 0, 0, 1};
    Color menuBorderColor{0, 0, 0, 1};
    Color accentColor{0, 0, 0, 1};
    Color menuBackgroundColor{0, 0, 0, 1};
    float menuCornerRadius = 4.0f;
    // The open menu's rows, in option order.
    std::vector<std::weak_ptr<Widget>> menuRows;

private:
    // Moves the focus to the menu row at index (clamped); false when there is none to focus.
    bool focusMenuRow(int index);
    int selectedIndex() const;
    const DropdownOption* selectedOption() const;
};

}  // namespace lumo
