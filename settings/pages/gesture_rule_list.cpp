#include "settings/pages/gesture_rule_list.h"

#include <algorithm>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/scroll_view.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/checkbox.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/popover.h"
#include "lumo/widgets/text_widget.h"
#include "lumo/widgets/tooltip.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/settings_glyph.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/pages/action_picker.h"
#include "settings/pages/gesture_draft_edits.h"

namespace quorv::settings {
namespace {

constexpr const char* kWheelSwitchUp = "WheelSwitchUp";
constexpr const char* kWheelSwitchDown = "WheelSwitchDown";

lumo::Color RuleAccent(float alpha) {
    lumo::Color c = MakePalette(false).accent;
    c.a = alpha;
    return c;
}

// The rule lists live in the global and the per-application sections.
void RulePostChanges(const Page& page, bool rebuild) {
    page.post(ChangedAt(*page.draft, {"/match_global", "/match_custom"}));
    if (rebuild)
        page.post(NativeCommand{RefreshPages{}});
}

// What a pick in the popup updates: the Draft always, the cell's widgets while they exist.
struct ShapePick {
    std::shared_ptr<Page> page;
    std::string pointer;
    std::weak_ptr<lumo::InteractionContainer> cell;
    std::weak_ptr<lumo::Text> label;
    std::weak_ptr<RuleGesturePreview> preview;
    std::shared_ptr<std::weak_ptr<lumo::OverlayEntry>> popup;
};

void CommitShapePick(const ShapePick& pick, const std::string& shape, const std::string& pathText) {
    // The rule of an older build may be gone: the Draft then stays as it is.
    const std::size_t slash = pick.pointer.rfind('/');
    WriteMember(pick.page->draft->config, pick.pointer.substr(0, slash), pick.pointer.substr(slash + 1), shape);
    if (const auto label = pick.label.lock())
        label->setText(ShapeLabel(*pick.page, shape));
    if (const auto preview = pick.preview.lock())
        preview->setShape(shape, pathText);
    if (const auto cell = pick.cell.lock())
        cell->setSemanticsLabel(shape);
    RulePostChanges(*pick.page, false);
    if (const auto entry = pick.popup->lock())
        entry->dismiss();
}

std::shared_ptr<lumo::Widget> ShapePopupItem(const ShapePick& pick, const std::string& shape,
                                             const std::string& pathText) {
    const Page& page = *pick.page;
    auto item = page.MakeColumn();
    item->setSpacing(4);
    item->setWidth(112);
    auto preview = std::make_shared<RuleGesturePreview>(RuleAccent(1));
    preview->setShape(shape, pathText);
    preview->setHeight(64);
    item->addChild(preview);
    const bool wheel = IsWheelSwitchShape(shape);
    auto label = page.Label(ShapeLabel(page, shape), 12);
    label->alignCenter();
    label->setEllipsis();
    label->setMaxLines(wheel ? 2 : 1);
    label->setHeight(wheel ? 36 : 26);
    item->addChild(label);

    auto cell = std::make_shared<lumo::InteractionContainer>();
    cell->setChild(item);
    cell->setWidth(112);
    cell->setCornerRadius(10);
    cell->setFocusable(true);
    cell->setButtonRole();
    cell->setSemanticsLabel(shape);
    cell->hoverColor = RuleAccent(0.1f);
    SetActivation(*cell, [pick, shape, pathText] { CommitShapePick(pick, shape, pathText); });
    return lumo::Tooltip::create(ShapeLabel(page, shape), cell);
}

void OpenShapePopup(const ShapePick& pick) {
    const auto anchor = pick.cell.lock();
    if (!anchor)
        return;
    const Page& page = *pick.page;
    auto content = page.MakeColumn();
    content->setSpacing(8);
    content->setPadding(12);
    content->layoutBox().setFlexDirection(lumo::kFlexRow);
    content->layoutBox().setFlexWrap(true);
    content->layoutBox().setGap(lumo::LayoutGutter::All, 8);

    // Read on a tap, not in a build: entries that are not {"shape", "path"} texts are left out.
    nlohmann::json shapes = nlohmann::json::array();
    if (const nlohmann::json* recorded = FindAt(page.draft->config, "/gesture_list"); recorded && recorded->is_array())
        shapes = *recorded;
    shapes.push_back({{"shape", kWheelSwitchUp}, {"path", ""}});
    shapes.push_back({{"shape", kWheelSwitchDown}, {"path", ""}});
    for (const auto& entry : shapes) {
        const auto shape = entry.find("shape");
        const auto path = entry.find("path");
        if (entry.is_object() && shape != entry.end() && shape->is_string() && path != entry.end() && path->is_string())
            content->addChild(ShapePopupItem(pick, shape->get<std::string>(), path->get<std::string>()));
    }

    auto scroll = lumo::SingleChildScrollView::create(content);
    scroll->setHeight(330);
    scroll->setScrollbarColors(RuleAccent(0.36f), RuleAccent(0.52f));
    *pick.popup =
        lumo::openPopover(anchor, scroll, 404, lumo::AnimationOptions{150, lumo::Easing(lumo::Curve::easeOutCubic)});
}

}  // namespace

bool IsWheelSwitchShape(const std::string& shape) {
    return shape == kWheelSwitchUp || shape == kWheelSwitchDown;
}

std::string ShapeLabel(const Page& page, const std::string& shape) {
    return IsWheelSwitchShape(shape) ? page.tr("settings.gesture." + shape) : shape;
}

RuleGesturePreview::RuleGesturePreview(lumo::Color color) : WidgetOf(std::string(), color), arrowColor(color) {
    setDebugName("RuleGesturePreview");
}

RuleGesturePreview::~RuleGesturePreview() = default;

void RuleGesturePreview::setShape(const std::string& name, const std::string& pathText) {
    shape = name;
    SetPath(pathText);
}

void RuleGesturePreview::onPaint(lumo::Canvas* canvas) {
    if (!IsWheelSwitchShape(shape)) {
        GesturePreview::onPaint(canvas);
        return;
    }
    const float c = 0.6f * std::min(frame().width, frame().height);
    const float cx = frame().width / 2;
    const float cy = frame().height / 2;
    const float d = shape == kWheelSwitchUp ? -1.0f : 1.0f;
    lumo::Paint paint;
    paint.style = lumo::Paint::kStroke;
    paint.color = arrowColor;
    paint.strokeWidth = std::max(0.08f * c, 1.7f);
    const float tipY = cy + d * c / 2;
    canvas->drawLine(cx, cy - d * c / 2, cx, tipY, paint);
    canvas->drawLine(cx, tipY, cx - 0.35f * c, tipY - 0.35f * d * c, paint);
    canvas->drawLine(cx, tipY, cx + 0.35f * c, tipY - 0.35f * d * c, paint);
}

std::shared_ptr<lumo::Widget> ShapePicker(const std::shared_ptr<Page>& page, const std::string& pointer) {
    const auto shape = ReadAs<std::string>(page->draft->config, pointer);
    auto label = page->Label(ShapeLabel(*page, shape), 13.76f);
    label->setMaxLines(1);
    label->setEllipsis();
    label->setFontWeight(lumo::FontWeight{650});

    auto preview = std::make_shared<RuleGesturePreview>(RuleAccent(1));
    preview->setShape(shape, "");
    const nlohmann::json& shapes = ReadAt(page->draft->config, "/gesture_list");
    if (!shapes.is_null())
        for (const auto& entry : shapes)
            if (entry.at("shape").get<std::string>() == shape)
                preview->setShape(shape, entry.at("path").get<std::string>());
    preview->setSize(26, 26);
    preview->setCornerRadius(6);
    preview->setBackgroundColor(RuleAccent(0.06f));

    auto chevron = std::make_shared<SettingsGlyph>(page->mutedColor, 0);
    auto row = lumo::Row::create({preview, Expand(1, label), chevron});
    row->setSpacing(8);
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    row->setHeightPercent(100);

    auto cell = std::make_shared<lumo::InteractionContainer>();
    cell->setChild(row);
    cell->setHeight(38);
    cell->setPaddingSymmetric(8, 0);
    cell->setCornerRadius(12);
    cell->setBorder(1, page->tintColor);
    cell->setBackgroundColor(page->surfaceColor);
    cell->setFocusable(true);
    cell->setSemanticsLabel(shape);
    cell->hoverColor = RuleAccent(0.07f);
    const ShapePick pick{page, pointer, cell, label, preview, std::make_shared<std::weak_ptr<lumo::OverlayEntry>>()};
    // A clickable row: the button role, and Enter or Space act as a tap.
    cell->setButtonRole();
    SetActivation(*cell, [pick] { OpenShapePopup(pick); });
    // A long shape name ("DOWN-RIGHT-DOWN-LEFT") is cut in a narrow row: the pointer on it shows it whole.
    return lumo::Tooltip::forCutLabel(label, cell);
}

void RuleList(const std::shared_ptr<Page>& page, const std::shared_ptr<lumo::Column>& column,
              const std::string& listPointer) {
    const nlohmann::json& rules = ReadAt(page->draft->config, listPointer);
    const std::size_t count = rules.is_null() ? 0 : rules.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string rowPointer = listPointer + "/" + std::to_string(i);
        const nlohmann::json& rule = rules.at(i);

        auto enabled = lumo::Checkbox::create(rule.at("enabled").get<bool>());
        enabled->setSize(20, 20);
        enabled->setActiveColor(RuleAccent(1));
        enabled->setOnChanged([page, rowPointer](bool on) {
            if (WriteMember(page->draft->config, rowPointer, "enabled", on))
                RulePostChanges(*page, false);
        });

        auto remove = page->CloseButton([page, listPointer, i] {
            nlohmann::json* list = EditableList(page->draft->config, listPointer);
            // A press from an older build of a longer list never erases outside the list.
            if (list && i < list->size())
                list->erase(i);
            RulePostChanges(*page, true);
        });
        remove->setWidth(30);
        remove->setSemanticsLabel(page->tr("settings.common.delete"));

        auto row = lumo::Row::create({enabled, Expand(1, ShapePicker(page, rowPointer + "/shape")),
                                      Expand(1, page->ActionPicker(rowPointer + "/action")), remove});
        row->setSpacing(12);
        row->setCrossAxisAlignment(lumo::kCrossCenter);
        column->addChild(page->Sortable(row, listPointer, i, rule.at("shape").get<std::string>()));
    }

    auto add = page->MakeButton(page->tr("settings.gesture.add_action"), [page, listPointer] {
        nlohmann::json* list = EditableList(page->draft->config, listPointer);
        if (!list)
            return;
        list->push_back({{"action", "copy"}, {"enabled", true}, {"shape", "UP"}});
        RulePostChanges(*page, true);
    });
    add->setWidthPercent(100);
    column->addChild(add);
}

}  // namespace quorv::settings
