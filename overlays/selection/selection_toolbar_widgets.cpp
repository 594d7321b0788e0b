#include "overlays/selection/selection_toolbar_widgets.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "lumo/core/canvas.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/paint.h"
#include "lumo/core/scroll_view.h"
#include "lumo/platform/fonts.h"
#include "lumo/platform/image.h"

namespace quorv {
namespace {

constexpr float kTooltipFontSize = 12;
constexpr float kTooltipHeight = 28;
constexpr float kTooltipRadius = 7;

// The hover callback of one button: its label in the bubble while the pointer is on it.
std::function<void(bool)> TooltipOnHover(std::weak_ptr<ToolbarSurface> weak, std::string label, FeatureGuard guard) {
    return [weak = std::move(weak), label = std::move(label), guard = std::move(guard)](bool entered) {
        guard.run("tooltip", [&] {
            if (std::shared_ptr<ToolbarSurface> surface = weak.lock()) {
                surface->setTooltipText(entered ? label : std::string());
                surface->markNeedsRepaint();
            }
        });
    };
}

}  // namespace

ToolbarIcon::ToolbarIcon(const std::string& svg, bool dark) {
    setDebugName("ToolbarIcon");
    const std::string coloured = ColourToolbarIcon(svg, dark);
    image_ = lumo::Image::fromData(coloured.data(), coloured.size());
    if (!image_ || image_->empty() || image_->width() <= 0 || image_->height() <= 0) {
        throw std::runtime_error("Cannot load toolbar SVG");
    }
    setSize(kSize, kSize);
}

void ToolbarIcon::onPaint(lumo::Canvas* canvas) {
    if (canvas != nullptr) {
        canvas->drawImage(*image_, 0, 0, kSize, kSize, nullptr, 1.0f);
    }
}

ToolbarSurface::ToolbarSurface(ThemePalette palette, float tooltipY)
    : palette_(std::move(palette)), tooltipY_(tooltipY) {
    setDebugName("ToolbarSurface");
}

void ToolbarSurface::setTooltipText(std::string text) {
    std::lock_guard lock(textMutex_);
    tooltipText_ = std::move(text);
}

std::string ToolbarSurface::tooltipText() const {
    std::lock_guard lock(textMutex_);
    return tooltipText_;
}

float ToolbarTooltipTextWidth(const std::vector<ToolbarButtonView>& buttons) {
    const lumo::Font font("Segoe UI", kTooltipFontSize);
    float widest = 0.0f;
    for (const ToolbarButtonView& button : buttons) {
        widest = std::max(widest, font.measureText(button.label).width);
    }
    return widest;
}

void ToolbarSurface::onPaint(lumo::Canvas* canvas) {
    const std::string text = tooltipText();
    if (canvas == nullptr || text.empty()) {
        return;
    }
    lumo::Font font("Segoe UI", kTooltipFontSize);
    const float w = std::max(std::min(font.measureText(text).width + 20.0f, frame().width - 16.0f), 0.0f);
    const float x = (frame().width - w) / 2.0f;
    lumo::Paint fill;
    fill.color = palette_.background;
    canvas->drawRoundRect({x, tooltipY_, x + w, tooltipY_ + kTooltipHeight}, kTooltipRadius, kTooltipRadius, fill);
    lumo::Paint ink;
    ink.color = palette_.text;
    canvas->drawParagraph(text, x + 10.0f, tooltipY_ + 6.0f, font, ink, std::max(w - 20.0f, 0.0f), 18.0f, 1, 1, 1,
                          1.2f);
}

ToolbarContent BuildToolbarContent(const std::vector<ToolbarButtonView>& buttons, const ThemePalette& palette,
                                   const ToolbarCard& card, const ToolbarReplies& replies) {
    ToolbarContent content;
    content.surface = std::make_shared<ToolbarSurface>(palette, 8.0f);
    auto row = lumo::Row::create();
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    row->setSpacing(kToolbarButtonSpacing);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ToolbarButtonView& view = buttons[i];
        auto button = LumoActionButton::create();
        button->setChild(lumo::Center::create(std::make_shared<ToolbarIcon>(view.svg, palette.dark)));
        button->setSize(kToolbarButtonSize, kToolbarButtonSize);
        button->setPadding(8);
        button->setCornerRadius(LumoActionButton::kCornerRadius);
        button->setSemanticsLabel(view.label);
        button->Bind(
            [press = replies.press, i] {
                if (press) {
                    press(i);
                }
            },
            replies.dismiss);
        button->setOnHover(TooltipOnHover(content.surface, view.label, replies.guard));
        row->addChild(button);
        content.buttons.push_back(std::move(button));
    }
    auto scroll = lumo::SingleChildScrollView::create(row);
    scroll->setHorizontal();
    content.card = palette.MakeCard(scroll);
    content.card->setPadding(6);
    content.card->setCornerRadius(10);
    content.card->setSize(card.width, card.height);
    content.surface->setChild(content.card);
    return content;
}

void PlaceToolbarCard(const ToolbarContent& content, const ToolbarWindow& window) {
    content.card->setPositionAbsolute();
    content.card->setLeft(window.cardLeft);
    content.card->setTop(window.cardTop);
    content.surface->setTooltipY(window.tooltipY);
}

}  // namespace quorv
