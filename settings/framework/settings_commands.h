#pragma once
// The settings pages' commands to the host. A page posts one of these through the Page's post function
// on its (render) thread; the host takes them in order on the UI thread. The logs name commands by
// CommandName.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/framework/draft_edits.h"

namespace quorv::settings {

// A control changed the Draft: the values now at the pointers it wrote (none when the control cannot name
// them; the host takes the Draft whole at its next save, rebuild or close), and whether the Draft holds an
// input that does not parse (the post function fills it in). The host saves soon.
struct DraftChanged {
    std::vector<DraftEdit> edits;
    bool invalid = false;
    bool operator==(const DraftChanged&) const = default;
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
// The whole edited language list.
struct LanguageChanged {
    nlohmann::json languages;
    bool operator==(const LanguageChanged&) const = default;
};
// One text of the language at index (empty: no position in the list).
struct LanguagePatch {
    std::optional<std::size_t> index;
    std::string path;
    nlohmann::json value;
    bool operator==(const LanguagePatch&) const = default;
};
// A hotkey field took or lost the focus.
struct HotkeyEditing {
    bool enabled = false;
    bool operator==(const HotkeyEditing&) const = default;
};
// The action editor's Run.
struct RunScript {
    std::string script;
    std::uint64_t editorSerial = 0;
    bool operator==(const RunScript&) const = default;
};
// The action editor's action stored at index (-1: appended).
struct SaveAction {
    std::int64_t index = 0;
    nlohmann::json value;
    bool operator==(const SaveAction&) const = default;
};
struct DeleteAction {
    std::int64_t index = 0;
    bool operator==(const DeleteAction&) const = default;
};
// The page at path; focusUpdate scrolls to the update card. invalid: filled in by the post function.
struct NavigateTo {
    std::string path;
    bool focusUpdate = false;
    bool invalid = false;
    bool operator==(const NavigateTo&) const = default;
};
// invalid: filled in by the post function.
struct SaveNow {
    bool invalid = false;
    bool operator==(const SaveNow&) const = default;
};
struct ReloadStored {
    bool operator==(const ReloadStored&) const = default;
};
struct CancelRuns {
    bool operator==(const CancelRuns&) const = default;
};
struct RefuseInvalidInput {
    bool operator==(const RefuseInvalidInput&) const = default;
};

// What the program's command handler does for the pages (SettingsHostServices::HandleCommand).
// The pages built again.
struct RefreshPages {
    bool operator==(const RefreshPages&) const = default;
};
// The section's defaults ("language": the built-in language list).
struct ResetSection {
    std::string section;
    bool operator==(const ResetSection&) const = default;
};
struct ResetInputStatsToday {
    bool operator==(const ResetInputStatsToday&) const = default;
};
struct OpenConfigFolder {
    bool operator==(const OpenConfigFolder&) const = default;
};
struct ExportConfig {
    bool operator==(const ExportConfig&) const = default;
};
struct ImportConfig {
    bool operator==(const ImportConfig&) const = default;
};
// The data the pages show, answered as the program's type messages.
struct RequestInputStats {
    bool operator==(const RequestInputStats&) const = default;
};
// Whether the statistics page shows: its snapshots come while it does.
struct SubscribeInputStats {
    bool enabled = false;
    bool operator==(const SubscribeInputStats&) const = default;
};
struct RequestDeviceSnapshot {
    bool operator==(const RequestDeviceSnapshot&) const = default;
};
struct RequestScheduleRuntime {
    bool operator==(const RequestScheduleRuntime&) const = default;
};
struct PairDevice {
    std::string deviceId;
    bool operator==(const PairDevice&) const = default;
};
// The user's answer to the pairing code shown for the device.
struct AnswerPairing {
    std::string deviceId;
    std::string code;
    bool accept = false;
    bool operator==(const AnswerPairing&) const = default;
};
struct UnpairDevice {
    std::string deviceId;
    bool operator==(const UnpairDevice&) const = default;
};
struct SetDeviceLayout {
    nlohmann::json layout;
    bool operator==(const SetDeviceLayout&) const = default;
};
struct GetVersion {
    bool operator==(const GetVersion&) const = default;
};
struct FetchVersion {
    std::string url;
    bool operator==(const FetchVersion&) const = default;
};
struct OpenUrl {
    std::string url;
    bool operator==(const OpenUrl&) const = default;
};

using ProgramRequest =
    std::variant<RefreshPages, ResetSection, ResetInputStatsToday, OpenConfigFolder, ExportConfig, ImportConfig,
                 RequestInputStats, SubscribeInputStats, RequestDeviceSnapshot, RequestScheduleRuntime, PairDevice,
                 AnswerPairing, UnpairDevice, SetDeviceLayout, GetVersion, FetchVersion, OpenUrl>;

// A page's request of the program; the pages are built again after it.
struct NativeCommand {
    ProgramRequest request;
    bool operator==(const NativeCommand&) const = default;
};

using SettingsCommand = std::variant<DraftChanged, WindowMinimize, WindowMaximize, WindowClose, LanguageChanged,
                                     LanguagePatch, HotkeyEditing, RunScript, SaveAction, DeleteAction, NavigateTo,
                                     SaveNow, ReloadStored, CancelRuns, RefuseInvalidInput, NativeCommand>;

// The names the logs use.
std::string CommandName(const SettingsCommand& command);
std::string RequestName(const ProgramRequest& request);

// Whether the host's copy of the configuration must hold the whole Draft before the command runs: the
// commands that save, rebuild or close.
bool ActsOnTheDraft(const SettingsCommand& command);

}  // namespace quorv::settings
