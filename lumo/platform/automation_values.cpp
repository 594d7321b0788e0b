#include "lumo/platform/automation_values.h"

#include <locale>
#include <sstream>

namespace lumo {

namespace {

constexpr int kControlTypes[] = {
    50026,  // group
    50000,  // button
    50020,  // text
    50004,  // edit
    50002,  // check box
    50013,  // radio button
    50002,  // switch: a check box
    50015,  // slider
    50006,  // image
    50005,  // hyperlink
    50032,  // window
    50032,  // dialog: a window
    50008,  // list
    50007,  // list item
    50026,  // container: a group
    50033,  // pane
    50009,  // menu
    50010,  // menu bar
    50011,  // menu item
    50003,  // combo box
    50018,  // tab
    50019,  // tab item
    50028,  // data grid
    50029,  // data item
    50034,  // header
    50035,  // header item
    50012,  // progress bar
    50038,  // separator
    50021,  // tool bar
    50017,  // status bar
    50022,  // tool tip
    50023,  // tree
    50024,  // tree item
};

}  // namespace

int automationControlType(int role) {
    constexpr int count = static_cast<int>(sizeof(kControlTypes) / sizeof(kControlTypes[0]));
    return role >= 0 && role < count ? kControlTypes[role] : kControlTypes[kSemanticGroup];
}

bool isAutomationControlElement(const Semantics& s) {
    return s.role != kSemanticGroup || !s.label.empty() || !s.description.empty() || !s.value.empty() ||
           s.actions != 0 || s.isSelectionContainer || s.selectable || s.hasRange || s.hasText;
}

bool isAutomationContentElement(const Semantics& s) {
    return s.role != kSemanticSeparator && isAutomationControlElement(s);
}

std::array<int32_t, 3> automationRuntimeId(uint64_t id) {
    return {3, static_cast<int32_t>(static_cast<uint32_t>(id >> 32)), static_cast<int32_t>(static_cast<uint32_t>(id))};
}

ScreenRect automationScreenRect(const Rect& bounds, float scale, Point clientOrigin) {
    const double s = scale;
    return {bounds.left * s + clientOrigin.x, bounds.top * s + clientOrigin.y, (bounds.right - bounds.left) * s,
            (bounds.bottom - bounds.top) * s};
}

bool isToggledOnValue(const std::string& value) {
    return value == "checked" || value == "on" || value == "true";
}

std::string rangeValueArgument(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << value;
    return out.str();
}

}  // namespace lumo
