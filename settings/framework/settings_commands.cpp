#include "settings/framework/settings_commands.h"

#include <stdexcept>
#include <type_traits>

#include "settings/framework/json_utilities.h"
#include "settings/framework/settings_messages.h"

namespace quorv::settings {
namespace {

// A member that does not read: the reason becomes the refusal's error.
struct BadMember : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const nlohmann::json& Member(const nlohmann::json& message, const char* key) {
    const auto it = message.find(key);
    if (it == message.end())
        throw BadMember(std::string("\"") + key + "\" is missing");
    return *it;
}

std::string TextOf(const nlohmann::json& message, const char* key) {
    const nlohmann::json& value = Member(message, key);
    if (!value.is_string())
        throw BadMember(std::string("\"") + key + "\" is not a text");
    return value.get<std::string>();
}

bool BoolOf(const nlohmann::json& message, const char* key) {
    const nlohmann::json& value = Member(message, key);
    if (!value.is_boolean())
        throw BadMember(std::string("\"") + key + "\" is not true or false");
    return value.get<bool>();
}

std::int64_t IntegerOf(const nlohmann::json& message, const char* key) {
    const nlohmann::json& value = Member(message, key);
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)))
        throw BadMember(std::string("\"") + key + "\" is not a whole number");
    return value.get<std::int64_t>();
}

bool IsCount(const nlohmann::json& value) {
    return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

std::uint64_t CountOf(const nlohmann::json& message, const char* key) {
    const nlohmann::json& value = Member(message, key);
    if (!IsCount(value))
        throw BadMember(std::string("\"") + key + "\" is not a whole number from 0");
    return value.get<std::uint64_t>();
}

bool FlagOf(const nlohmann::json& message, const char* key) {
    const auto it = message.find(key);
    return it != message.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::size_t> IndexOf(const nlohmann::json& message, const char* key) {
    const nlohmann::json& value = Member(message, key);
    if (!IsCount(value))
        return std::nullopt;
    return static_cast<std::size_t>(value.get<std::uint64_t>());
}

SettingsCommand Read(const std::string& action, const nlohmann::json& message, bool invalid) {
    if (action == kDraftChanged)
        return DraftChanged{{}, invalid};
    if (action == kWindowMinimize)
        return WindowMinimize{};
    if (action == kWindowMaximize)
        return WindowMaximize{};
    if (action == kWindowClose)
        return WindowClose{};
    if (action == kLanguageChanged) {
        nlohmann::json languages = nlohmann::json::parse(TextOf(message, "content"), nullptr, false);
        if (languages.is_discarded())
            throw BadMember("\"content\" is not a JSON text");
        return LanguageChanged{std::move(languages)};
    }
    if (action == kLanguagePatch)
        return LanguagePatch{IndexOf(message, "index"), TextOf(message, "path"), Member(message, "value")};
    if (action == kHotkeyEditing)
        return HotkeyEditing{BoolOf(message, "enabled")};
    if (action == kRunNative)
        return RunScript{TextOf(message, "script"), CountOf(message, "editor_serial")};
    if (action == kSaveActionNative)
        return SaveAction{IntegerOf(message, "index"), Member(message, "value")};
    if (action == kDeleteActionNative)
        return DeleteAction{IntegerOf(message, "index")};
    if (action == kNavigateNative)
        return NavigateTo{TextOf(message, "path"), FlagOf(message, "focus_update"), invalid};
    if (action == kSaveNative)
        return SaveNow{invalid};
    if (action == kReloadNative)
        return ReloadStored{};
    if (action == kCancelNative)
        return CancelRuns{};
    if (action == kInvalidNative)
        return RefuseInvalidInput{};
    return NativeCommand{message};
}

template <typename T>
constexpr std::string_view NameOf() {
    if constexpr (std::is_same_v<T, DraftChanged>)
        return kDraftChanged;
    else if constexpr (std::is_same_v<T, PendingDraftEdits>)
        return "draft_edits";
    else if constexpr (std::is_same_v<T, WindowMinimize>)
        return kWindowMinimize;
    else if constexpr (std::is_same_v<T, WindowMaximize>)
        return kWindowMaximize;
    else if constexpr (std::is_same_v<T, WindowClose>)
        return kWindowClose;
    else if constexpr (std::is_same_v<T, LanguageChanged>)
        return kLanguageChanged;
    else if constexpr (std::is_same_v<T, LanguagePatch>)
        return kLanguagePatch;
    else if constexpr (std::is_same_v<T, HotkeyEditing>)
        return kHotkeyEditing;
    else if constexpr (std::is_same_v<T, RunScript>)
        return kRunNative;
    else if constexpr (std::is_same_v<T, SaveAction>)
        return kSaveActionNative;
    else if constexpr (std::is_same_v<T, DeleteAction>)
        return kDeleteActionNative;
    else if constexpr (std::is_same_v<T, NavigateTo>)
        return kNavigateNative;
    else if constexpr (std::is_same_v<T, SaveNow>)
        return kSaveNative;
    else if constexpr (std::is_same_v<T, ReloadStored>)
        return kReloadNative;
    else if constexpr (std::is_same_v<T, CancelRuns>)
        return kCancelNative;
    else if constexpr (std::is_same_v<T, RefuseInvalidInput>)
        return kInvalidNative;
    else
        return {};
}

}  // namespace

std::string CommandName(const SettingsCommand& command) {
    return std::visit(
        [](const auto& c) -> std::string {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, NativeCommand>)
                return TextMember(c.message, "action");
            else if constexpr (std::is_same_v<T, RefusedMessage>)
                return c.action;
            else
                return std::string(NameOf<T>());
        },
        command);
}

SettingsCommand ReadCommand(const nlohmann::json& message, bool invalid) {
    const std::string action = TextMember(message, "action");
    try {
        return Read(action, message, invalid);
    } catch (const BadMember& e) {
        return RefusedMessage{action, action + ": " + e.what()};
    }
}

bool ActsOnTheDraft(const SettingsCommand& command) {
    return !std::holds_alternative<DraftChanged>(command) && !std::holds_alternative<PendingDraftEdits>(command) &&
           !std::holds_alternative<WindowMinimize>(command) && !std::holds_alternative<WindowMaximize>(command) &&
           !std::holds_alternative<LanguageChanged>(command) && !std::holds_alternative<LanguagePatch>(command) &&
           !std::holds_alternative<HotkeyEditing>(command) && !std::holds_alternative<RunScript>(command) &&
           !std::holds_alternative<RefusedMessage>(command);
}

}  // namespace quorv::settings
