#include "settings/pages/key_echo_page.h"

#include <algorithm>
#include <cmath>

#include "app/config/config_keys.h"
#include "app/config/sections/key_echo_config.h"
#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "lumo/platform/fonts.h"
#include "lumo/widgets/text_widget.h"
#include "overlays/shared/hex_color.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/settings_palette.h"
#include "settings/pages/number_input.h"

namespace quorv::settings {
namespace {

// Where the nine anchor dots sit, as fractions of the preview (columns, then rows).
constexpr float kEchoDotX[3] = {0.07f, 0.5f, 0.93f};
constexpr float kEchoDotY[3] = {0.1f, 0.5f, 0.9f};
// How close (in pixels, on both axes) a press must be to a dot to land exactly on it.
constexpr float kEchoSnapPixels = 9.0f;
constexpr float kEchoBoxWidth = 96.0f;
constexpr float kEchoBoxHeight = 32.0f;

lumo::Color EchoAlpha(lumo::Color c, float alpha) {
    c.a = alpha;
    return c;
}

// The third of the range 0..100 that a percentage falls in: 0, 1 or 2.
int EchoThird(double percent) {
    if (percent < 33.333)
        return 0;
    if (percent > 66.667)
        return 2;
    return 1;
}

double EchoRoundTenth(double value, double low, double high) {
    return std::round(std::clamp(value, low, high) * 10.0) / 10.0;
}

// The screen miniature of the key echo: nine anchor dots, a sample echo at the stored position, and the
// pointer and arrow keys to move it. Everything it shows is read from the Draft at paint time.
class PositionPreview : public lumo::WidgetOf<PositionPreview, lumo::Container> {
public:
    explicit PositionPreview(const Page& page)
        : draft_(page.draft), post_(page.post), textColor_(page.textColor), accent_(MakePalette(page.dark).accent) {
        setWidthPercent(100);
        layoutBox().setMinHeight(180);
        layoutBox().setAspectRatio(16.0f / 7.0f);
        setCornerRadius(16);
        setBorder(1, page.tintColor);
        const lumo::Color s = page.surfaceColor;
        setBackgroundColor({s.r * 0.965f + accent_.r * 0.035f, s.g * 0.965f + accent_.g * 0.035f,
                            s.b * 0.965f + accent_.b * 0.035f, s.a * 0.965f + accent_.a * 0.035f});
        setFocusable(true);
        setSemanticsLabel(page.tr("settings.key_echo.position"));
        setDebugName("PositionPreview");
    }
    ~PositionPreview() override = default;

    // Stores the echo at x, y percent of the screen (kept within the margins, one decimal) with the anchor
    // of the thirds that the unclamped point falls in.
    void setPosition(double x, double y) {
        WriteAt(draft_->config, Pointer(KeyEchoConfig::kPositionX.name), EchoRoundTenth(x, 4, 96));
        WriteAt(draft_->config, Pointer(KeyEchoConfig::kPositionY.name), EchoRoundTenth(y, 6, 94));
        WriteAt(draft_->config, Pointer(KeyEchoConfig::kPositionAnchor.name), AnchorName(EchoThird(x), EchoThird(y)));
        markNeedsLayout();
        markNeedsRepaint();
        post_(ChangedAt(*draft_, {Pointer(KeyEchoConfig::kPositionX.name), Pointer(KeyEchoConfig::kPositionY.name),
                                   Pointer(KeyEchoConfig::kPositionAnchor.name)}));
    }

