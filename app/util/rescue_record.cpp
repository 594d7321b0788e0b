#include "app/util/rescue_record.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/util/debug_log.h"
#include "app/util/json_file.h"
#include "app/util/text_conversion.h"

namespace quorv {

nlohmann::json RescueRecordToJson(const RescueRecord& record) {
    nlohmann::json windows = nlohmann::json::array();
    for (const RescueWindow& window : record.hiddenWindows) {
        windows.push_back({{"handle", window.handle}, {"process", window.processId}});
    }
    return {{"hidden_windows", std::move(windows)}, {"system_cursor_changed", record.systemCursorChanged}};
}

RescueRecord RescueRecordFromJson(const nlohmann::json& value) {
    RescueRecord record;
    if (!value.is_object()) {
        return record;
    }
    const auto cursor = value.find("system_cursor_changed");
    record.systemCursorChanged = cursor != value.end() && cursor->is_boolean() && cursor->get<bool>();
    const auto windows = value.find("hidden_windows");
    if (windows == value.end() || !windows->is_array()) {
        return record;
    }
    for (const nlohmann::json& entry : *windows) {
        if (!entry.is_object()) {
            continue;
        }
        const auto handle = entry.find("handle");
        const auto process = entry.find("process");
        if (handle == entry.end() || !handle->is_number_unsigned() || process == entry.end() ||
            !process->is_number_unsigned() || process->get<std::uint64_t>() > 0xFFFFFFFFu) {
            continue;
        }
        const RescueWindow window{handle->get<std::uint64_t>(), process->get<std::uint32_t>()};
        if (window.handle != 0) {
            record.hiddenWindows.push_back(window);
        }
    }
    return record;
}

bool ReadRescueRecordFile(const std::filesystem::path& path, RescueRecord& out) {
    nlohmann::json stored;
    std::string reason;
    const JsonFileState state = ReadJsonFileState(path, stored, reason);
    if (state == JsonFileState::kBroken) {
        std::error_code error;
        std::filesystem::remove(path, error);
        LogFormat("[Rescue] the record {} {}; {}", WideToUtf8(path.wstring()), reason,
                  error ? "it cannot be removed: " + error.message() : std::string("removed"));
    }
    if (state != JsonFileState::kRead) {
        return false;
    }
    out = RescueRecordFromJson(stored);
    return true;
}

bool ShouldShowAgain(const RescueWindow& recorded, const RescueWindowFacts& now) {
    return now.exists && !now.visible && recorded.processId != 0 && now.processId == recorded.processId;
}

void RescueRecordKeeper::StartWriting(Write write, Schedule schedule) {
    std::unique_lock lock(mutex_);
    write_ = std::move(write);
    schedule_ = std::move(schedule);
    ChangedLocked(lock);
}

void RescueRecordKeeper::AddHiddenWindow(const RescueWindow& window) {
    std::unique_lock lock(mutex_);
    auto& windows = record_.hiddenWindows;
    const auto same = [&window](const RescueWindow& kept) { return kept.handle == window.handle; };
    const auto found = std::find_if(windows.begin(), windows.end(), same);
    if (found != windows.end()) {
        if (*found == window) {
            return;
        }
        *found = window;
    } else {
        windows.push_back(window);
    }
    ChangedLocked(lock);
}

void RescueRecordKeeper::RemoveHiddenWindow(std::uint64_t handle) {
    std::unique_lock lock(mutex_);
    auto& windows = record_.hiddenWindows;
    const auto removed = std::remove_if(windows.begin(), windows.end(),
                                        [handle](const RescueWindow& kept) { return kept.handle == handle; });
    if (removed == windows.end()) {
        return;
    }
    windows.erase(removed, windows.end());
    ChangedLocked(lock);
}

void RescueRecordKeeper::SetSystemCursorChanged(bool changed) {
    std::unique_lock lock(mutex_);
    if (record_.systemCursorChanged == changed) {
        return;
    }
    record_.systemCursorChanged = changed;
    ChangedLocked(lock);
}

RescueRecord RescueRecordKeeper::Current() const {
    std::lock_guard lock(mutex_);
    return record_;
}

void RescueRecordKeeper::ChangedLocked(std::unique_lock<std::mutex>& lock) {
    if (!write_ || !schedule_ || writePending_) {
        return;
    }
    writePending_ = true;
    Schedule schedule = schedule_;
    lock.unlock();
    if (!schedule([this] { WriteLatest(); })) {
        lock.lock();
        writePending_ = false;
    }
}

void RescueRecordKeeper::WriteLatest() {
    std::lock_guard writing(writeMutex_);
    RescueRecord latest;
    Write write;
    {
        std::lock_guard lock(mutex_);
        writePending_ = false;
        latest = record_;
        write = write_;
    }
    if (write) {
        write(latest);
    }
}

}  // namespace quorv
