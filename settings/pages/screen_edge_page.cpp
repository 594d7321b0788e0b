#include "settings/pages/screen_edge_page.h"

#include <map>

#include "app/config/config_keys.h"
#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/text_widget.h"
#include "lumo/widgets/tooltip.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/settings_palette.h"
#include "settings/pages/action_picker.h"
#include "settings/pages/screen_edge_zones.h"

namespace quorv::settings {
namespace {

lumo::Color EdgeAlpha(lumo::Color c, float alpha) {
    c.a = alpha;
    return c;
}

bool EdgeZoneOn(const Page& page, const std::string& zone) {
    return page.ReadSetting<bool>(EdgeZonePointer(zone) + "/enabled");
}

lumo::Color EdgeDotColour(const Page& page, const std::string& zone) {
    return EdgeZoneOn(page, zone) ? MakePalette(page.dark).accent : EdgeAlpha(page.mutedColor, 0.36f);
}

// What the callbacks of one build share: the page, the chips' summaries and dots by zone, the monitor.
struct EdgeChips {
    Page page;
    std::map<std::string, std::weak_ptr<lumo::Text>> summaries;
    std::map<std::string, std::weak_ptr<lumo::Widget>> dots;
    std::weak_ptr<lumo::Widget> monitor;

    // Brings every chip and the monitor up to date with the Draft, without a rebuild.
    void Refresh() const {
        for (const auto& [zone, weak] : summaries)
            if (const auto label = weak.lock())
                label->setText(EdgeZoneSummary(page, zone));
        for (const auto& [zone, weak] : dots)
            if (const auto dot = weak.lock())
                dot->setBackgroundColor(EdgeDotColour(page, zone));
        if (const auto shown = monitor.lock()) {
            shown->markNeedsLayout();
            shown->markNeedsRepaint();
        }
    }
};

// A wrapping row: a column turned into a row that wraps, with the gap on both axes.
void EdgeWrapRow(lumo::Widget& column, float gap) {
    column.layoutBox().setFlexDirection(lumo::kFlexRow);
    column.layoutBox().setFlexWrap(true);
    column.layoutBox().setGap(lumo::LayoutGutter::All, gap);
}

void EdgeFlexBasis(lumo::Widget& widget, float basis) {
    widget.layoutBox().setFlexBasis(basis);
    widget.layoutBox().setFlexGrow(1);
    widget.layoutBox().setFlexShrink(1);
}

std::shared_ptr<lumo::Widget> EdgeZoneChip(const std::shared_ptr<EdgeChips>& chips, const std::string& zone,
                                           bool selected) {
    const Page& page = chips->page;
    const lumo::Color accent = MakePalette(page.dark).accent;
    auto name = page.Label(page.tr(EdgeLabelKey(zone)), 12.5f);
    name->setFontWeight(lumo::FontWeight{760});
    // At least 72 wide so that the summaries line up; a longer title ("Bottom Edge" in bold) keeps its width.
    name->layoutBox().setMinWidth(72);
    auto summary = page.Label(EdgeZoneSummary(page, zone), 11.5f);
    summary->setTextColor(page.mutedColor);
    summary->setMaxLines(1);
    summary->setEllipsis();
    chips->summaries[zone] = summary;
    auto dot = lumo::Container::create();
    dot->setSize(7.7f, 7.7f);
    dot->setCornerRadius(4);
    dot->setBackgroundColor(EdgeDotColour(page, zone));
    chips->dots[zone] = dot;

    auto row = lumo::Row::create({dot, name, lumo::Expanded::create(1, summary)});
    row->setSpacing(7.2f);
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    row->setHeightPercent(100);

    auto chip = std::make_shared<lumo::InteractionContainer>();
    chip->setChild(row);
    chip->setPaddingSymmetric(8.8f, 6.4f);
    chip->setHeight(37.6f);
    chip->setCornerRadius(8);
    chip->setBorder(1, selected ? EdgeAlpha(accent, 0.24f) : page.tintColor);
    if (selected)
        chip->setBackgroundColor(EdgeAlpha(accent, 0.1f));
    chip->setFocusable(true);
    chip->setButtonRole();
    chip->setSemanticsLabel(page.tr(EdgeLabelKey(zone)));
    chip->hoverColor = EdgeAlpha(accent, 0.09f);
    SetActivation(*chip, [chips, zone] { SelectEdgeZone(chips->page, zone); });
    // A summary of three actions is cut in a narrow chip ("Previous Tab / Ne..."): the pointer on the chip
    // shows it whole.
    auto shown = lumo::Tooltip::forCutLabel(summary, chip);
    EdgeFlexBasis(*shown, 210);
    return shown;
}

// The picked zone's switch and action pickers.
void EdgeZonePane(const std::shared_ptr<EdgeChips>& chips, const std::shared_ptr<lumo::Column>& pane,
                  const std::string& zone) {
    const Page& page = chips->page;
    const auto section = page.Section(pane, EdgeLabelKey(zone));
    const std::string p = EdgeZonePointer(zone);
    const bool corner = IsCornerZone(zone);
    const auto actions = page.MakeColumn();
    page.Toggle(section, p + "/enabled", corner ? "settings.edge.hot_corner" : "settings.edge.edge_scroll",
                corner ? "settings.edge.hot_corner_desc" : "settings.edge.edge_scroll_desc",
                [chips, p, weak = std::weak_ptr<lumo::Column>(actions)] {
                    if (const auto shown = weak.lock())
                        SetSubtreeEnabled(shown, chips->page.ReadSetting<bool>(p + "/enabled"));
                    chips->Refresh();
                });
    const std::vector<std::string> keys =
        corner ? std::vector<std::string>{"action"} : std::vector<std::string>{"scroll_up", "scroll_down", "click"};
    for (const auto& key : keys) {
        // A corner's one action is entered like an edge's wheel press.
        const char* title = key == "scroll_up" ? "up_scroll" : key == "scroll_down" ? "down_scroll" : "click_action";
        actions->addChild(page.Label(page.tr(std::string("settings.edge.") + title), 13));
        actions->addChild(page.ActionPicker(p + "/" + key, [chips] { chips->Refresh(); }));
    }
    SetSubtreeEnabled(actions, page.ReadSetting<bool>(p + "/enabled"));
    section->addChild(actions);
}

}  // namespace

std::string EdgeLabelKey(const std::string& zone) {
    return "settings.edge." + zone + (IsCornerZone(zone) ? "" : "_edge");
}

std::string EdgeZoneSummary(const Page& page, const std::string& zone) {
    const nlohmann::json object = ReadAs<nlohmann::json::object_t>(page.draft->config, EdgeZonePointer(zone), {});
    std::string text;
    if (EdgeZoneOn(page, zone)) {
        for (const char* key : {"scroll_up", "scroll_down", "click", "action"}) {
            const auto found = object.find(key);
            if (found == object.end() || !found->is_string() || *found == "none")
                continue;
            if (!text.empty())
                text += " / ";
            text += page.ActionLabel(found->get<std::string>());
        }
    }
    return text.empty() ? page.tr("settings.edge.action_none") : text;
}

void SelectEdgeZone(const Page& page, const std::string& zone) {
    page.draft->texts[kEdgeZoneKey] = zone;
    page.post(NativeCommand{RefreshPages{}});
}

void BuildScreenEdge(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    auto chips = std::make_shared<EdgeChips>();
    chips->page = page;

    const auto body = page.MakeColumn();
    const auto master = page.Section(column, "");
    page.Toggle(master, ConfigPointer(kScreenEdgeSection, kEnabledKey), "settings.edge.edge_scroll",
                "settings.edge.edge_scroll_desc", [page, weak = std::weak_ptr<lumo::Column>(body)] {
                    if (const auto shown = weak.lock())
                        shown->setVisible(page.ReadSetting<bool>(ConfigPointer(kScreenEdgeSection, kEnabledKey)));
                });
    body->setSpacing(16);
    EdgeWrapRow(*body, 16);
    body->setVisible(page.ReadSetting<bool>(ConfigPointer(kScreenEdgeSection, kEnabledKey)));
    column->addChild(body);

    const auto left = page.MakeColumn();
    EdgeFlexBasis(*left, 420);
    const auto right = page.MakeColumn();
    EdgeFlexBasis(*right, 300);
    body->addChild(left);
    body->addChild(right);

    std::string& picked = page.draft->texts[kEdgeZoneKey];
    if (!IsEdgeZone(picked))
        picked = "top";
    const std::string zone = picked;

    const auto pictureSection = page.Section(left, "settings.edge.edge_scroll");
    const auto monitor = MakeMonitor(page);
    chips->monitor = monitor;
    pictureSection->addChild(monitor);
    const auto list = page.MakeColumn();
    EdgeWrapRow(*list, 7.2f);
    for (const auto& name : kEdgeZoneNames)
        list->addChild(EdgeZoneChip(chips, name, name == zone));
    pictureSection->addChild(list);

    EdgeZonePane(chips, right, zone);
}

}  // namespace quorv::settings
