#pragma once
// The settings window's content until the full shell with its pages exists: the caption strip with
// the title and the window buttons, the gesture trail switch, the trail width stepper, the export
// button and the line that shows notices. Each control edits the Draft and posts "draft_changed" like
// every page control.

#include <functional>
#include <memory>
#include <string>

#include "settings/framework/draft.h"

namespace lumo {
class Widget;
}

namespace quorv::settings {

// What a build hands the window: the root widget made for a Page, with the error to show (empty: none).
using ShellBuilder = std::function<std::shared_ptr<lumo::Widget>(const Page& page, const std::string& pendingError)>;

std::shared_ptr<lumo::Widget> BuildBasicShell(const Page& page, const std::string& pendingError);

// The whole number at pointer moved by step and kept within low..high (low when there is none);
// the new value.
long long StepNumber(Draft& draft, const std::string& pointer, long long step, long long low, long long high);

}  // namespace quorv::settings
