#pragma once
// The text form of a gesture template: points separated by blanks, each "x,y" with decimal numbers,
// in a box of 0 to 100 with y growing downward ("0,100 0,0" is a stroke straight up).

#include <string_view>
#include <vector>

#include "input/gestures/stroke_geometry.h"

namespace quorv {

enum class TemplatePathStatus {
    kOk,
    // A coordinate does not begin with a number, or its value lies outside the range of a double.
    kBadNumber,
};

// Reads the points of a path text into `points` (cleared first). Repeated blanks are skipped, and so
// is a piece that is not two comma-separated parts. Each coordinate is read as strtod reads it:
// leading white space is allowed and trailing characters are ignored. On kBadNumber `points` holds
// what was read before the bad piece and the path must not be used.
TemplatePathStatus ParseTemplatePath(std::string_view text, std::vector<GesturePoint>& points);

}  // namespace quorv
