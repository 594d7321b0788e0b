#pragma once
// How the accessibility tree's records are presented to UI Automation: control types, element kinds,
// runtime ids, screen rectangles and the texts of pattern values. Portable, so the rules are tested natively.

#include <array>
#include <cstdint>
#include <string>

#include "lumo/core/geometry.h"
#include "lumo/core/semantics.h"

namespace lumo {

// The framework id every element reports.
inline constexpr const char* kAutomationFrameworkId = "LUMO";

// The UI Automation control type of a role (a group for unknown roles).
int automationControlType(int role);
// True when the record says anything about its element (a role, text, actions or an item/range/text kind).
bool isAutomationControlElement(const Semantics& s);
// As isAutomationControlElement, but a separator is never content.
bool isAutomationContentElement(const Semantics& s);
// [3, high 32 bits, low 32 bits] of a widget id.
std::array<int32_t, 3> automationRuntimeId(uint64_t id);

// An element's rectangle in screen pixels: left, top, width and height.
struct ScreenRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};
// Window-logical bounds scaled by the display scale and moved to the client area's screen origin.
ScreenRect automationScreenRect(const Rect& bounds, float scale, Point clientOrigin);

// A check box or switch value that reads as "on".
bool isToggledOnValue(const std::string& value);
// A range value as the set-value argument: 17 significant digits in the classic locale.
std::string rangeValueArgument(double value);

}  // namespace lumo
