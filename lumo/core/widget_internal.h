#pragma once

#include "lumo/core/geometry.h"

namespace lumo {
class Widget;
namespace detail {
// Coordinate mapping across a scrolling parent: a point in the child's parent space loses (or gains) the
// parent's scroll offset along its axis. Other parents leave the point unchanged.
Point subtractScrollOffset(const Widget* parent, Point p);
Point addScrollOffset(const Widget* parent, Point p);
}  // namespace detail
}  // namespace lumo
