#pragma once

#include "lumo/core/headless_window.h"

namespace lumo::test {

// A window without a platform, for tests that need widgets attached to a window.
using TestWindow = HeadlessWindow;

}  // namespace lumo::test
