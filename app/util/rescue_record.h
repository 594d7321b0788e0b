#pragma once
// What the program has taken from other programs and must give back even when it is killed or fails fast
// (neither reaches the crash filter): the windows it holds hidden to the tray and a replaced system cursor.
// The keeper holds the current record and has it written to the data folder whenever it changes; the
// next start reads it, shows those windows again, restores the cursors and removes the file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quorv {

inline constexpr const char* kRescueRecordFileName = "rescue.json";

struct RescueWindow {
    std::uint64_t handle = 0;
    std::uint32_t processId = 0;  // the window's owner when it was hidden: a handle can be reused
    bool operator==(const RescueWindow&) const = default;
};

struct RescueRecord {
    std::vector<RescueWindow> hiddenWindows;
    bool systemCursorChanged = false;
    bool Empty() const { return hiddenWindows.empty() && !systemCursorChanged; }
    bool operator==(const RescueRecord&) const = default;
};

nlohmann::json RescueRecordToJson(const RescueRecord& record);
// Entries that are not windows (no handle, wrong types) are skipped; anything else gives an empty record.
RescueRecord RescueRecordFromJson(const nlohmann::json& value);

// The record a previous run left in the file at path, into out; false when there is none to act on. A
// file that exists but does not read is logged and removed (it holds nothing to give back and would be
// read again at every start).
bool ReadRescueRecordFile(const std::filesystem::path& path, RescueRecord& out);

// What the system says about a recorded window at the next start.
struct RescueWindowFacts {
    bool exists = false;
    std::uint32_t processId = 0;
    bool visible = false;
};

// Shown again only when the same program still owns it and it is hidden.
bool ShouldShowAgain(const RescueWindow& recorded, const RescueWindowFacts& now);

// The record of this run. Each change asks `schedule` to run a write once (none while one is pending); the
// write then takes the latest record, so a burst of changes costs one write. Thread-safe.
class RescueRecordKeeper {
public:
    using Write = std::function<void(const RescueRecord&)>;
    using Schedule = std::function<bool(std::function<void()>)>;

    // Until this is called, changes are only kept.
    void StartWriting(Write write, Schedule schedule);

    void AddHiddenWindow(const RescueWindow& window);
    void RemoveHiddenWindow(std::uint64_t handle);
    void SetSystemCursorChanged(bool changed);
    RescueRecord Current() const;

private:
    void ChangedLocked(std::unique_lock<std::mutex>& lock);
    void WriteLatest();

    mutable std::mutex mutex_;
    RescueRecord record_;
    Write write_;
    Schedule schedule_;
    bool writePending_ = false;
    std::mutex writeMutex_;  // one write at a time, each of the latest record
};

}  // namespace quorv
