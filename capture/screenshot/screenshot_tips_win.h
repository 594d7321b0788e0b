#pragma once
// The tips a capture shows at the bottom right for three seconds, in the user's language.

#include <string>

namespace quorv {

void ShowScreenshotTip(const std::string& key, const std::string& fallback);
// The capture could not be taken or its result could not be carried out.
void ShowCaptureFailureTip();

}  // namespace quorv
