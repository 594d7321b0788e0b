#pragma once
// What receives the input statistics' counts: the statistics service in the program, a recorder in tests.
// Portable.

#include <string>
#include <vector>

#include "app/util/screen_geometry.h"

namespace quorv {

class InputStatsSink {
public:
    virtual ~InputStatsSink() = default;
    virtual void RecordKey(std::string name) = 0;
    virtual void RecordLeftClick() = 0;
    virtual void RecordRightClick() = 0;
    virtual void RecordWheel() = 0;
    // Consecutive pointer positions, in order (the travel counts each step between them).
    virtual void RecordMouseMoves(const std::vector<ScreenPoint>& points) = 0;
};

}  // namespace quorv
