#include "settings/pages/selection_toolbar_page.h"

#include <algorithm>
#include <stdexcept>

#include "app/config/config_keys.h"
#include "app/util/debug_log.h"
#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/scroll_view.h"
#include "lumo/core/widget_of.h"
#include "lumo/platform/image.h"
#include "lumo/widgets/checkbox.h"
#include "lumo/widgets/drag_and_drop.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/popover.h"
#include "lumo/widgets/text_widget.h"
#include "lumo/widgets/tooltip.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/list_drop_target.h"
#include "settings/framework/settings_glyph.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/sortable.h"

namespace quorv::settings {
namespace {

const std::string kToolbarButtonsPath = ConfigPointer(kSelectionToolbarSection, kSelectionButtonsKey);
constexpr const char* kToolbarFallbackIcon = "zap";
constexpr const char* kToolbarIconError = "Cannot load settings toolbar icon";
constexpr float kToolbarIconSize = 18.0f;

lumo::Color ToolbarAlpha(lumo::Color c, float alpha) {
    c.a = alpha;
    return c;
}

const nlohmann::json& ToolbarIcons(const Page& page) {
    static const nlohmann::json none = nlohmann::json::object();
    const auto found = page.state.find("toolbar_icons");
    return found == page.state.end() ? none : *found;
}

// A 38 x 38 button that draws one icon of the toolbar's icon set, recoloured for the theme.
class ToolbarIconButton : public lumo::WidgetOf<ToolbarIconButton, lumo::InteractionContainer> {
public:
    struct Empty {};

    ToolbarIconButton(const Page& page, const std::string& iconId) : ToolbarIconButton(page, Empty{}) {
        LoadIcon(ToolbarIcons(page), iconId);
    }
    // Without an icon yet: for callers that load it with their own failure handling.
    ToolbarIconButton(const Page& page, Empty) : dark(page.dark) {
        const lumo::Color accent = MakePalette(page.dark).accent;
        setSize(38, 38);
        setCornerRadius(10);
        setFocusable(true);
        setButtonRole();
        hoverColor = ToolbarAlpha(accent, 0.1f);
        pressedColor = ToolbarAlpha(accent, 0.2f);
        setDebugName("ToolbarIconButton");
    }
    ~ToolbarIconButton() override = default;

    // Draws the icon iconId (the set's "zap" when the set has no such icon). Throws std::runtime_error
    // when the text does not decode to a picture.
    void LoadIcon(const nlohmann::json& icons, const std::string& iconId) {
        const bool known = icons.is_object() && icons.contains(iconId);
        std::string svg = icons.at(known ? iconId : std::string(kToolbarFallbackIcon)).get<std::string>();
        const std::string colour = dark ? "#f5f5f5" : "#18181b";
        for (std::size_t at = svg.find("currentColor"); at != std::string::npos; at = svg.find("currentColor"))
            svg.replace(at, 12, colour);
        icon = lumo::Image::fromData(svg.data(), svg.size());
        if (!icon || icon->empty() || icon->width() <= 0 || icon->height() <= 0)
            throw std::runtime_error(kToolbarIconError);
        setSemanticsLabel(iconId);
        markNeedsLayout();
    }

    // LoadIcon for callbacks on the render thread, where nothing may throw: an icon that cannot be drawn
    // is logged and the "zap" icon is drawn instead (no picture when even that fails).
    void LoadIconOrFallback(const nlohmann::json& icons, const std::string& iconId) {
        try {
            LoadIcon(icons, iconId);
            return;
        } catch (const std::exception&) {
            Log(kToolbarIconError);
        }
        try {
            LoadIcon(icons, kToolbarFallbackIcon);
        } catch (const std::exception&) {
            icon.reset();
        }
        setSemanticsLabel(iconId);
    }

    void Bind(std::function<void()> activate) {
        setOnTap(activate);
        setOnKey([activate](lumo::KeyEvent& key) {
            if (key.keyCode != lumo::kKeyEnter && key.keyCode != lumo::kKeySpace) {
                key.passedOn = true;
                return;
            }
            if (key.type == lumo::kEventKeyDown) {
                activate();
                key.handled = true;
            }
        });
    }

