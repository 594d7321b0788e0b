#pragma once
// The rescue record (rescue_record.h) on Windows: the keeper's file in the data folder, and what the next
// start does with a record that a killed run left behind.

#include <filesystem>
#include <functional>

#include "app/util/rescue_record.h"

namespace quorv::Utils {

// Shows again every recorded window that its program still owns and that is still hidden, restores the
// system cursors when the record says they were replaced, and removes the file. Only in the copy that
// holds the single-instance mutex: another copy's windows are not this copy's to show.
void RescueLeftovers(const std::filesystem::path& dataFolder);

// From now on each change of the keeper's record is written to the data folder by a job handed to `schedule`
// (the file is removed when the record is empty). The keeper outlives every job handed to `schedule`.
void StartRescueRecord(RescueRecordKeeper& keeper, const std::filesystem::path& dataFolder,
                       std::function<bool(std::function<void()>)> schedule);

}  // namespace quorv::Utils
