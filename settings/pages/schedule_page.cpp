#include "settings/pages/schedule_page.h"

#include <atomic>
#include <chrono>

#include "app/config/config_keys.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/checkbox.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/sortable.h"
#include "settings/pages/schedule_status.h"
#include "settings/pages/schedule_trigger.h"

namespace quorv::settings {
namespace {

const std::string kScheduleTasks = ConfigPointer(kScheduleSection, kScheduleTasksKey);
constexpr const char* kScheduleRuntime = "schedule_runtime_update";

using SchedulePage = std::shared_ptr<Page>;

void PostScheduleChange(const Page& page, bool rebuild) {
    if (!page.post)
        return;
    page.post(ChangedAt(*page.draft, {"/" + std::string(kScheduleSection)}));
    if (rebuild)
        page.post(NativeCommand{RefreshPages{}});
}

void OpenTriggerDialog(const SchedulePage& page, const std::string& taskPath,
                       const std::weak_ptr<lumo::Button>& weakButton) {
    const auto button = weakButton.lock();
    if (!button)
        return;
    auto edit = std::make_shared<TriggerEdit>(
        ParseTriggerEdit(ReadAs<std::string>(page->draft->config, taskPath + "/trigger")));
    auto body = page->MakeColumn();
    body->setSpacing(18);
    BuildTriggerFields(page, edit, body);
    page->Modal(
        button, page->tr("settings.schedule.trigger_modal_title"),
        ReadAs<std::string>(page->draft->config, taskPath + "/name"), body,
        [page, edit, taskPath, weakButton] {
            const std::string text = edit->ToText();
            WriteAt(page->draft->config, taskPath + "/trigger", text);
            if (const auto shown = weakButton.lock())
                shown->setText(TriggerSummary(*page, text));
            PostScheduleChange(*page, false);
            return true;
        },
        false, 544, false);
}

std::shared_ptr<lumo::Widget> ScheduleTaskRow(const SchedulePage& page, std::size_t index) {
    const std::string path = kScheduleTasks + "/" + std::to_string(index);
    const nlohmann::json& config = page->draft->config;
    const bool enabled = ReadAs<bool>(config, path + "/enabled");
    const std::string name = ReadAs<std::string>(config, path + "/name");
    const std::string trigger = ReadAs<std::string>(config, path + "/trigger");
    ReadAs<std::string>(config, path + "/action");
    const Palette palette = MakePalette(page->dark);

    auto check = lumo::Checkbox::create(enabled);
    check->setActiveColor(palette.accent);
    check->setSize(20, 20);
    check->setSemanticsLabel(name);
    check->setOnChanged([page, path](bool on) {
        WriteAt(page->draft->config, path + "/enabled", on);
        PostScheduleChange(*page, false);
    });

    auto nameField = page->MakeTextField(page->tr("settings.schedule.name_placeholder"));
    nameField->setHeight(38);
    nameField->setText(name);
    // A rebuild after a delete or move must not hand this row's text to the task now at its index.
    const nlohmann::json* id = FindAt(config, path + "/id");
    nameField->setKey("schedule-task-" + (id != nullptr && id->is_string() ? id->get<std::string>() : path));
    nameField->setOnChanged([page, path](const std::string& text) {
        WriteAt(page->draft->config, path + "/name", text);
        PostScheduleChange(*page, false);
    });

    auto triggerButton = page->MakeButton(TriggerSummary(*page, trigger), nullptr);
    triggerButton->setOutlinedVariant();
    triggerButton->setColors(lumo::ColorSpec::fromColor(palette.border), lumo::ColorSpec::fromColor(page->textColor));
    triggerButton->setBorderColor(page->tintColor);
    triggerButton->setHeight(38);
    triggerButton->setSemanticsLabel(page->tr("settings.schedule.trigger_modal_title") + " " + name);
    triggerButton->setOnTap(
        [page, path, weak = std::weak_ptr<lumo::Button>(triggerButton)] { OpenTriggerDialog(page, path, weak); });

    auto remove = page->CloseButton([page, index] {
        nlohmann::json& tasks = page->draft->config.at(nlohmann::json::json_pointer(kScheduleTasks));
        if (!tasks.is_array() || index >= tasks.size())
            return;
        tasks.erase(index);
        PostScheduleChange(*page, true);
    });
    remove->setWidth(32);
    remove->setSemanticsLabel(page->tr("settings.common.delete"));

    auto row = lumo::Row::create({check, Expand(1, nameField), Expand(1.4f, triggerButton),
                                  Expand(1, page->ActionPicker(path + "/action")), remove});
    row->setSpacing(12);
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    return page->Sortable(row, kScheduleTasks, index, name);
}

}  // namespace

std::string NewScheduleTaskId() {
    static std::atomic<std::uint64_t> added{0};
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    return "schedule_" + std::to_string(ticks) + "_" + std::to_string(++added);
}

void MoveTask(const Page& page, std::size_t from, std::size_t to) {
    if (FindAt(page.draft->config, kScheduleTasks) == nullptr)
        return;
    ReorderDraftList({page.draft, page.post, kScheduleTasks}, from, to);
}

void BuildSchedule(const Page& source, const std::shared_ptr<lumo::Column>& column) {
    if (source.path != "/schedule") {
        source.AutoFields(column, source.path);
        return;
    }
    const auto page = std::make_shared<Page>(source);

    auto status = std::make_shared<ScheduleStatus>(source);
    status->actionTitle = [page](const std::string& name) { return page->ActionLabel(name); };
    const auto stored = source.state.find(kScheduleRuntime);
    status->Update(stored != source.state.end() ? *stored : nlohmann::json::object());
    column->addChild(status);
    const std::weak_ptr<ScheduleStatus> weakStatus = status;
    source.draft->listeners[kScheduleRuntime] = ListenFor<PassedOn>([weakStatus](const PassedOn& update) {
        if (const auto card = weakStatus.lock())
            card->Update(update.message);
    });
    source.draft->listeners[std::string(kClock)] = ListenFor<ClockTick>([weakStatus](const ClockTick&) {
        if (const auto card = weakStatus.lock())
            card->markNeedsRepaint();
    });

    const auto overview = source.Section(column, "settings.schedule.overview_title");
    auto desc = source.Label(source.tr("settings.schedule.overview_desc"), 14);
    desc->setTextColor(source.mutedColor);
    overview->addChild(desc);

    // A missing list, or a value that is no list, has no rows (the add button then starts a list).
    const std::size_t count = ReadAs<nlohmann::json::array_t>(source.draft->config, kScheduleTasks, {}).size();
    for (std::size_t i = 0; i < count; ++i)
        column->addChild(ScheduleTaskRow(page, i));

    auto add = source.MakeButton(source.tr("settings.schedule.add_task"), [page] {
        nlohmann::json task = {{"id", NewScheduleTaskId()},
                               {"name", page->tr("settings.schedule.default_name")},
                               {"enabled", true},
                               {"trigger", "every 25m"},
                               {"action", "none"}};
        const nlohmann::json* tasks = FindAt(page->draft->config, kScheduleTasks);
        if (tasks != nullptr && !tasks->is_array())
            WriteAt(page->draft->config, kScheduleTasks, nlohmann::json::array());
        if (WriteAt(page->draft->config, kScheduleTasks + "/-", std::move(task)))
            PostScheduleChange(*page, true);
    });
    add->setWidthPercent(100);
    column->addChild(add);
}

}  // namespace quorv::settings