    void onEvent(lumo::Event& e) override {
        if (e.type == lumo::kEventMouseDown && static_cast<lumo::MouseEvent&>(e).button == lumo::kButtonPrimary)
            dragging_ = true;
        if (dragging_ && (e.type == lumo::kEventCancel || e.type == lumo::kEventMouseLeave)) {
            // The release was lost (capture taken away, pointer gone): plain moves must not move the echo.
            dragging_ = false;
            lumo::Container::onEvent(e);
            return;
        }
        if (dragging_ &&
            (e.type == lumo::kEventMouseDown || e.type == lumo::kEventMouseMove || e.type == lumo::kEventMouseUp)) {
            const auto& mouse = static_cast<lumo::MouseEvent&>(e);
            const lumo::Point local = globalToLocal({mouse.x, mouse.y});
            const float w = std::max(frame().width, 1.0f);
            const float h = std::max(frame().height, 1.0f);
            double x = 100.0 * local.x / w;
            double y = 100.0 * local.y / h;
            if (e.type == lumo::kEventMouseDown)
                snapToDot(x, y);
            if (e.type == lumo::kEventMouseUp)
                dragging_ = false;
            setPosition(x, y);
            lumo::consumeEvent(e);
            return;
        }
        if (e.type == lumo::kEventKeyDown) {
            const int code = static_cast<lumo::KeyEvent&>(e).keyCode;
            int dx = 0;
            int dy = 0;
            if (code == lumo::kKeyLeft)
                dx = -1;
            else if (code == lumo::kKeyRight)
                dx = 1;
            else if (code == lumo::kKeyUp)
                dy = -1;
            else if (code == lumo::kKeyDown)
                dy = 1;
            if (dx != 0 || dy != 0) {
                setPosition(Percent(KeyEchoConfig::kPositionX) + dx, Percent(KeyEchoConfig::kPositionY) + dy);
                lumo::consumeEvent(e);
                return;
            }
        }
        lumo::Container::onEvent(e);
    }

    void onPaint(lumo::Canvas* canvas) override {
        const float w = frame().width;
        const float h = frame().height;
        const std::string anchor = Text(KeyEchoConfig::kPositionAnchor);

        lumo::Paint line;
        line.style = lumo::Paint::kStroke;
        line.strokeWidth = 1;
        line.color = EchoAlpha(textColor_, 0.12f);
        for (int i = 1; i <= 2; ++i) {
            canvas->drawLine(i * w / 3, 0, i * w / 3, h, line);
            canvas->drawLine(0, i * h / 3, w, i * h / 3, line);
        }

        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                lumo::Paint dot;
                if (AnchorName(c, r) == anchor) {
                    dot.color = accent_;
                    canvas->drawCircle(kEchoDotX[c] * w, kEchoDotY[r] * h, 6.5f, dot);
                } else {
                    dot.style = lumo::Paint::kStroke;
                    dot.strokeWidth = 2;
                    dot.color = EchoAlpha(textColor_, 0.4f);
                    canvas->drawCircle(kEchoDotX[c] * w, kEchoDotY[r] * h, 5.0f, dot);
                }
            }
        }

        const float ax = static_cast<float>(Percent(KeyEchoConfig::kPositionX)) * w / 100;
        const float ay = static_cast<float>(Percent(KeyEchoConfig::kPositionY)) * h / 100;
        float left = ax;
        if (anchor.ends_with("right"))
            left -= kEchoBoxWidth;
        else if (anchor.ends_with("center"))
            left -= kEchoBoxWidth / 2;
        float top = ay;
        if (anchor.starts_with("bottom"))
            top -= kEchoBoxHeight;
        else if (anchor.starts_with("middle"))
            top -= kEchoBoxHeight / 2;
        const lumo::Rect box{left, top, left + kEchoBoxWidth, top + kEchoBoxHeight};

        lumo::Shadow shadow;
        shadow.dy = 8;
        shadow.blur = 20;
        shadow.color = {0, 0, 0, 0.24f};
        canvas->drawOuterShadow(box, 12, shadow);
        lumo::Paint fill;
        fill.color = EchoAlpha(
            ParseHexColor(Text(KeyEchoConfig::kBackgroundColor), {47.0f / 255, 49.0f / 255, 54.0f / 255, 1}), 0.75f);
        canvas->drawRoundRect(box, 12, 12, fill);

        lumo::Font font("Segoe UI", 13);
        font.weight = 700;
        lumo::Paint ink;
        ink.color = ParseHexColor(Text(KeyEchoConfig::kFontColor), {1, 1, 1, 1});
        canvas->drawParagraph("Ctrl + C", left + 12, top + 7, font, ink, 80, 22, 0, 0, 0, 1.2f);
    }

private:
    static std::string Pointer(std::string_view key) { return ConfigPointer(KeyEchoConfig::kSection, key); }
    // The Draft's values as painting reads them: never throwing, a value of another kind as the default.
    double Percent(const NumberSetting& key) const {
        return ReadAs<double>(draft_->config, Pointer(key.name), key.fallback);
    }
    std::string Text(const TextSetting& key) const {
        return ReadAs<std::string>(draft_->config, Pointer(key.name), std::string(key.fallback));
    }

