#pragma once
// What the interaction hub reads of the program around it for every event, handed over by start-up: the
// pause state and whether a screenshot capture runs.

namespace quorv {

class InteractionHubHost {
public:
    virtual ~InteractionHubHost() = default;
    // True while the program is paused from the tray menu or the pause hotkey.
    virtual bool IsPaused() const = 0;
    // True while the screenshot overlay reports a capture in progress.
    virtual bool IsScreenshotBusy() const = 0;
};

}  // namespace quorv
