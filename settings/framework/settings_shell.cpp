#include "settings/framework/settings_shell.h"

#include <exception>

#include "app/util/debug_log.h"
#include "lumo/core/event.h"
#include "lumo/core/focus_scope.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/scroll_view.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/navigation_table.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/settings_window_environment.h"
#include "settings/framework/window_chrome.h"

namespace quorv::settings {
namespace {

constexpr float kNavigationWidth = 272.0f;
constexpr const char* kVisiblePage = "visible_page";
const lumo::Color kErrorText = lumo::Color::fromRgb(0xEF4444);

lumo::Color Accent(const Palette& palette, float alpha) {
    return {palette.accent.r, palette.accent.g, palette.accent.b, alpha};
}

void Navigate(const PostFunction& post, const std::string& path) {
    post(NavigateTo{path});
}

std::shared_ptr<lumo::Widget> NavigationItem(const Page& page, const NavEntry& entry, bool selected,
                                             const Palette& palette) {
    auto dot = lumo::Container::create();
    dot->setSize(7.2f, 7.2f);
    dot->setCornerRadius(4);
    lumo::Color muted = page.mutedColor;
    muted.a = 0.35f;
    dot->setBackgroundColor(selected ? Accent(palette, 1) : muted);

    auto label = page.Label(page.tr(std::string(entry.labelKey)), 14);
    label->setFontWeight(lumo::FontWeight{620});
    label->setTextColor(selected ? page.textColor : page.mutedColor);
    auto row = lumo::Row::create({dot, lumo::Expanded::create(1, label)});
    row->setSpacing(10);
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    row->setHeightPercent(100);

    auto item = std::make_shared<lumo::InteractionContainer>();
    item->setChild(row);
    item->setPaddingSymmetric(12.48f, 0);
    item->setHeight(39.36f);
    item->setCornerRadius(12);
    item->setFocusable(true);
    item->setButtonRole();
    item->setSemanticsLabel(page.tr(std::string(entry.labelKey)));
    if (selected) {
        item->setBackgroundColor(Accent(palette, 0.125f));
        item->setBorder(1, Accent(palette, 0.24f));
    }
    item->hoverColor = Accent(palette, 0.09f);
    item->pressedColor = Accent(palette, 0.14f);
    item->hoverOffset = {1, 0};
    item->pressedOffset = {0, 0};
    const std::string path = "/" + std::string(entry.id);
    item->setOnTap([post = page.post, path] { Navigate(post, path); });
    item->setOnKey([post = page.post, path](lumo::KeyEvent& key) {
        if (key.type == lumo::kEventKeyDown && (key.keyCode == lumo::kKeyEnter || key.keyCode == lumo::kKeySpace)) {
            Navigate(post, path);
            key.handled = true;
        }
    });
    return item;
}

std::shared_ptr<lumo::SingleChildScrollView> ScrollArea(const std::shared_ptr<lumo::Widget>& content,
                                                        std::shared_ptr<lumo::ScrollController> controller,
                                                        const Palette& palette) {
    auto view = lumo::SingleChildScrollView::create(content);
    view->setController(std::move(controller));
    view->setScrollbarColors(Accent(palette, 0.36f), Accent(palette, 0.52f));
    view->setHeightPercent(100);
    return view;
}

// The reset button of the page header: the section reset, or today's statistics on "/input_stats".
std::shared_ptr<lumo::Button> ResetButton(const Page& page, const std::string& pageId) {
    auto button = page.MakeButton(page.tr("settings.common.reset"), [] {});
    const bool stats = pageId == "input_stats";
    if (stats)
        button->setText(page.tr("settings.input_stats.reset_today"));
    button->setOnTap([page, pageId, stats, weak = std::weak_ptr<lumo::Button>(button)] {
        const auto anchor = weak.lock();
        if (!anchor)
            return;
        if (stats) {
            page.Confirm(anchor, page.tr("settings.input_stats.reset_today"),
                         page.tr("settings.input_stats.reset_confirm"),
                         [post = page.post] { post(NativeCommand{ResetInputStatsToday{}}); });
        } else {
            page.Confirm(anchor, page.tr("settings.common.reset"), page.tr("settings.common.reset_confirm"),
                         [post = page.post, pageId] { post(NativeCommand{ResetSection{pageId}}); });
        }
    });
    button->setTextVariant();
    button->setColors(lumo::ColorSpec::fromColor({0, 0, 0, 0}), lumo::ColorSpec::fromColor(page.textColor));
    button->setFont("Segoe UI", 13, 500);
    button->setHeight(32);
    button->layoutBox().setFlexShrink(0);
    return button;
}

// Above "/actions" with an action open: the editor over the shell, Escape closes it.
std::shared_ptr<lumo::Widget> WithActionEditor(const Page& page, const std::shared_ptr<lumo::Widget>& background,
                                               const std::shared_ptr<lumo::Widget>& editor) {
    ClearFocusableSubtree(background);
    auto centre = lumo::Center::create(editor);
    centre->setWidthPercent(100);
    centre->setHeightPercent(100);
    auto cover = lumo::Container::create(centre);
    cover->setWidthPercent(100);
    cover->setHeightPercent(100);
    cover->setBackgroundColor({0, 0, 0, 0});
    cover->setCornerRadiiLTRB(0, 0, kPanelRadius, kPanelRadius);
    cover->setOnTap([] {});  // pointer input that misses the editor stops here
    auto stack = lumo::Stack::create({background, cover});
    stack->setWidthPercent(100);
    stack->setHeightPercent(100);
    lumo::ShortcutBinding escape;
    escape.keyCode = lumo::kKeyEscape;
    escape.onTrigger = [draft = page.draft, post = page.post] {
        EndActionEditing(*draft);
        post(NativeCommand{RefreshPages{}});
        return true;
    };
    return lumo::Shortcuts::create(stack, {escape});
}

}  // namespace

std::string PageIdOf(const std::string& path) {
    if (path.size() <= 1)
        return std::string();
    const std::size_t end = path.find('/', 1);
    return path.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

void BuildPage(const Page& page, const std::shared_ptr<lumo::Column>& column, const PageRouter& router) {
    const std::size_t before = column->children.size();
    try {
        const std::string id = PageIdOf(page.path);
        const auto builder = router.pages.find(id);
        if (builder != router.pages.end() && builder->second)
            builder->second(page, column);
        else
            page.AutoFields(column, page.path);
        return;
    } catch (const std::exception& e) {
        LogFormat("[Settings] Rendering failed: {}", e.what());
        while (column->children.size() > before)
            column->removeChild(column->children.back());
        auto text = page.Label(e.what(), 14);
        text->setTextColor(kErrorText);
        column->addChild(text);
    }
}

void ClearFocusableSubtree(const std::shared_ptr<lumo::Widget>& widget) {
    if (!widget)
        return;
    widget->setFocusable(false);
    widget->forEachChild([](const std::shared_ptr<lumo::Widget>& child) { ClearFocusableSubtree(child); });
}

std::shared_ptr<lumo::Widget> BuildShell(const Page& page, const std::string& pendingError, const PageRouter& router) {
    const Palette palette = MakePalette(page.dark);
    const std::string pageId = PageIdOf(page.path);

    auto navigation = page.MakeColumn();
    navigation->setSpacing(3);
    std::string title;
    for (const NavEntry& entry : NavEntries()) {
        if (!entry.groupKey.empty()) {
            auto heading = page.Label(page.tr(std::string(entry.groupKey)), 11);
            heading->setTextColor(page.mutedColor);
            heading->setFontWeight(lumo::FontWeight::SemiBold);
            auto cell = lumo::Container::create(heading);
            cell->setPadding(10);
            cell->setHeight(35);
            navigation->addChild(cell);
        }
        const bool selected = entry.id == pageId;
        if (selected)
            title = page.tr(std::string(entry.labelKey));
        navigation->addChild(NavigationItem(page, entry, selected, palette));
    }
    auto navigationPad = lumo::Container::create(navigation);
    navigationPad->setPaddingSymmetric(12, 16);
    auto navigationScroll = ScrollArea(navigationPad, ScrollControllerFor(*page.draft, "navigation"), palette);
    navigationScroll->setWidth(kNavigationWidth);
    auto navigationArea = lumo::Container::create(navigationScroll);
    navigationArea->setWidth(kNavigationWidth);
    navigationArea->setHeightPercent(100);

    auto pageColumn = page.MakeColumn();
    pageColumn->setSpacing(16);
    pageColumn->setSemanticsLabel("settings-page-content");

    auto heading = page.Label(title, 23);
    heading->setFontWeight(lumo::FontWeight::Bold);
    auto header = lumo::Row::create({lumo::Expanded::create(1, heading), ResetButton(page, pageId)});
    header->setHeight(38.4f);
    header->setCrossAxisAlignment(lumo::kCrossCenter);
    if (pageId != "language" && pageId != "match_custom")
        pageColumn->addChild(header);

    const std::size_t parentEnd = page.path.rfind('/');
    if (parentEnd != std::string::npos && parentEnd > 0) {
        const std::string parent = page.path.substr(0, parentEnd);
        pageColumn->addChild(
            page.MakeButton(page.tr("native.back"), [post = page.post, parent] { Navigate(post, parent); }));
    }

    const std::size_t firstIndex = pageColumn->children.size();
    BuildPage(page, pageColumn, router);

    if (pageId == "input_stats" && page.path == "/input_stats" && pageColumn->children.size() > 1) {
        const auto inner = std::dynamic_pointer_cast<lumo::Column>(pageColumn->children[1]->child());
        if (inner && pageColumn->children[0] == header) {
            pageColumn->removeChild(header);
            auto rest = inner->children;
            inner->removeAllChildren();
            inner->addChild(header);
            for (const auto& child : rest)
                inner->addChild(child);
        }
    }

    if (!IsNavigationId(pageId))
        pageColumn->addChild(page.MakeButton(page.tr("native.save"), [post = page.post] { post(SaveNow{}); }));

    auto pagePad = lumo::Container::create(pageColumn);
    pagePad->setPaddingLTRB(28.8f, 22.4f, 38.8f, 28.8f);
    auto pageScroll = ScrollArea(pagePad, ScrollControllerFor(*page.draft, page.path), palette);

    const bool samePage = page.draft->texts[kVisiblePage] == page.path;
    page.draft->texts[kVisiblePage] = page.path;
    auto pageArea = std::make_shared<PageEntrance>(!samePage, pageColumn, firstIndex);
    pageArea->setChild(pageScroll);
    pageArea->setHeightPercent(100);

    auto body = lumo::Row::create({navigationArea, Expand(1, pageArea)});
    body->setCrossAxisAlignment(lumo::kCrossStretch);
    body->setWidthPercent(100);
    body->setHeightPercent(100);

    auto background = std::make_shared<ShellBackground>(page.dark);
    background->setChild(body);
    background->setWidthPercent(100);
    background->setHeightPercent(100);
    background->setPaddingLTRB(0, 0, 0, 12);

    std::shared_ptr<lumo::Widget> shell = background;
    if (pageId == "actions" && page.path == "/actions" && page.draft->editIndex != kEditorClosed &&
        router.actionEditor) {
        shell = WithActionEditor(page, background, router.actionEditor(page));
    }
    shell->setWidthPercent(100);
    shell->setHeightPercent(100);

    auto overlay = lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(shell)});
    overlay->setWidthPercent(100);
    overlay->setHeightPercent(100);
    InstallUpdate(page, overlay);
    InstallNotices(page, overlay, pendingError);
    return WithTitleBar(page, overlay);
}

std::shared_ptr<lumo::Widget> BuildGenericShell(const Page& page, const std::string& pendingError) {
    return BuildShell(page, pendingError, PageRouter{});
}

}  // namespace quorv::settings
