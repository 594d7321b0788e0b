#include "settings/pages/schedule_status.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "app/util/clock.h"
#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/platform/fonts.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {
namespace {

constexpr std::int64_t kScheduleHourMs = 3600000;
const lumo::Color kScheduleRed = lumo::Color::fromRgb(0xEF4444);

std::int64_t ScheduleClockNow() {
    return SystemClock()->WallNow() / kWallTicksPerMs;
}

std::string ScheduleText(const nlohmann::json& task, const char* key, const char* fallback = "") {
    const auto it = task.find(key);
    return it != task.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

std::int64_t ScheduleNumber(const nlohmann::json& task, const char* key, std::int64_t fallback) {
    const auto it = task.find(key);
    return it != task.end() && it->is_number() ? it->get<std::int64_t>() : fallback;
}

void ScheduleParagraph(lumo::Canvas* canvas, const std::string& text, float x, float y, float size, lumo::Color color,
                       float boxWidth, float boxHeight) {
    lumo::Font font("Segoe UI", size);
    lumo::Paint ink;
    ink.color = color;
    canvas->drawParagraph(text, x, y, font, ink, std::max(boxWidth, 1.0f), boxHeight, 0, 1, 1, 1.2f);
}

}  // namespace

std::int64_t ScheduleWaitInterval(const std::string& trigger, std::int64_t remainingMs) {
    static const std::regex duration(R"((\d+(?:\.\d+)?)(ms|s|m|h|d))");
    std::int64_t interval = kScheduleHourMs;
    for (auto it = std::sregex_iterator(trigger.begin(), trigger.end(), duration); it != std::sregex_iterator(); ++it) {
        const std::string unit = (*it)[2].str();
        const double scale = unit == "d"   ? 86400000.0
                             : unit == "h" ? 3600000.0
                             : unit == "m" ? 60000.0
                             : unit == "s" ? 1000.0
                                           : 1.0;
        const double value = std::stod((*it)[1].str()) * scale;
        if (!(value > 0) || !std::isfinite(value))
            continue;
        interval = static_cast<std::int64_t>(std::min(value, 9.0e15));
        if (interval + 1000 >= remainingMs)
            break;
    }
    return interval;
}

std::string FormatScheduleDuration(std::int64_t ms) {
    const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
    auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

ScheduleReadout ReadScheduleTask(const Page& page, const nlohmann::json& task, std::int64_t nowMs) {
    ScheduleReadout r;
    const std::string status = ScheduleText(task, "status", "idle");
    r.stage = page.tr("settings.schedule.runtime_stage_" + status);
    r.failed = status == "error";
    const bool waiting = status == "waiting";
    r.timeLabel = page.tr(waiting ? "settings.schedule.runtime_countdown" : "settings.schedule.runtime_elapsed");
    if (waiting) {
        r.durationMs = std::max<std::int64_t>(0, ScheduleNumber(task, "next_run_at_ms", 0) - nowMs);
    } else {
        const std::int64_t finished = ScheduleNumber(task, "finished_at_ms", 0);
        const std::int64_t end = finished != 0 ? finished : nowMs;
        r.durationMs = std::max<std::int64_t>(0, end - ScheduleNumber(task, "started_at_ms", nowMs));
    }
    r.timeValue = FormatScheduleDuration(r.durationMs);
    const double elapsed = static_cast<double>(r.durationMs);
    if (status == "success" || status == "error")
        r.progress = 1;
    else if (status == "dispatching")
        r.progress = 0.22;
    else if (status == "running")
        r.progress = std::min(0.4 + elapsed / 12000, 0.92);
    else if (waiting)
        r.progress = std::clamp(
            1 - elapsed / static_cast<double>(ScheduleWaitInterval(ScheduleText(task, "trigger"), r.durationMs)), 0.0,
            0.96);
    return r;
}

ScheduleStatus::ScheduleStatus(const Page& p) : page(p), now(&ScheduleClockNow) {
    setHeight(144);
    setPadding(18);
    setCornerRadius(16);
    setBorder(1, page.tintColor);
    setBackgroundColor(page.surfaceColor);
    actionTitle = [](const std::string& name) { return name; };
}

ScheduleStatus::~ScheduleStatus() = default;

void ScheduleStatus::Update(const nlohmann::json& message) {
    const auto it = message.is_object() ? message.find("tasks") : message.end();
    tasks = it != message.end() && it->is_array() ? *it : nlohmann::json::array();
    if (selected >= tasks.size())
        selected = 0;
    setVisible(!tasks.empty());
    const bool erred = !tasks.empty() && tasks[selected].is_object() && !ScheduleText(tasks[selected], "error").empty();
    setHeight(tasks.size() > 1 || erred ? 166 : 144);
    markNeedsLayout();
    markNeedsRepaint();
}

void ScheduleStatus::onEvent(lumo::Event& e) {
    if (e.type == lumo::kEventMouseDown) {
        const auto& mouse = static_cast<const lumo::MouseEvent&>(e);
        const lumo::Point local = globalToLocal({mouse.x, mouse.y});
        if (mouse.button == lumo::kButtonPrimary && local.y > frame().height - 44 && local.y < frame().height - 24 &&
            local.x >= 16) {
            const auto k = static_cast<std::size_t>((local.x - 16) / 16);
            if (k < tasks.size()) {
                selected = k;
                markNeedsRepaint();
                e.handled = true;
                return;
            }
        }
    }
    lumo::Container::onEvent(e);
}

void ScheduleStatus::onPaint(lumo::Canvas* canvas) {
    if (!tasks.is_array() || tasks.empty() || !canvas)
        return;
    const nlohmann::json& task = tasks[std::min(selected, tasks.size() - 1)];
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& t = task.is_object() ? task : empty;
    const ScheduleReadout r = ReadScheduleTask(page, t, now ? now() : ScheduleClockNow());
    const Palette palette = MakePalette(page.dark);
    const lumo::Color c = r.failed ? kScheduleRed : palette.accent;
    const float w = frame().width;
    const float h = frame().height;
    lumo::Paint fill;

    lumo::LinearGradient wash;
    wash.endX = w;
    wash.endY = h;
    wash.colors = {lumo::lerpColor(page.surfaceColor, c, 0.075f), page.surfaceColor};
    wash.stops = {0, 1};
    lumo::Paint washPaint;
    washPaint.setLinearGradient(wash);
    canvas->drawRoundRect({1, 1, w - 1, h - 1}, 16, 16, washPaint);

    fill.color = lumo::withAlpha(c, 0.1f);
    canvas->drawRoundRect({w - 190, 16, w - 18, 104}, 12, 12, fill);
    const float stageWidth = lumo::Font("Segoe UI", 12).measureText(r.stage).width;
    fill.color = lumo::withAlpha(c, 0.12f);
    canvas->drawRoundRect({18, 14, stageWidth + 36, 37}, 11, 11, fill);
    ScheduleParagraph(canvas, r.stage, 27, 17, 12, c, w - 230, 20);
    ScheduleParagraph(canvas, ScheduleText(t, "name"), 18, 42, 23, page.textColor, w - 230, 32);
    const std::string detail = ScheduleText(t, "trigger") + "  \xC2\xB7  " + actionTitle(ScheduleText(t, "action"));
    ScheduleParagraph(canvas, detail, 18, 80, 12, page.mutedColor, w - 230, 22);
    ScheduleParagraph(canvas, r.timeLabel, w - 174, 27, 12, page.mutedColor, 145, 22);
    ScheduleParagraph(canvas, r.timeValue, w - 174, 51, 23, page.textColor, 145, 34);

    fill.color = lumo::withAlpha(c, 0.12f);
    canvas->drawRoundRect({18, h - 18, w - 18, h - 14}, 2, 2, fill);
    if (r.progress > 0) {
        fill.color = c;
        canvas->drawRoundRect({18, h - 18, 18 + (w - 36) * static_cast<float>(r.progress), h - 14}, 2, 2, fill);
    }
    if (const std::string error = ScheduleText(t, "error"); !error.empty())
        ScheduleParagraph(canvas, error, 18, 105, 12, kScheduleRed, w - 36, 22);
    if (tasks.size() > 1) {
        for (std::size_t k = 0; k < tasks.size(); ++k) {
            fill.color = k == selected ? palette.accent : lumo::withAlpha(page.mutedColor, 0.3f);
            canvas->drawCircle(24 + 16 * static_cast<float>(k), h - 34, 3.5f, fill);
        }
    }
}

}  // namespace quorv::settings
