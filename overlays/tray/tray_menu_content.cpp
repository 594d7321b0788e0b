#include "overlays/tray/tray_menu_content.h"

#include <vector>

#include "app/util/debug_log.h"
#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/widget_of.h"
#include "lumo/core/window.h"
#include "lumo/platform/fonts.h"
#include "lumo/widgets/padding.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_widget.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/tray/tray_layout.h"

namespace quorv {
namespace {

constexpr float kSwitchWidth = 34.0f;
constexpr float kSwitchHeight = 19.0f;
constexpr int kSwitchThumbMs = 140;
constexpr float kCardPadding = 24.0f;
const lumo::Color kThumbOff = lumo::Color::fromRgb(0x8b919b);  // (139, 145, 155)

struct RowText {
    const char* key;
    const char* fallback;
};
constexpr std::array<RowText, kTrayMenuRowCount> kRowTexts{{
    {"menu.settings", "Settings"},
    {"menu.pause", "Pause Application"},
    {"menu.startup", "Run on Startup"},
    {"menu.website", "Open Website"},
    {"menu.exit", "Exit"},
}};

// A switch that shows a row's state; clicks on it go to its row.
class MenuSwitch : public lumo::WidgetOf<MenuSwitch, lumo::Switch> {
public:
    explicit MenuSwitch(bool on) : WidgetOf(on) {
        setDebugName("MenuSwitch");
        setFocusable(false);
    }
    lumo::Widget* hitTest(float, float) override { return nullptr; }
    bool isHitTarget() const override { return false; }
};

// Amber for pause, the menu's accent for start with Windows (the same in both themes).
lumo::Color SwitchColor(TrayMenuRow row) {
    return lumo::Color::fromRgb(row == TrayMenuRow::Pause ? kPauseSwitchRgb : MenuTheme::kAccentRgb);
}

std::shared_ptr<MenuSwitch> MakeSwitch(TrayMenuRow row, bool on, const MenuTheme& theme) {
    auto toggle = std::make_shared<MenuSwitch>(on);
    const lumo::Color color = SwitchColor(row);
    toggle->setSize(kSwitchWidth, kSwitchHeight);
    toggle->setThumbDuration(kSwitchThumbMs);
    toggle->setActiveTrackColor({color.r, color.g, color.b, theme.dark ? 0.55f : 0.3f});
    toggle->setInactiveTrackColor(theme.dark ? lumo::Color::fromRgb(0x45474d) : lumo::Color::fromRgb(0xe1e5eb));
    toggle->setThumbColor(on ? color : kThumbOff);
    return toggle;
}

std::shared_ptr<LumoMenuRow> MakeRow(TrayMenuRow row, const std::string& text, const MenuTheme& theme,
                                     TrayMenuState state, WindowMessageTarget menuWindow,
                                     const TrayMenuReplies& replies, const FeatureGuard& guard, std::uint64_t menuToken,
                                     TrayMenuSwitches& switches) {
    std::shared_ptr<lumo::Widget> trailing;
    if (row == TrayMenuRow::Pause || row == TrayMenuRow::Startup) {
        const bool on = row == TrayMenuRow::Pause ? state.paused : state.startWithWindows;
        auto toggle = MakeSwitch(row, on, theme);
        (row == TrayMenuRow::Pause ? switches.pause : switches.startup) = toggle;
        trailing = toggle;
    }
    auto item = theme.MakeMenuItem(text, row == TrayMenuRow::Exit, std::move(trailing));

    const int index = static_cast<int>(row);
    item->setOnTap([choose = replies.choose, index, menuToken] { choose(index, menuToken); });
    lumo::Widget* self = item.get();
    item->setOnKey([self, guard, menuWindow, choose = replies.choose, index, menuToken](lumo::KeyEvent& key) {
        guard.run("LUMO callback", [&] {
            if (key.type != lumo::kEventKeyDown) {
                return;
            }
            // The card above handles keys too: what a row acts on stops here.
            if (key.keyCode == lumo::kKeyEscape) {
                key.stopPropagation = true;
                menuWindow.Post(kWindowMsgClose, 0, 0);
            } else if (key.keyCode == lumo::kKeyEnter || key.keyCode == lumo::kKeySpace) {
                key.stopPropagation = true;
                choose(index, menuToken);
            } else {
                MoveMenuFocusByKey(*self, key);
            }
        });
    });
    return item;
}

}  // namespace

TrayMenuTexts TranslateTrayMenuTexts(const Translator& language) {
    TrayMenuTexts texts;
    for (int i = 0; i < kTrayMenuRowCount; ++i) {
        texts[i] = language.Translate(kRowTexts[i].key, kRowTexts[i].fallback);
    }
    return texts;
}

float MeasureTrayMenuWidth(const TrayMenuTexts& texts) {
    lumo::Font font("Segoe UI", kMenuTextSize);
    font.weight = kMenuTextWeight;
    std::vector<float> widths;
    for (int i = 0; i < kTrayMenuRowCount; ++i) {
        const auto row = static_cast<TrayMenuRow>(i);
        const bool withSwitch = row == TrayMenuRow::Pause || row == TrayMenuRow::Startup;
        widths.push_back(font.measureText(texts[i]).width + (withSwitch ? kTrayMenuSwitchAllowance : 0.0f));
    }
    return TrayMenuWidth(widths);
}

TrayMenuTree BuildTrayMenu(const MenuTheme& theme, const TrayMenuTexts& texts, TrayMenuState state, float width,
                           WindowMessageTarget menuWindow, const TrayMenuReplies& replies, WindowMessageTarget entrance,
                           std::uint64_t menuToken, bool animate) {
    const FeatureGuard& guard = replies.guard;
    TrayMenuTree tree;
    auto column = lumo::Column::create();
    column->setCrossAxisAlignment();
    for (int i = 0; i < kTrayMenuRowCount; ++i) {
        const auto row = static_cast<TrayMenuRow>(i);
        if (row == TrayMenuRow::Pause || row == TrayMenuRow::Website) {
            column->addChild(theme.MakeMenuGap());
        } else if (row == TrayMenuRow::Startup || row == TrayMenuRow::Exit) {
            column->addChild(theme.MakeMenuSeparator());
        }
        tree.rows[i] = MakeRow(row, texts[i], theme, state, menuWindow, replies, guard, menuToken, tree.switches);
        column->addChild(tree.rows[i]);
    }

    tree.card = theme.MakeMenuRow(column, width, kTrayMenuHeight);
    tree.card->setOnTap([] {});  // a click on the card itself keeps the menu open
    lumo::Widget* card = tree.card.get();
    tree.card->setOnKey([card, guard, menuWindow](lumo::KeyEvent& key) {
        guard.run("LUMO callback", [&] {
            if (key.type != lumo::kEventKeyDown) {
                return;
            }
            if (key.keyCode == lumo::kKeyEscape) {
                key.stopPropagation = true;
                menuWindow.Post(kWindowMsgClose, 0, 0);
            } else {
                MoveMenuFocusByKey(*card, key);
            }
        });
    });

    auto margin = lumo::Padding::create({kCardPadding, kCardPadding, kCardPadding, kCardPadding}, tree.card);
    margin->setOnTap([menuWindow] { menuWindow.Post(kWindowMsgClose, 0, 0); });
    tree.root = LumoEntrance::create(margin, entrance, animate);
    return tree;
}

void ApplyTrayMenuState(const TrayMenuSwitches& switches, TrayMenuState state) {
    const auto apply = [](const std::weak_ptr<lumo::Switch>& weak, TrayMenuRow row, bool on) {
        if (auto toggle = weak.lock()) {
            toggle->setThumbColor(on ? SwitchColor(row) : kThumbOff);
            toggle->setValue(on);
        }
    };
    apply(switches.pause, TrayMenuRow::Pause, state.paused);
    apply(switches.startup, TrayMenuRow::Startup, state.startWithWindows);
}

}  // namespace quorv
