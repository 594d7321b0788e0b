#pragma once
// The rows of a gesture rule list ({"enabled", "shape", "action"} objects) and their shape cell with its
// picker popup, which the global and the application gesture rule pages share.

#include <memory>
#include <string>

#include "lumo/core/color.h"
#include "lumo/core/widget_of.h"
#include "settings/framework/draft.h"
#include "settings/pages/gesture_preview.h"

namespace lumo {
class Column;
class Widget;
}  // namespace lumo

namespace quorv::settings {

// The two shapes of the wheel turned while the gesture button is held; they have no drawn path.
bool IsWheelSwitchShape(const std::string& shape);
// The text shown for a shape: the translation of a wheel shape, else the name itself.
std::string ShapeLabel(const Page& page, const std::string& shape);

// A shape picture that draws the wheel shapes as a vertical arrow (up or down).
class RuleGesturePreview : public lumo::WidgetOf<RuleGesturePreview, GesturePreview> {
public:
    explicit RuleGesturePreview(lumo::Color color);
    ~RuleGesturePreview() override;

    void setShape(const std::string& shape, const std::string& pathText);
    void onPaint(lumo::Canvas* canvas) override;

    std::string shape;
    lumo::Color arrowColor;
};

// The shape cell of a rule row for the "shape" text at pointer; a tap opens the picker with every
// recorded shape and the two wheel shapes. A name cut to the cell's width shows whole in a tooltip.
std::shared_ptr<lumo::Widget> ShapePicker(const std::shared_ptr<Page>& page, const std::string& pointer);

// One reorderable row per rule of the array at listPointer, then the add button.
void RuleList(const std::shared_ptr<Page>& page, const std::shared_ptr<lumo::Column>& column,
              const std::string& listPointer);

// The editor of the application rule group at groupPointer ("/match_custom/N"): name, "ignore global",
// the covered applications as chips and the group's rules.
void BuildRuleGroupEditor(const std::shared_ptr<Page>& page, const std::shared_ptr<lumo::Column>& column,
                          const std::string& groupPointer);
// The width of a match entry's field for its text: 8 per byte plus 28, within 85..180.
float MatchEntryWidth(const std::string& entry);

}  // namespace quorv::settings
