#include "capture/pin/pin_menu_content.h"

#include <algorithm>

#include "app/i18n/translator.h"
#include "lumo/core/event.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/platform/fonts.h"
#include "lumo/widgets/padding.h"
#include "overlays/shared/lumo_entrance.h"

namespace quorv {

namespace {

struct RowText {
    const char* key;
    const char* fallback;
};
constexpr std::array<RowText, kPinMenuRowCount> kRowTexts{{
    {"pin_menu.copy", "Copy"},
    {"pin_menu.save", "Save As..."},
    {"pin_menu.edit", "Edit Image"},
    {"pin_menu.thumbnail", "Thumbnail Mode"},
    {"pin_menu.close", "Close Pin"},
}};

}  // namespace

PinMenuTexts TranslatePinMenuTexts(const Translator& language) {
    PinMenuTexts texts;
    for (int i = 0; i < kPinMenuRowCount; ++i) {
        texts[i] = language.Translate(kRowTexts[i].key, kRowTexts[i].fallback);
    }
    return texts;
}

float PinMenuWidth(const std::vector<float>& labelWidths, float workWidth) {
    float width = kPinMenuMinWidth;
    for (float label : labelWidths) {
        width = std::max(width, label + kPinMenuLabelAllowance);
    }
    return std::min(width, workWidth);
}

std::vector<float> MeasurePinMenuLabels(const PinMenuTexts& texts) {
    lumo::Font font("Segoe UI", kMenuTextSize);
    std::vector<float> widths;
    for (const std::string& text : texts) {
        widths.push_back(font.measureText(text).width);
    }
    return widths;
}

PinMenuTree BuildPinMenu(const MenuTheme& theme, const PinMenuTexts& texts, float width, const PinMenuReplies& replies,
                         WindowMessageTarget entrance, std::uint64_t menuToken, bool animate) {
    const auto close = [close = replies.close] {
        if (close) {
            close();
        }
    };
    PinMenuTree tree;
    auto column = lumo::Column::create();
    column->setCrossAxisAlignment();
    for (int i = 0; i < kPinMenuRowCount; ++i) {
        const auto row = static_cast<PinMenuRow>(i);
        if (row == PinMenuRow::Save || row == PinMenuRow::Edit) {
            column->addChild(theme.MakeMenuGap());
        } else if (row == PinMenuRow::Thumbnail || row == PinMenuRow::Close) {
            column->addChild(theme.MakeMenuSeparator());
        }
        auto item = theme.MakeMenuItem(texts[i], row == PinMenuRow::Close);
        item->Bind(
            [choose = replies.choose, i, menuToken] {
                if (choose) {
                    choose(i, menuToken);
                }
            },
            close);
        tree.rows[i] = item;
        column->addChild(item);
    }

    tree.card = theme.MakeMenuRow(column, width, kPinMenuHeight);
    tree.card->setOnTap([] {});  // a click on the card itself keeps the menu open
    lumo::Widget* card = tree.card.get();
    tree.card->setOnKey([card, close, guard = replies.guard](lumo::KeyEvent& key) {
        guard.run("keyboard navigation", [&] {
            if (key.type != lumo::kEventKeyDown) {
                return;
            }
            if (key.keyCode == lumo::kKeyEscape) {
                key.stopPropagation = true;
                close();
            } else {
                MoveMenuFocusByKey(*card, key);
            }
        });
    });

    auto margin = lumo::Padding::create({kPinMenuMargin, kPinMenuMargin, kPinMenuMargin, kPinMenuMargin}, tree.card);
    margin->setOnTap(close);
    tree.root = LumoEntrance::create(margin, entrance, animate);
    return tree;
}

}  // namespace quorv
