#include "overlays/tips/tip_card.h"

#include "lumo/core/canvas.h"
#include "lumo/core/color.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/widget_of.h"
#include "lumo/widgets/text_widget.h"

namespace quorv {
namespace {

constexpr int kViolet = 0x8b5cf6;
constexpr float kFontSize = 14;

class TipIcon : public lumo::WidgetOf<TipIcon, lumo::Container> {
public:
    TipIcon() {
        setDebugName("TipIcon");
        setSize(22, 22);
    }

    void onPaint(lumo::Canvas* canvas) override {
        if (canvas == nullptr) {
            return;
        }
        lumo::Paint paint;
        paint.color = lumo::Color::fromRgb(kViolet, 0.12f);
        canvas->drawCircle(11, 11, 11, paint);
        paint.color = lumo::Color::fromRgb(kViolet);
        canvas->drawCircle(11, 6.5f, 1.1f, paint);
        canvas->drawRoundRect({10, 10, 12, 16}, 1, 1, paint);
    }
};

}  // namespace

std::string TipTextWithPathBreaks(const std::string& text) {
    static constexpr char kZeroWidthSpace[] = "\xE2\x80\x8B";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        const bool separator = text[i] == '\\' || text[i] == '/';
        const bool continued = i + 1 < text.size() && text[i + 1] != ' ' && text[i + 1] != '\\' &&
                               text[i + 1] != '/' && text[i + 1] != '\n';
        if (separator && continued)
            out += kZeroWidthSpace;
    }
    return out;
}

std::shared_ptr<lumo::Widget> MakeTipIcon() {
    return std::make_shared<TipIcon>();
}

TipContent BuildTipContent(const std::string& text, const ThemePalette& palette, const TipLimits& limits,
                           float textScale, TipPlacement placement) {
    std::shared_ptr<lumo::Text> label = palette.MakeText(TipTextWithPathBreaks(text), kFontSize, ThemePalette::kText);
    label->setSemanticsLabel(text);
    label->setFontWeight(lumo::FontWeight::Regular);
    label->setLineHeight(1.4f);
    // Measured as the window will draw it, then handed over at its logical size.
    label->setFontSize(kFontSize * (textScale > 0 ? textScale : 1.0f));
    const lumo::Size measured = label->intrinsicSize(limits.maxTextWidth, limits.maxTextHeight);
    label->setFontSize(kFontSize);

    TipContent content;
    content.cardSize = ComputeTipCardSize(limits, measured.width, measured.height);

    auto row = lumo::Row::create({MakeTipIcon(), lumo::Expanded::create(1, label)});
    row->setSpacing(10);
    row->setCrossAxisAlignment(lumo::kCrossCenter);

    auto card = lumo::Container::create(row);
    card->setSize(content.cardSize.width, content.cardSize.height);
    card->setPaddingLTRB(16, 12, 16, 12);
    card->setCornerRadius(12);
    card->setBackgroundColor(palette.background);
    card->setBorder(1, {palette.border.r, palette.border.g, palette.border.b, 0.07f});
    card->setClipsContent(true);  // a text cut to the work area's height stays inside the card
    lumo::BoxShadow shadow;
    shadow.color = {0.0f, 0.0f, 0.0f, palette.dark ? 0.24f : 0.10f};
    shadow.blur = 12;
    shadow.spread = 0;
    shadow.offsetX = 0;
    shadow.offsetY = 4;
    card->addShadow(shadow);

    auto center = lumo::Center::create(card);
    center->setWidthPercent(100);
    center->setHeightPercent(100);
    auto root = lumo::Container::create(center);
    if (placement == TipPlacement::Fullscreen) {
        root->setBackgroundColor(lumo::Color{15.0f / 255.0f, 23.0f / 255.0f, 42.0f / 255.0f, 0.28f});
    }
    content.root = root;
    content.card = card;
    return content;
}

}  // namespace quorv
