#pragma once
// The screenshot overlay as the commands' tests see it: the window exists only when the test says so, a
// start is handed to the test's recorder, and the busy state is the test's.

#include <functional>
#include <optional>
#include <string>

#include "actions/commands/screenshot_start.h"

namespace quorv::testing {

class FakeScreenshotOverlay final : public ScreenshotOverlay {
public:
    using StartRecorder =
        std::function<void(CaptureMode mode, const std::optional<ScreenRect>& region, const std::wstring& name)>;

    bool Ensure() override { return windowExists; }
    void Start(CaptureMode mode, const std::optional<ScreenRect>& region, const std::wstring& name) override {
        if (onStart)
            onStart(mode, region, name);
    }
    bool IsCaptureActive() const override { return captureActive; }

    bool windowExists = false;  // no screenshot window unless a test gives one: a start fails
    bool captureActive = false;
    StartRecorder onStart;
};

}  // namespace quorv::testing
