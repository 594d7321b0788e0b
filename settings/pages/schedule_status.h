#pragma once
// The schedule page's live status card: one task of the schedule's runtime status with its stage, name,
// trigger and action, the countdown to its next run or the time its run has taken, a progress bar, its
// error, and one dot per task that picks the task shown.

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "settings/framework/draft.h"

namespace quorv::settings {

// What the card shows of one runtime task at a moment.
struct ScheduleReadout {
    std::string stage;      // the stage text
    std::string timeLabel;  // "Countdown" while waiting, else "Elapsed"
    std::string timeValue;  // "H:MM:SS"
    std::int64_t durationMs = 0;
    double progress = 0;
    bool failed = false;
};

// The milliseconds a waiting task's bar measures against: the first duration of its trigger
// ("25m", "2h", "1.5s", "300ms", "1d") that covers remainingMs within a second, else the last positive one
// found; one hour when the trigger names none.
std::int64_t ScheduleWaitInterval(const std::string& trigger, std::int64_t remainingMs);

// The runtime task read at nowMs (wall-clock milliseconds since 1970).
ScheduleReadout ReadScheduleTask(const Page& page, const nlohmann::json& task, std::int64_t nowMs);

// Hours (not wrapped at 24), then two-digit minutes and seconds: "0:05:09", "27:00:00".
std::string FormatScheduleDuration(std::int64_t ms);

class ScheduleStatus : public lumo::WidgetOf<ScheduleStatus, lumo::Container> {
public:
    explicit ScheduleStatus(const Page& page);
    ~ScheduleStatus() override;

    // Takes the "tasks" of a runtime status message; hidden while there are none.
    void Update(const nlohmann::json& message);
    void onEvent(lumo::Event& e) override;
    void onPaint(lumo::Canvas* canvas) override;

    Page page;
    nlohmann::json tasks;
    std::size_t selected = 0;
    // The wall clock in milliseconds since 1970.
    std::function<std::int64_t()> now;
    // The title of an action name for the detail line.
    std::function<std::string(const std::string&)> actionTitle;
};

}  // namespace quorv::settings
