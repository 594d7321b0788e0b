#include "settings/framework/basic_shell.h"

#include <algorithm>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/settings_window_metrics.h"

namespace quorv::settings {
namespace {

constexpr const char* kTrailPointer = "/gesture/show_trail";
constexpr const char* kWidthPointer = "/gesture/width";
constexpr long long kWidthLow = 1;
constexpr long long kWidthHigh = 50;
const lumo::Color kErrorColor = lumo::Color::fromRgb(0xEF4444);

std::shared_ptr<lumo::Button> CaptionButton(const std::string& glyph, const Page& page, std::string_view action,
                                            const Palette& palette) {
    auto button = std::make_shared<lumo::Button>(glyph, [post = page.post, action = std::string(action)] {
        post({{"action", action}});
    });
    button->setTextVariant();
    button->setColors(lumo::ColorSpec::fromColor({0, 0, 0, 0}), lumo::ColorSpec::fromColor(palette.text));
    button->setSize(40, 32);
    return button;
}

// An outlined button in the palette's colours.
void OutlinedButton(lumo::Button& button, const Palette& palette) {
    button.setOutlinedVariant();
    button.setColors(lumo::ColorSpec::fromColor({0, 0, 0, 0}), lumo::ColorSpec::fromColor(palette.accent));
    button.setBorderColor(palette.mutedText);
    button.setHoverColor(palette.tint);
}

std::shared_ptr<lumo::Widget> SettingRow(const std::string& label, std::shared_ptr<lumo::Widget> control,
                                         const Palette& palette) {
    auto text = lumo::Text::create(label, 14, lumo::ColorSpec::fromColor(palette.text));
    auto row = lumo::Row::create({lumo::Expanded::create(1, text), std::move(control)});
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    row->setSpacing(16);
    return row;
}

}  // namespace

long long StepNumber(Draft& draft, const std::string& pointer, long long step, long long low, long long high) {
    const nlohmann::json* value = FindAt(draft.config, pointer);
    const long long current = value != nullptr && value->is_number() ? value->get<long long>() : low;
    const long long next = std::clamp(current + step, low, high);
    WriteAt(draft.config, pointer, next);
    return next;
}

std::shared_ptr<lumo::Widget> BuildBasicShell(const Page& page, const std::string& pendingError) {
    const Palette palette = MakePalette(page.dark);
    const std::shared_ptr<Draft> draft = page.draft;

    auto title = lumo::Text::create("Quorv \xE2\x80\x94 " + page.tr("menu.settings"), 14,
                                    lumo::ColorSpec::fromColor(palette.text));
    auto caption = lumo::Row::create({lumo::Expanded::create(1, title),
                                      CaptionButton("\xE2\x80\x93", page, kWindowMinimize, palette),
                                      CaptionButton("\xE2\x96\xA1", page, kWindowMaximize, palette),
                                      CaptionButton("\xC3\x97", page, kWindowClose, palette)});
    caption->setCrossAxisAlignment(lumo::kCrossCenter);
    caption->setHeight(kCaptionHeightDip);
    caption->setPaddingLTRB(20, 0, 8, 0);

    const nlohmann::json* trail = FindAt(draft->config, kTrailPointer);
    auto trailSwitch = lumo::Switch::create(trail != nullptr && trail->is_boolean() && trail->get<bool>());
    trailSwitch->setActiveTrackColor(palette.accent);
    trailSwitch->setOnChanged([draft, post = page.post](bool on) {
        WriteAt(draft->config, kTrailPointer, on);
        post({{"action", kDraftChanged}});
    });
    trailSwitch->setSemanticsLabel(page.tr("settings.gesture.show_trail"));

    const nlohmann::json* width = FindAt(draft->config, kWidthPointer);
    auto widthValue = lumo::Text::create(width != nullptr && width->is_number() ? width->dump() : std::string("-"), 14,
                                         lumo::ColorSpec::fromColor(palette.text));
    widthValue->setWidth(40);
    auto stepper = [draft, post = page.post, weak = std::weak_ptr<lumo::Text>(widthValue)](long long step) {
        const long long next = StepNumber(*draft, kWidthPointer, step, kWidthLow, kWidthHigh);
        if (const auto label = weak.lock())
            label->setText(std::to_string(next));
        post({{"action", kDraftChanged}});
    };
    auto less = std::make_shared<lumo::Button>("\xE2\x88\x92", [stepper] { stepper(-1); });
    auto more = std::make_shared<lumo::Button>("+", [stepper] { stepper(1); });
    for (const auto& button : {less, more}) {
        OutlinedButton(*button, palette);
        button->setSize(32, 32);
    }
    auto widthControl = lumo::Row::create({less, lumo::Center::create(widthValue), more});
    widthControl->setCrossAxisAlignment(lumo::kCrossCenter);
    widthControl->setSpacing(8);
    widthControl->setSemanticsLabel(page.tr("settings.gesture.width"));

    auto exportButton =
        std::make_shared<lumo::Button>(page.tr("settings.general.export_config_button"), [post = page.post] {
            post({{"action", "export_config"}});
        });
    OutlinedButton(*exportButton, palette);
    auto exportRow = lumo::Row::create({exportButton});

    auto notice = lumo::Text::create(pendingError, 13, lumo::ColorSpec::fromColor(kErrorColor));
    draft->listeners[std::string(kNotice)] = [weak = std::weak_ptr<lumo::Text>(notice),
                                              palette](const nlohmann::json& message) {
        const auto label = weak.lock();
        if (!label)
            return;
        const auto text = message.find("text");
        const auto error = message.find("error");
        const bool isError = error != message.end() && error->is_boolean() && error->get<bool>();
        label->setTextColor(isError ? kErrorColor : palette.mutedText);
        label->setText(text != message.end() && text->is_string() ? text->get<std::string>() : std::string());
    };

    auto body =
        lumo::Column::create({SettingRow(page.tr("settings.gesture.show_trail"), trailSwitch, palette),
                              SettingRow(page.tr("settings.gesture.width"), widthControl, palette), exportRow, notice});
    body->setSpacing(20);
    body->setPaddingLTRB(32, 16, 32, 24);

    auto card = lumo::Column::create({caption, lumo::Expanded::create(1, body)});
    card->setBackgroundColor(palette.background);
    card->setCornerRadius(12);
    card->setBorder(1, palette.border);
    card->setFlexGrow(1);

    // The drawn frame keeps a margin for the resize border unless the window is maximised.
    const nlohmann::json* windowState = FindAt(page.state, "/window_state/maximized");
    const bool maximized = windowState != nullptr && windowState->is_boolean() && windowState->get<bool>();
    auto root = lumo::Column::create({card});
    root->setPadding(maximized ? 0.0f : kFrameMarginDip);
    draft->listeners["window_state"] = [weak = std::weak_ptr<lumo::Column>(root)](const nlohmann::json& message) {
        const auto held = weak.lock();
        const auto flag = message.find("maximized");
        if (held && flag != message.end() && flag->is_boolean())
            held->setPadding(flag->get<bool>() ? 0.0f : kFrameMarginDip);
    };
    return root;
}

}  // namespace quorv::settings