    void snapToDot(double& x, double& y) const {
        for (const float fy : kEchoDotY) {
            for (const float fx : kEchoDotX) {
                const double dotX = fx * 100.0;
                const double dotY = fy * 100.0;
                if (std::abs(x - dotX) * frame().width / 100 < kEchoSnapPixels &&
                    std::abs(y - dotY) * frame().height / 100 < kEchoSnapPixels) {
                    x = dotX;
                    y = dotY;
                }
            }
        }
    }

    std::shared_ptr<Draft> draft_;
    PostFunction post_;
    lumo::Color textColor_;
    lumo::Color accent_;
    bool dragging_ = false;
};

std::shared_ptr<lumo::Text> EchoMutedLabel(const Page& page, const std::string& key, float size) {
    auto label = page.Label(page.tr(key), size);
    label->setTextColor(page.mutedColor);
    return label;
}

// A toggle whose label and description keys follow the setting's own name.
void EchoToggle(const Page& page, const std::shared_ptr<lumo::Column>& col, const std::string& name) {
    page.Toggle(col, ConfigPointer(kKeyEchoSection, name), "settings.key_echo." + name,
                "settings.key_echo." + name + "_desc");
}

void EchoColour(const Page& page, const std::shared_ptr<lumo::Column>& col, const std::string& name, bool described) {
    page.Input(col, ConfigPointer(kKeyEchoSection, name), "settings.key_echo." + name,
               described ? "settings.key_echo." + name + "_desc" : std::string(), 0, 0, true);
}

}  // namespace

std::string AnchorName(int column, int row) {
    const char* vertical = row == 0 ? "top_" : row == 1 ? "middle_" : "bottom_";
    const char* horizontal = column == 0 ? "left" : column == 1 ? "center" : "right";
    return std::string(vertical) + horizontal;
}

void BuildKeyEcho(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const auto main = page.Section(column, "");
    page.Toggle(main, ConfigPointer(kKeyEchoSection, kEnabledKey), "settings.nav.key_echo",
                "settings.general.key_echo_desc");

    const auto keyboard = page.Section(column, "settings.key_echo.keyboard");
    for (const char* name : {kKeyEchoShowKeyboardKey, kKeyEchoOnlyShortcutsKey, kKeyEchoShowInputMethodKey})
        EchoToggle(page, keyboard, name);
    keyboard->addChild(page.Label(page.tr("settings.key_echo.position"), 14));
    keyboard->addChild(EchoMutedLabel(page, "settings.key_echo.position_desc", 13));
    keyboard->addChild(std::make_shared<PositionPreview>(page));
    keyboard->addChild(EchoMutedLabel(page, "settings.key_echo.position_drag_hint", 12));
    NumberInput(page, keyboard, KeyEchoConfig::kSection, KeyEchoConfig::kDisplayDuration, "settings.key_echo.duration",
                "settings.key_echo.duration_desc");
    NumberInput(page, keyboard, KeyEchoConfig::kSection, KeyEchoConfig::kFontSize, "settings.key_echo.font_size",
                "settings.key_echo.font_size_desc");
    EchoColour(page, keyboard, kKeyEchoFontColorKey, true);
    EchoColour(page, keyboard, kKeyEchoBackgroundColorKey, true);
    page.WrapGrid(keyboard, keyboard->children.size() - 4, 280);

    const auto mouse = page.Section(column, "settings.key_echo.mouse");
    EchoToggle(page, mouse, kKeyEchoShowMouseClickKey);
    EchoToggle(page, mouse, kKeyEchoShowMouseMoveKey);
    for (const char* name : {kKeyEchoLeftClickColorKey, kKeyEchoRightClickColorKey, kKeyEchoMiddleClickColorKey})
        EchoColour(page, mouse, name, false);
    page.WrapGrid(mouse, mouse->children.size() - 3, 220);
}

}  // namespace quorv::settings
