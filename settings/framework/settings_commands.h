#pragma once
// The settings pages' commands to the host. A page posts an {"action": ...} object through the Page's post
// function, which reads it on the page's (render) thread into one of these; the host takes them in order on
// the UI thread. Each command's name is the "action" text of its message (settings_messages.h), and the logs
// name commands by it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "settings/framework/draft_edits.h"

namespace quorv::settings {

// "draft_changed": the values the Draft changed since the host last heard of it (none when the page changed
// nothing the host lacks), and whether the Draft holds an input that does not parse. The host saves soon.
struct DraftChanged {
    std::vector<DraftEdit> edits;
    bool invalid = false;
    bool operator==(const DraftChanged&) const = default;
};
// No message of its own: the Draft's edits the host lacks, sent by the post function just before a command
// that acts on the host's copy of the configuration (ActsOnTheDraft). The host takes them into its copy
// without marking anything to save.
struct PendingDraftEdits {
    std::vector<DraftEdit> edits;
    bool operator==(const PendingDraftEdits&) const = default;
};
struct WindowMinimize {
    bool operator==(const WindowMinimize&) const = default;
};
struct WindowMaximize {
    bool operator==(const WindowMaximize&) const = default;
};
struct WindowClose {
    bool operator==(const WindowClose&) const = default;
};
// "language_changed": the whole edited language list.
struct LanguageChanged {
    nlohmann::json languages;
    bool operator==(const LanguageChanged&) const = default;
};
// "language_patch": one text of the language at index (empty: the message named no whole number from 0).
struct LanguagePatch {
    std::optional<std::size_t> index;
    std::string path;
    nlohmann::json value;
    bool operator==(const LanguagePatch&) const = default;
};
// "hotkey_editing": a hotkey field took or lost the focus.
struct HotkeyEditing {
    bool enabled = false;
    bool operator==(const HotkeyEditing&) const = default;
};
// "run_native": the action editor's Run.
struct RunScript {
    std::string script;
    std::uint64_t editorSerial = 0;
    bool operator==(const RunScript&) const = default;
};
// "save_action_native": the action editor's action stored at index (-1: appended).
struct SaveAction {
    std::int64_t index = 0;
    nlohmann::json value;
    bool operator==(const SaveAction&) const = default;
};
// "delete_action_native".
struct DeleteAction {
    std::int64_t index = 0;
    bool operator==(const DeleteAction&) const = default;
};
// "navigate_native": the page at path; focusUpdate scrolls to the update card.
struct NavigateTo {
    std::string path;
    bool focusUpdate = false;
    bool invalid = false;
    bool operator==(const NavigateTo&) const = default;
};
// "save_native".
struct SaveNow {
    bool invalid = false;
    bool operator==(const SaveNow&) const = default;
};
// "reload_native", "cancel_native", "invalid_native".
struct ReloadStored {
    bool operator==(const ReloadStored&) const = default;
};
struct CancelRuns {
    bool operator==(const CancelRuns&) const = default;
};
struct RefuseInvalidInput {
    bool operator==(const RefuseInvalidInput&) const = default;
};
// Every other action ("refresh_native", resets, import and export, data requests, device commands, ...): the
// message as the page posted it, for the program's command handler; the pages are built again after it.
struct NativeCommand {
    nlohmann::json message;
    bool operator==(const NativeCommand&) const = default;
};
// A message of a known action whose members do not read: its action and the reason.
struct RefusedMessage {
    std::string action;
    std::string error;
    bool operator==(const RefusedMessage&) const = default;
};

using SettingsCommand =
    std::variant<DraftChanged, PendingDraftEdits, WindowMinimize, WindowMaximize, WindowClose, LanguageChanged,
                 LanguagePatch, HotkeyEditing, RunScript, SaveAction, DeleteAction, NavigateTo, SaveNow, ReloadStored,
                 CancelRuns, RefuseInvalidInput, NativeCommand, RefusedMessage>;

// The action text of the command's message ("" for a native command without one; "draft_edits" for the
// pending edits, which have no message).
std::string CommandName(const SettingsCommand& command);

// Reads a page's message; invalid is the Draft's invalid flag for the commands that carry it. A draft change
// comes with no edits (the post function adds them). Never throws: a message whose members do not read
// becomes a RefusedMessage.
SettingsCommand ReadCommand(const nlohmann::json& message, bool invalid);

// Whether the host's copy of the configuration must hold the Draft's edits before the command runs: the
// commands that save, rebuild or close (not the draft change itself, which carries them).
bool ActsOnTheDraft(const SettingsCommand& command);

}  // namespace quorv::settings