    void onPaint(lumo::Canvas* canvas) override {
        lumo::Paint fill;
        fill.color = highlightColor();
        canvas->drawRoundRect({0, 0, frame().width, frame().height}, 10, 10, fill);
        if (icon && !icon->empty())
            canvas->drawImage(*icon, (frame().width - kToolbarIconSize) / 2, (frame().height - kToolbarIconSize) / 2,
                              kToolbarIconSize, kToolbarIconSize, nullptr, 1.0f);
    }

    bool dark;
    std::shared_ptr<lumo::Image> icon;
};

// A button made in a render-thread callback.
std::shared_ptr<ToolbarIconButton> CallbackToolbarIcon(const Page& page, const std::string& iconId) {
    auto button = std::make_shared<ToolbarIconButton>(page, ToolbarIconButton::Empty{});
    button->LoadIconOrFallback(ToolbarIcons(page), iconId);
    return button;
}

// The drag payload of a button row.
struct ToolbarDrag {
    std::size_t index = 0;
};

// The Draft's list of buttons; no buttons while the stored value is no list.
const nlohmann::json& ToolbarButtons(const Page& page) {
    static const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json* stored = FindAt(page.draft->config, kToolbarButtonsPath);
    return stored != nullptr && stored->is_array() ? *stored : none;
}

// The same list to change: a stored value that is no list becomes an empty list first.
nlohmann::json& ChangedToolbarButtons(const Page& page) {
    nlohmann::json& stored = page.draft->config[nlohmann::json::json_pointer(kToolbarButtonsPath)];
    if (!stored.is_array())
        stored = nlohmann::json::array();
    return stored;
}

void PostToolbarRebuild(const Page& page) {
    page.post(ChangedAt(*page.draft, {kToolbarButtonsPath}));
    page.post(NativeCommand{RefreshPages{}});
}

// Fills the preview row from the Draft: the sample selection, then the toolbar of the enabled buttons.
struct ToolbarPreview {
    std::shared_ptr<const Page> page;
    std::weak_ptr<lumo::Row> row;

