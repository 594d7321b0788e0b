#pragma once
// The settings host's updates to the pages. The host reads the program's {"type": ...} messages and its own
// events into these, each carrying only what changed, and posts them to the render thread, where the Draft
// applies them (ApplyUpdate) and hands them to the listener the page registered under the update's name. Each
// update's name is the "type" text of its message (settings_messages.h), and the logs name updates by it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorv::settings {

// "notice": a toast; durationMs replaces the toast's own duration when given.
struct NoticeShown {
    std::string text;
    bool error = false;
    std::optional<int> durationMs;
    bool operator==(const NoticeShown&) const = default;
};
// "action_run": a script of the action editor started (running) or ended (ok, or error's text); replies of
// another editorSerial are stale.
struct ActionRunState {
    bool running = false;
    bool ok = false;
    std::string error;
    std::uint64_t editorSerial = 0;
    bool operator==(const ActionRunState&) const = default;
};
// "clock": the schedule page's clock moved on.
struct ClockTick {
    bool operator==(const ClockTick&) const = default;
};
// "hotkey_statuses": the status line of each hotkey, in the order of the hotkey list (empty: the hotkey works).
struct HotkeyStatuses {
    std::vector<std::string> texts;
    bool operator==(const HotkeyStatuses&) const = default;
};
// "window_state": the settings window was maximised or restored.
struct WindowStateChanged {
    bool maximized = false;
    bool operator==(const WindowStateChanged&) const = default;
};
// Every other type (the snapshots, the version checks, the schedule status, ...): the message as its sender
// wrote it, for the page that shows it.
struct PassedOn {
    std::string type;
    nlohmann::json message;
    bool operator==(const PassedOn&) const = default;
};

using SettingsUpdate =
    std::variant<NoticeShown, ActionRunState, ClockTick, HotkeyStatuses, WindowStateChanged, PassedOn>;

// The "type" text of the update's message.
std::string UpdateName(const SettingsUpdate& update);

// Reads a type message into its update. Never throws: a member that does not read takes its default.
SettingsUpdate ReadUpdate(const std::string& type, const nlohmann::json& message);

// What the render thread logs when applying the update failed.
std::string UpdateFailureLog(const SettingsUpdate& update);

using UpdateListener = std::function<void(const SettingsUpdate&)>;

// A listener that calls handle with the update of type U and ignores any other.
template <class U, class Handle>
UpdateListener ListenFor(Handle handle) {
    return [handle = std::move(handle)](const SettingsUpdate& update) {
        if (const U* typed = std::get_if<U>(&update))
            handle(*typed);
    };
}

}  // namespace quorv::settings
