#include "overlays/exclude/exclude_content.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/paint.h"
#include "lumo/platform/image.h"
#include "lumo/widgets/text_widget.h"

namespace quorv {

namespace {

constexpr int kViolet = 0x8b5cf6;

std::shared_ptr<lumo::Widget> Widget(std::shared_ptr<lumo::Widget> widget) {
    return widget;
}

constexpr std::string_view kCloseSvgDark =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
    R"(<path d="M4 4 L12 12 M12 4 L4 12" fill="none" stroke="#f5f5f5" stroke-width="1.6" stroke-linecap="round"/></svg>)";
constexpr std::string_view kCloseSvgLight =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
    R"(<path d="M4 4 L12 12 M12 4 L4 12" fill="none" stroke="#18181b" stroke-width="1.6" stroke-linecap="round"/></svg>)";

std::shared_ptr<lumo::Text> OneLine(std::shared_ptr<lumo::Text> text) {
    text->setMaxLines(1);
    text->setEllipsis();
    return text;
}

std::shared_ptr<ExcludeOption> MakeOption(const ExcludeChoice& choice, std::size_t index, const ActionContext& target,
                                          const ThemePalette& palette, const ExcludeTextSource& text,
                                          const ExcludeReplies& replies) {
    const ExcludeOptionState state = MakeExcludeOptionState(choice, target, text);

    auto badgeText = lumo::Text::create(choice.badge, 12, lumo::ColorSpec::fromColor(lumo::Color::fromRgb(kViolet)));
    auto badge = lumo::Container::create(lumo::Center::create(badgeText));
    badge->setSize(38, 38);
    badge->setCornerRadius(8);
    badge->setBackgroundColor(lumo::Color::fromRgb(kViolet, 0.11f));

    auto label = palette.MakeText(state.label, 14, state.labelColor);
    label->setFontWeight(lumo::FontWeight{720});
    auto value = OneLine(palette.MakeText(state.valueLine, 13, ThemePalette::kSecondaryText));
    auto lines = lumo::Column::create({Widget(label), Widget(value)});
    lines->setSpacing(4);
    lines->setCrossAxisAlignment();

    auto row = lumo::Row::create({Widget(badge), Widget(lumo::Expanded::create(1, lines))});
    row->setSpacing(10);
    row->setCrossAxisAlignment(lumo::kCrossCenter);

    auto option = std::make_shared<ExcludeOption>();
    option->setChild(row);
    option->setHeight(70);
    option->setPaddingLTRB(12, 10, 12, 10);
    option->setCornerRadius(8);
    option->setBorder(1, palette.border);
    if (state.enabled) {
        option->Bind(
            [choose = replies.choose, index] {
                if (choose) {
                    choose(index);
                }
            },
            replies.close);
    } else {
        option->setButtonRole();
    }
    option->setEnabled(state.enabled);
    option->setFocusable(state.enabled);
    option->setSemanticsLabel(state.accessibilityLabel);
    return option;
}

}  // namespace

ExcludeOption::ExcludeOption() {
    setDebugName("ExcludeOption");
    hoverColor = lumo::Color::fromRgb(kViolet, 0.10f);
    pressedColor = lumo::Color::fromRgb(kViolet, 0.18f);
}

ExcludeOption::~ExcludeOption() = default;

void ExcludeOption::onEvent(lumo::Event& event) {
    if ((event.type == lumo::kEventKeyDown || event.type == lumo::kEventKeyUp) &&
        static_cast<lumo::KeyEvent&>(event).keyCode == lumo::kKeyTab) {
        return;
    }
    LumoActionButton::onEvent(event);
}

void ExcludeOption::onPaint(lumo::Canvas* canvas) {
    const lumo::Color color = highlightColor();
    if (canvas == nullptr || color.a <= 0.0f) {
        return;
    }
    lumo::Paint paint;
    paint.color = color;
    canvas->drawRoundRect({0, 0, frame().width, frame().height}, 9, 9, paint);
}

ExcludeClose::ExcludeClose(bool dark) {
    setDebugName("ExcludeClose");
    const std::string_view svg = dark ? kCloseSvgDark : kCloseSvgLight;
    icon = lumo::Image::fromData(svg.data(), svg.size());
    if (!icon || icon->width() <= 0) {
        throw std::runtime_error("Cannot load close SVG");
    }
}

ExcludeClose::~ExcludeClose() = default;

void ExcludeClose::onPaint(lumo::Canvas* canvas) {
    ExcludeOption::onPaint(canvas);
    if (canvas != nullptr && icon) {
        canvas->drawImage(*icon, (frame().width - 16) / 2, (frame().height - 16) / 2, 16, 16, nullptr, 1.0f);
    }
}

ExcludeDragSurface::ExcludeDragSurface(ExcludeReplies replies) : replies(std::move(replies)) {
    setDebugName("ExcludeDragSurface");
}

ExcludeDragSurface::~ExcludeDragSurface() = default;

namespace {

// True when the point lies on an ExcludeOption of the subtree, enabled or not (the hit test passes
// over disabled widgets).
bool OnOption(const lumo::Widget& widget, lumo::Point point) {
    if (dynamic_cast<const ExcludeOption*>(&widget) != nullptr) {
        const lumo::Point local = widget.globalToLocal(point);
        if (local.x >= 0 && local.y >= 0 && local.x < widget.frame().width && local.y < widget.frame().height) {
            return true;
        }
    }
    bool found = false;
    widget.forEachChild([&found, point](const std::shared_ptr<lumo::Widget>& child) {
        found = found || (child && child->isVisible() && OnOption(*child, point));
    });
    return found;
}

}  // namespace

bool ExcludeDragSurface::IsOwnArea(float x, float y) {
    if (OnOption(*this, {x, y})) {
        return false;
    }
    const lumo::Point local = globalToLocal({x, y});
    std::shared_ptr<lumo::Widget> hit;
    if (lumo::Widget* raw = hitTestChildren(local.x, local.y)) {
        hit = raw->shared_from_this();
    }
    for (; hit && hit.get() != this; hit = hit->parent()) {
        if (hit == scrollView &&
            scrollView->globalToLocal({x, y}).x >= scrollView->frame().width - kExcludeScrollStrip) {
            return false;
        }
    }
    return true;
}

void ExcludeDragSurface::onEvent(lumo::Event& event) {
    replies.guard.run("blank-area input", [&] {
        if (event.type != lumo::kEventMouseDown ||
            static_cast<lumo::MouseEvent&>(event).button != lumo::kButtonPrimary) {
            lumo::Container::onEvent(event);
            return;
        }
        const auto& mouse = static_cast<lumo::MouseEvent&>(event);
        if (!IsOwnArea(mouse.x, mouse.y)) {
            return;
        }
        event.handled = true;
        if (replies.drag) {
            replies.drag();
        }
    });
}

ExcludeContent BuildExcludeContent(const ActionContext& target, const ThemePalette& palette,
                                   const ExcludeDialogSize& size, const ExcludeTextSource& text,
                                   const ExcludeReplies& replies) {
    ExcludeContent content;

    auto title = palette.MakeText(ExcludeText(text, "settings.global_block.dialog_title"), 20, ThemePalette::kText);
    title->setFontWeight(lumo::FontWeight{720});
    auto subtitle =
        palette.MakeText(ExcludeText(text, "settings.global_block.dialog_subtitle"), 13, ThemePalette::kSecondaryText);
    auto header = lumo::Column::create({Widget(title), Widget(subtitle)});
    header->setSpacing(6);
    header->setCrossAxisAlignment();

    content.close = std::make_shared<ExcludeClose>(palette.dark);
    content.close->setSize(32, 32);
    content.close->setCornerRadius(8);
    content.close->Bind(replies.close, replies.close);
    content.close->setSemanticsLabel(ExcludeText(text, "settings.common.close"));

    auto headerRow = lumo::Row::create({Widget(lumo::Expanded::create(1, header)), Widget(content.close)});
    headerRow->setSpacing(12);
    headerRow->setCrossAxisAlignment(lumo::kCrossStart);

    const ExcludeTargetLines lines = DescribeExcludeTarget(target, text);
    auto caption = palette.MakeText(ExcludeText(text, "settings.global_block.dialog_target_window"), 12,
                                    ThemePalette::kSecondaryText);
    auto name = OneLine(palette.MakeText(lines.name, 14, ThemePalette::kText));
    name->setFontWeight(lumo::FontWeight{680});
    auto path = OneLine(palette.MakeText(lines.path, 12, ThemePalette::kSecondaryText));
    auto targetLines = lumo::Column::create({Widget(caption), Widget(name), Widget(path)});
    targetLines->setSpacing(5);
    targetLines->setCrossAxisAlignment();
    auto targetBox = lumo::Container::create(targetLines);
    targetBox->setPaddingLTRB(14, 12, 14, 12);
    targetBox->setCornerRadius(8);
    targetBox->setBorder(1, palette.border);
    targetBox->setBackgroundColor(palette.dark ? lumo::Color::fromRgb(0x232328) : lumo::Color::fromRgb(0xf5f5f8));

    auto choices = lumo::Column::create();
    choices->setSpacing(10);
    choices->setCrossAxisAlignment();
    for (std::size_t i = 0; i < kExcludeChoices.size(); ++i) {
        content.options[i] = MakeOption(kExcludeChoices[i], i, target, palette, text, replies);
        choices->addChild(content.options[i]);
    }

    auto body = lumo::Column::create({Widget(targetBox), Widget(choices)});
    body->setSpacing(14);
    body->setCrossAxisAlignment();
    content.scrollView = lumo::SingleChildScrollView::create(body);

    auto column = lumo::Column::create({Widget(headerRow), Widget(lumo::Expanded::create(1, content.scrollView))});
    column->setSpacing(14);
    column->setCrossAxisAlignment();
    column->setHeight(size.contentHeight);

    auto card = palette.MakeCard(column);
    card->setPaddingLTRB(24, 22, 24, 24);
    card->setSize(size.cardWidth, size.cardHeight);

    content.root = std::make_shared<ExcludeDragSurface>(replies);
    content.root->setChild(card);
    content.root->setPadding(24);
    content.root->SetScrollView(content.scrollView);
    return content;
}

}  // namespace quorv