    void operator()() const {
        const auto shown = row.lock();
        if (!shown)
            return;
        while (!shown->children.empty())
            shown->removeChild(shown->children.back());
        const Palette palette = MakePalette(page->dark);
        auto sample = page->Label(page->tr("settings.selection_toolbar.preview_text"), 15);
        sample->setBackgroundColor(ToolbarAlpha(palette.accent, 0.18f));
        shown->addChild(sample);

        auto bar = lumo::Row::create();
        bar->setSpacing(4);
        for (const auto& button : ToolbarButtons(*page)) {
            if (!button.at("enabled").get<bool>())
                continue;
            auto icon = CallbackToolbarIcon(*page, button.at("icon").get<std::string>());
            icon->setFocusable(false);
            bar->addChild(lumo::Tooltip::create(page->ActionLabel(button.at("action").get<std::string>()), icon));
        }
        if (bar->children.empty())
            bar->addChild(page->Label(page->tr("settings.selection_toolbar.preview_empty"), 13));
        const float n = static_cast<float>(bar->children.size());

        auto toolbar = lumo::Container::create(bar);
        toolbar->setWidth(42 * n + 12);
        toolbar->setPadding(6);
        toolbar->setCornerRadius(12);
        toolbar->setBackgroundColor(page->surfaceColor);
        toolbar->setBorder(1, page->tintColor);
        lumo::BoxShadow shadow;
        shadow.color = {0, 0, 0, 0.12f};
        shadow.blur = 18;
        shadow.offsetY = 6;
        toolbar->addShadow(shadow);
        auto centre = lumo::Center::create(toolbar);
        centre->setSize(42 * n + 60, 100);
        auto scroll = lumo::SingleChildScrollView::create(centre);
        scroll->setHorizontal();
        scroll->setSize(std::min(42 * n + 60, 600.0f), 104);
        scroll->setScrollbarColors(ToolbarAlpha(palette.accent, 0.36f), ToolbarAlpha(palette.accent, 0.52f));
        shown->addChild(scroll);
    }
};

// Opens the icon chooser of the row at path under its icon button.
void OpenToolbarIconChooser(const std::shared_ptr<const Page>& page, const std::string& path,
                            const ToolbarPreview& preview, const std::weak_ptr<ToolbarIconButton>& weakButton) {
    const auto anchor = weakButton.lock();
    if (!anchor)
        return;
    auto content = page->MakeColumn();
    content->setPadding(10);
    // The page's surface under the icons, which are drawn for the page's theme.
    content->setBackgroundColor(page->surfaceColor);
    content->setCornerRadius(8);
    content->layoutBox().setFlexDirection(lumo::kFlexRow);
    content->layoutBox().setFlexWrap(true);
    content->layoutBox().setGap(lumo::LayoutGutter::All, 4);
    auto entry = std::make_shared<std::weak_ptr<lumo::OverlayEntry>>();
    const nlohmann::json& icons = ToolbarIcons(*page);
    const nlohmann::json* stored = FindAt(page->draft->config, path + "/icon");
    const std::string current = stored && stored->is_string() ? stored->get<std::string>() : std::string();
    const lumo::Color accent = MakePalette(page->dark).accent;
    for (const auto& item : icons.items()) {
        const std::string id = item.key();
        auto choice = CallbackToolbarIcon(*page, id);
        if (id == current)
            choice->setBackgroundColor(ToolbarAlpha(accent, 0.15f));
        choice->Bind([page, path, preview, weakButton, entry, id] {
            WriteAt(page->draft->config, path + "/icon", id);
            if (const auto button = weakButton.lock())
                button->LoadIconOrFallback(ToolbarIcons(*page), id);
            page->post(ChangedAt(*page->draft, {path + "/icon"}));
            preview();
            if (const auto open = entry->lock())
                open->dismiss();
        });
        content->addChild(choice);
    }
    *entry =
        lumo::openPopover(anchor, content, 314, lumo::AnimationOptions{150, lumo::Easing(lumo::Curve::easeOutCubic)});
}

std::shared_ptr<lumo::Widget> ToolbarButtonRow(const std::shared_ptr<const Page>& page, const ToolbarPreview& preview,
                                               std::size_t i) {
    const nlohmann::json& button = ToolbarButtons(*page).at(i);
    const std::string path = kToolbarButtonsPath + "/" + std::to_string(i);
    const std::string title = page->ActionLabel(button.at("action").get<std::string>());
    const Palette palette = MakePalette(page->dark);

    auto grip = std::make_shared<SettingsGlyph>(page->mutedColor, 1);
    grip->setSize(22, 36);
    auto draggable = lumo::Draggable::create(ToolbarDrag{i}, grip);
    draggable->setSemanticsLabel(page->tr("settings.selection_toolbar.button_order_desc"));
    draggable->setFeedback(page->DragChip(title), 220, 64);

    auto check = lumo::Checkbox::create(button.at("enabled").get<bool>());
    check->setSize(20, 20);
    check->setActiveColor(palette.accent);
    check->setSemanticsLabel(page->tr("settings.selection_toolbar.button_enabled"));
    check->setOnChanged([page, path, preview](bool on) {
        WriteAt(page->draft->config, path + "/enabled", on);
        page->post(ChangedAt(*page->draft, {path + "/enabled"}));
        preview();
    });

    auto icon = std::make_shared<ToolbarIconButton>(*page, button.at("icon").get<std::string>());
    icon->Bind([page, path, preview, weak = std::weak_ptr<ToolbarIconButton>(icon)] {
        OpenToolbarIconChooser(page, path, preview, weak);
    });

    auto picker = lumo::Expanded::create(1, page->ActionPicker(path + "/action", [preview] { preview(); }));

    auto remove = page->CloseButton([page, i] {
        auto& buttons = ChangedToolbarButtons(*page);
        if (i >= buttons.size())
            return;
        buttons.erase(i);
        PostToolbarRebuild(*page);
    });
    remove->setWidth(34);
    remove->setSemanticsLabel(page->tr("settings.common.delete"));

    auto row = lumo::Row::create({draggable, check, icon, picker, remove});
    row->setSpacing(12);
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    auto box = lumo::Container::create(row);
    box->setPadding(12);
    box->setCornerRadius(12);
    box->setBorder(1, page->tintColor);
    const lumo::Color b = palette.background;
    const lumo::Color s = page->surfaceColor;
    box->setBackgroundColor(
        {b.r * 0.12f + s.r * 0.88f, b.g * 0.12f + s.g * 0.88f, b.b * 0.12f + s.b * 0.88f, b.a * 0.12f + s.a * 0.88f});
    const std::weak_ptr<lumo::Widget> weakBox = box;
    draggable->setOnDragStart([weakBox] {
        if (const auto shown = weakBox.lock())
            shown->setOpacity(0.48f);
    });
    draggable->setOnDragEnd([weakBox](bool) {
        if (const auto shown = weakBox.lock())
            shown->setOpacity(1);
    });

    auto target = MakeListDropTarget(box);
    target->setWillAccept([](const std::any& data) { return std::any_cast<ToolbarDrag>(&data) != nullptr; });
    target->bind<ToolbarDrag>(*page, i,
                              [page](std::size_t from, std::size_t to) { MoveToolbarButton(*page, from, to); });
    target->setFocusable(true);
    target->setSemanticsLabel(title);
    target->setOnKey([page, i](lumo::KeyEvent& key) {
        if (key.type != lumo::kEventKeyDown || (key.modifiers & lumo::kModCtrl) == 0)
            return;
        if (key.keyCode == lumo::kKeyUp && i > 0) {
            MoveToolbarButton(*page, i, i - 1);
            key.handled = true;
        } else if (key.keyCode == lumo::kKeyDown) {
            MoveToolbarButton(*page, i, i + 1);
            key.handled = true;
        }
    });
    return target;
}

std::shared_ptr<lumo::Text> ToolbarMutedLabel(const Page& page, const std::string& key) {
    auto label = page.Label(page.tr(key), 14);
    label->setTextColor(page.mutedColor);
    return label;
}

}  // namespace

void MoveToolbarButton(const Page& page, std::size_t from, std::size_t to) {
    ReorderDraftList(SortTarget{page.draft, page.post, kToolbarButtonsPath}, from, to);
}

void BuildSelectionToolbar(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const auto shared = std::make_shared<const Page>(page);

    const auto switches = page.Section(column, "");
    for (const std::string name : {kEnabledKey, kSelectionAutoCopyKey, kSelectionDoubleCtrlCKey}) {
        const std::string label = "settings.selection_toolbar." + name;
        page.Toggle(switches, ConfigPointer(kSelectionToolbarSection, name), label, label + "_desc");
    }

    const auto previewSection = page.Section(column, "settings.selection_toolbar.preview_title");
    previewSection->addChild(ToolbarMutedLabel(page, "settings.selection_toolbar.preview_desc"));
    auto previewRow = lumo::Row::create();
    previewRow->setSpacing(24);
    previewRow->layoutBox().setJustifyContent(lumo::LayoutJustify::Center);
    previewRow->setCrossAxisAlignment(lumo::kCrossCenter);
    auto previewBox = lumo::Container::create(previewRow);
    previewBox->setPadding(30);
    previewBox->setCornerRadius(12);
    previewBox->setBackgroundColor(MakePalette(page.dark).border);
    previewSection->addChild(previewBox);
    const ToolbarPreview preview{shared, previewRow};
    preview();

    const auto list = page.Section(column, "settings.selection_toolbar.button_order");
    list->addChild(ToolbarMutedLabel(page, "settings.selection_toolbar.button_order_desc"));
    const std::size_t count = ToolbarButtons(page).size();
    for (std::size_t i = 0; i < count; ++i)
        list->addChild(ToolbarButtonRow(shared, preview, i));
    list->addChild(page.MakeButton(page.tr("settings.selection_toolbar.add_button"), [shared] {
        ChangedToolbarButtons(*shared).push_back(
            {{"enabled", true}, {"icon", kNewToolbarIcon}, {"action", kNewToolbarAction}});
        PostToolbarRebuild(*shared);
    }));
}

}  // namespace quorv::settings
