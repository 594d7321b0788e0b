#include "settings/framework/settings_updates.h"

#include <type_traits>

#include "settings/framework/settings_messages.h"

namespace quorv::settings {
namespace {

bool Flag(const nlohmann::json& message, const char* key) {
    const auto it = message.find(key);
    return it != message.end() && it->is_boolean() && it->get<bool>();
}

std::string Words(const nlohmann::json& message, const char* key) {
    const auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// 0 when missing or not a whole number of zero or more.
std::uint64_t Serial(const nlohmann::json& message) {
    const auto it = message.find("editor_serial");
    if (it == message.end())
        return 0;
    if (it->is_number_unsigned())
        return it->get<std::uint64_t>();
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(it->get<std::int64_t>());
    return 0;
}

}  // namespace

std::string UpdateName(const SettingsUpdate& update) {
    return std::visit(
        [](const auto& u) -> std::string {
            using U = std::decay_t<decltype(u)>;
            if constexpr (std::is_same_v<U, NoticeShown>)
                return std::string(kNotice);
            else if constexpr (std::is_same_v<U, ActionRunState>)
                return std::string(kActionRun);
            else if constexpr (std::is_same_v<U, ClockTick>)
                return std::string(kClock);
            else if constexpr (std::is_same_v<U, HotkeyStatuses>)
                return std::string(kHotkeyStatuses);
            else if constexpr (std::is_same_v<U, WindowStateChanged>)
                return std::string(kWindowState);
            else
                return u.type;
        },
        update);
}

SettingsUpdate ReadUpdate(const std::string& type, const nlohmann::json& message) {
    if (!message.is_object())
        return PassedOn{type, message};
    if (type == kNotice) {
        NoticeShown notice{Words(message, "text"), Flag(message, "error"), std::nullopt};
        if (const auto duration = message.find("duration"); duration != message.end() && duration->is_number())
            notice.durationMs = static_cast<int>(duration->get<double>());
        return notice;
    }
    if (type == kActionRun)
        return ActionRunState{Flag(message, "running"), Flag(message, "ok"), Words(message, "error"), Serial(message)};
    if (type == kClock)
        return ClockTick{};
    if (type == kWindowState)
        return WindowStateChanged{Flag(message, "maximized")};
    return PassedOn{type, message};
}

std::string UpdateFailureLog(const SettingsUpdate& update) {
    return std::visit(
        [](const auto& u) -> std::string {
            using U = std::decay_t<decltype(u)>;
            if constexpr (std::is_same_v<U, NoticeShown>)
                return "[Settings] Notice failed";
            else if constexpr (std::is_same_v<U, ActionRunState>)
                return "[Settings] Action run reply failed";
            else if constexpr (std::is_same_v<U, ClockTick>)
                return "[Settings] Schedule clock refresh failed";
            else if constexpr (std::is_same_v<U, HotkeyStatuses>)
                return "[Settings] Hotkey status refresh failed";
            else
                return "[Settings] Runtime view refresh failed";
        },
        update);
}

}  // namespace quorv::settings
