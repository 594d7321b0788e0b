#include "settings/pages/action_editor.h"

#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/widget_of.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/code_editor.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {
namespace {

const lumo::Color kEditorRed{210.0f / 255.0f, 50.0f / 255.0f, 60.0f / 255.0f, 1.0f};
constexpr int kCompletedNoticeMs = 1200;

// The panel gives its code editor the focus once, after its first layout in a window.
class ActionEditorPanel : public lumo::WidgetOf<ActionEditorPanel, lumo::Container> {
public:
    ActionEditorPanel() { setDebugName("ActionEditorPanel"); }
    ~ActionEditorPanel() override = default;

    void afterLayout() override {
        if (focused || window() == nullptr)
            return;
        focused = true;
        if (const auto editor = codeEditor.lock())
            editor->requestFocus();
    }

    std::weak_ptr<lumo::CodeEditor> codeEditor;
    bool focused = false;
};

std::string EditorText(const nlohmann::json& value, const char* key) {
    const auto it = value.is_object() ? value.find(key) : value.end();
    return value.is_object() && it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::shared_ptr<lumo::Widget> EditorFieldCard(const Page& page, const char* labelKey, const char* member) {
    auto column = page.MakeColumn();
    column->setSpacing(6);
    column->setPaddingSymmetric(13.76f, 12.16f);
    column->setCornerRadius(12);
    column->setBorder(1, page.tintColor);
    column->addChild(page.Label(page.tr(labelKey), 13));
    auto field = page.MakeTextField(std::string());
    field->setHeight(34.4f);
    field->setText(EditorText(page.draft->editAction, member));
    field->setOnChanged([draft = page.draft, member](const std::string& text) {
        if (!draft->editAction.is_object())
            draft->editAction = nlohmann::json::object();
        draft->editAction[member] = text;
    });
    column->addChild(field);
    return Expand(1, column);
}

}  // namespace

std::shared_ptr<lumo::Widget> BuildActionEditor(const Page& page) {
    const std::shared_ptr<Draft>& draft = page.draft;
    auto root = page.MakeColumn();
    root->setSpacing(10);
    root->setHeightPercent(100);

    auto title = page.Label(page.tr("settings.actions.edit_action"), 18);
    title->setFontWeight(lumo::FontWeight::Bold);
    auto header = lumo::Row::create({Expand(1, title)});
    header->setCrossAxisAlignment(lumo::kCrossCenter);
    root->addChild(header);

    auto fields = lumo::Row::create({EditorFieldCard(page, "settings.actions.id_label", "name"),
                                     EditorFieldCard(page, "settings.actions.group_label", "group")});
    fields->setSpacing(12);
    root->addChild(fields);

    auto code = page.CodeField();
    code->setHeightPercent(100);
    code->setText(EditorText(draft->editAction, "script"));
    code->setOnChanged([draft](const std::string& text) {
        if (!draft->editAction.is_object())
            draft->editAction = nlohmann::json::object();
        draft->editAction["script"] = text;
    });
    auto codeBox = lumo::Container::create(code);
    codeBox->setPadding(12);
    codeBox->setCornerRadius(12);
    codeBox->setBorder(1, page.tintColor);
    codeBox->setBackgroundColor(MakePalette(page.dark).border);
    root->addChild(Expand(1, codeBox));

    auto help = page.Label(page.tr("native.lua_help"), 13);
    help->setTextColor(page.mutedColor);
    root->addChild(help);

    auto status = page.Label(draft->runError, 13);
    status->setMinSize(0, 18);
    status->setMaxLines(3);
    status->setTextColor(kEditorRed);
    root->addChild(status);
    if (!draft->saveError.empty()) {
        auto refused = page.Label(draft->saveError, 13);
        refused->setTextColor(kEditorRed);
        root->addChild(refused);
    }

    // Closing drops the edit; a reply of a run still under way is then stale. The editor shown as the
    // page "/actions/<index>" closes by going back to the list.
    auto close = [draft, post = page.post, inline_ = page.path != "/actions"] {
        EndActionEditing(*draft);
        if (inline_)
            post(NavigateTo{"/actions"});
        else
            post(NativeCommand{RefreshPages{}});
    };
    auto closeButton = page.CloseButton(close);
    closeButton->setSize(32, 32);
    closeButton->setSemanticsLabel(page.tr("settings.common.close"));
    header->addChild(closeButton);

    const bool running = draft->actionRunning;
    auto run = page.MakeButton(page.tr(running ? "native.running" : "native.run"), [] {});
    run->setEnabled(!running);
    run->setSemanticsLabel(page.tr("native.run"));
    run->setOnTap([draft, post = page.post] {
        if (draft->actionRunning)
            return;
        const std::uint64_t serial = draft->editorSerial;
        ApplyUpdate(*draft, ActionRunState{true, false, std::string(), serial});
        post(RunScript{EditorText(draft->editAction, "script"), serial});
    });
    auto cancel = page.MakeButton(page.tr("settings.common.cancel"), close);
    auto confirm = page.MakeButton(page.tr("settings.common.confirm"), [draft, post = page.post] {
        post(SaveAction{draft->editIndex, draft->editAction});
    });
    auto footer = lumo::Row::create({run, cancel, confirm});
    footer->setSpacing(10);
    root->addChild(footer);

    auto panel = std::make_shared<ActionEditorPanel>();
    panel->setChild(root);
    panel->setPadding(20);
    panel->setWidthPercent(88);
    panel->setHeightPercent(90);
    panel->setMaxSize(860, 760);
    panel->setCornerRadius(14);
    panel->setBackgroundColor(page.surfaceColor);
    panel->setBorder(1, page.tintColor);
    panel->codeEditor = code;

    draft->listeners[std::string(kActionRun)] = ListenFor<ActionRunState>(
        [weakDraft = std::weak_ptr<Draft>(draft), weakRun = std::weak_ptr<lumo::Button>(run),
         weakStatus = std::weak_ptr<lumo::Text>(status), tr = page.tr](const ActionRunState& reply) {
            const auto owner = weakDraft.lock();
            if (!owner)
                return;
            const bool nowRunning = reply.running;
            owner->actionRunning = nowRunning;
            if (const auto button = weakRun.lock()) {
                button->setEnabled(!nowRunning);
                button->setText(tr(nowRunning ? "native.running" : "native.run"));
            }
            if (reply.editorSerial != owner->editorSerial || owner->editIndex == kEditorClosed)
                return;
            owner->runError = nowRunning || reply.ok ? std::string() : reply.error;
            if (const auto line = weakStatus.lock())
                line->setText(owner->runError);
            if (!nowRunning && reply.ok)
                ApplyUpdate(*owner, NoticeShown{tr("native.completed"), false, kCompletedNoticeMs});
        });
    return panel;
}

}  // namespace quorv::settings
