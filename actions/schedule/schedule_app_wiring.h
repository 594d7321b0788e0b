#pragma once
// Connects the process-wide schedule manager to the application's start-up and main-window calls.

namespace quorv {

struct AppServices;

// Fills the schedule seams: start, task runner, reload, shutdown and the dispatch report of a due
// task that the main window received (its runtime document goes to the settings window).
void FillScheduleSeams(AppServices& services);

}  // namespace quorv
