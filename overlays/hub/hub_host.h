#pragma once
// What the interaction hub needs of the program around it, handed over by start-up: the pause state, the
// settings window's statistics page and the copy of a selected text.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace quorv {

class InteractionHubHost {
public:
    virtual ~InteractionHubHost() = default;
    // True while the program is paused from the tray menu or the pause hotkey.
    virtual bool IsPaused() const = 0;
    // The settings window's handle, or null while it has none.
    virtual void* SettingsWindow() const = 0;
    // True while the settings window shows the statistics page (visible, not minimised).
    virtual bool IsShowingInputStats() const = 0;
    // Hands a message to the settings pages.
    virtual void PostSettingsMessage(const nlohmann::json& message) = 0;
    // True while the screenshot overlay reports a capture in progress.
    virtual bool IsScreenshotBusy() const = 0;
    // Copies the text selected in the foreground program and puts the user's clipboard back; the text, or
    // kNoSelectedText when there is none.
    virtual std::string CopySelectedText() = 0;
};

}  // namespace quorv
