#include "settings/framework/window_chrome.h"

#include <algorithm>

#include "lumo/core/canvas.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/paint.h"
#include "lumo/core/path.h"
#include "lumo/core/window.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_widget.h"
#include "overlays/shared/system_appearance.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_window_metrics.h"

namespace quorv::settings {
namespace {

constexpr const char* kMinimizeGlyph = "<path d='M5 12h14'/>";
constexpr float kTitleBarRightPadding = 8.0f;

lumo::Color Scaled(const lumo::Color& c, float factor, float add) {
    return {c.r * factor + add, c.g * factor + add, c.b * factor + add, c.a * factor + add};
}

void SetFlexShrink(lumo::Widget& widget, float shrink) {
    widget.layoutBox().setFlexShrink(shrink);
}

bool MaximizedIn(const nlohmann::json& message) {
    const auto flag = message.find("maximized");
    return flag != message.end() && flag->is_boolean() && flag->get<bool>();
}

}  // namespace

WindowFrame::WindowFrame(bool isDark) : dark(isDark) {
    setDebugName("WindowFrame");
}

WindowFrame::~WindowFrame() = default;

void WindowFrame::onPaint(lumo::Canvas* canvas) {
    if (maximized)
        return;
    lumo::Shadow shadow;
    shadow.dy = dark ? 8.0f : 9.0f;
    shadow.blur = dark ? 18.0f : 22.0f;
    shadow.color = {0, 0, 0, dark ? 0.3f : 0.12f};
    const float m = kFrameMarginDip;
    canvas->drawOuterShadow({m, m, frame().width - m, frame().height - m}, kPanelRadius, shadow);
}

SettingsPanel::SettingsPanel() {
    setDebugName("SettingsPanel");
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::paint(lumo::Canvas* canvas) {
    const auto overlay = content.lock();
    const bool formerClip = boxStyle().clipsContent;
    if (overlay && overlay->hasOwnLayer())
        editBoxStyle().clipsContent = true;
    lumo::Container::paint(canvas);
    editBoxStyle().clipsContent = formerClip;
}

MaximizeButton::MaximizeButton(const Page& page) : WidgetOf(std::string()), glyphColour(page.textColor) {
    setTextVariant();
    setColors(lumo::ColorSpec::fromColor({0, 0, 0, 0}), lumo::ColorSpec::fromColor(glyphColour));
    setHoverColor({glyphColour.r, glyphColour.g, glyphColour.b, 0.1f});
    setSemanticsLabel(page.tr("actions.toggle_maximized"));
}

MaximizeButton::~MaximizeButton() = default;

void MaximizeButton::onPaint(lumo::Canvas* canvas) {
    lumo::Button::onPaint(canvas);
    lumo::Paint stroke;
    stroke.style = lumo::Paint::kStroke;
    stroke.strokeWidth = 1.2f;
    stroke.color = glyphColour;
    const float x0 = (frame().width - 10) / 2;
    const float y0 = (frame().height - 10) / 2;
    if (!maximized) {
        canvas->drawRect({x0, y0, x0 + 10, y0 + 10}, stroke);
        return;
    }
    canvas->drawLine(x0 + 3, y0, x0 + 10, y0, stroke);
    canvas->drawLine(x0 + 10, y0, x0 + 10, y0 + 7, stroke);
    canvas->drawRect({x0, y0 + 3, x0 + 7, y0 + 10}, stroke);
}

ShellBackground::ShellBackground(bool dark) : palette(MakePalette(dark)) {
    setDebugName("ShellBackground");
}

ShellBackground::~ShellBackground() = default;

void ShellBackground::onPaint(lumo::Canvas* canvas) {
    const float w = frame().width;
    const float h = frame().height;
    lumo::Paint fill;
    lumo::LinearGradient gradient;
    gradient.endX = w;
    gradient.endY = h;
    gradient.colors = {Scaled(palette.background, 0.94f, 0.06f), palette.background,
                       lumo::lerpColor(palette.background, palette.border, 0.54f)};
    gradient.stops = {0.0f, 0.48f, 1.0f};
    fill.setLinearGradient(gradient);
    canvas->drawRoundRect({0, 0, w, h}, kPanelRadius, kPanelRadius, fill);

    const lumo::Color sky = palette.dark ? lumo::Color::fromRgb(0x38BDF8) : lumo::Color::fromRgb(0x0EA5E9);
    PaintGlow(canvas, *this, 1.12f * w, 1.1f * h, 0.9f * w * 0.62f, 0.86f * h * 0.62f, {sky.r, sky.g, sky.b, 0.17f});
    PaintGlow(canvas, *this, -0.12f * w, -0.18f * h, 1.1f * w * 0.56f, 0.92f * h * 0.56f,
              {palette.accent.r, palette.accent.g, palette.accent.b, 0.18f});

    lumo::Path backdrop;
    backdrop.moveTo(0, 0);
    backdrop.lineTo(272, 0);
    backdrop.lineTo(272, h);
    backdrop.lineTo(12, h);
    backdrop.cubicTo(5.37258f, h, 0, h - 5.37258f, 0, h - 12);
    backdrop.lineTo(0, 0);
    backdrop.close();
    lumo::Paint side;
    side.color = lumo::lerpColor(palette.surface, palette.border, 0.18f);
    canvas->drawPath(backdrop, side);
}

void PaintGlow(lumo::Canvas* canvas, const lumo::Widget& widget, float cx, float cy, float rx, float ry,
               lumo::Color colour) {
    if (rx <= 0 || ry <= 0)
        return;
    canvas->save();
    canvas->translate(cx, cy);
    canvas->scale(rx, ry);
    lumo::Paint glow;
    lumo::RadialGradient gradient;
    gradient.radius = 1;
    gradient.colors = {colour, {colour.r, colour.g, colour.b, 0.0f}};
    gradient.stops = {0.0f, 1.0f};
    glow.setRadialGradient(gradient);
    const float left = -cx / rx;
    const float top = -cy / ry;
    canvas->drawRoundRect({left, top, left + widget.frame().width / rx, top + widget.frame().height / ry},
                          kPanelRadius / rx, kPanelRadius / ry, glow);
    canvas->restore();
}

PageEntrance::PageEntrance(bool shouldAnimate, const std::shared_ptr<lumo::Column>& pageColumn, std::size_t first)
    : animate(shouldAnimate),
      firstIndex(first),
      easing(lumo::Easing::cubicBezier(0.22f, 1.0f, 0.36f, 1.0f)),
      progress(0.0f, kEntranceMs) {
    setDebugName("PageEntrance");
    for (const auto& child : pageColumn->children)
        children.push_back(child);
    progress.controller.setEasing(lumo::Easing(lumo::Curve::linear));
    progress.setListener([this](const float& value) { Apply(value * static_cast<float>(kEntranceMs)); });
}

PageEntrance::~PageEntrance() = default;

void PageEntrance::onMount() {
    if (!animate || window() == nullptr || window()->nativeHandle() == nullptr || !ClientAreaAnimationEnabled())
        return;
    if (!bound_) {
        bindAnimation(progress.controller);
        bound_ = true;
    }
    Apply(0);
    progress.controller.stop();
    progress.animateTo(1.0f);
}

void PageEntrance::onUnmount() {
    progress.controller.stop();
}

void PageEntrance::Apply(float t) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto child = children[i].lock();
        if (!child)
            continue;
        const bool header = i < firstIndex;
        const float delay =
            header ? 0.0f : 20.0f + 30.0f * static_cast<float>(std::min<std::size_t>(i - firstIndex, 7));
        const float p = std::clamp(easing.transform((t - delay) / 220.0f), 0.0f, 1.0f);
        child->setOpacity(p);
        child->setTranslation(0, (1 - p) * (header ? 8.0f : 6.0f));
        if (!header)
            child->setScale(0.985f + 0.015f * p);
    }
}

std::shared_ptr<lumo::Widget> WithTitleBar(const Page& page, const std::shared_ptr<lumo::Widget>& content) {
    const Palette palette = MakePalette(page.dark);

    auto title = page.Label("Quorv \xE2\x80\x94 " + page.tr("menu.settings"), 13);
    title->setFontWeight(lumo::FontWeight::SemiBold);
    title->setMaxLines(1);
    title->setEllipsis();
    auto titleCell = lumo::Container::create(title);
    titleCell->setPaddingSymmetric(16, 0);

    auto titleBar = lumo::Row::create({Expand(1, titleCell)});
    titleBar->setHeight(kCaptionHeightDip);
    titleBar->setWidthPercent(100);
    titleBar->setPaddingLTRB(0, 0, kTitleBarRightPadding, 0);
    titleBar->setBackgroundColor(palette.surface);
    titleBar->setCornerRadiiLTRB(kPanelRadius, kPanelRadius, 0, 0);
    SetFlexShrink(*titleBar, 0);
    titleBar->setCrossAxisAlignment(lumo::kCrossCenter);
    titleBar->setSemanticsLabel("settings-titlebar");

    auto minimize = std::make_shared<IconButton>(page, page.tr("actions.minimize_window"), kMinimizeGlyph, false, 14);
    auto maximize = std::make_shared<MaximizeButton>(page);
    auto close = std::make_shared<IconButton>(page, page.tr("actions.close_window"), kCloseGlyph, true, 14);
    const std::pair<std::shared_ptr<lumo::Button>, SettingsCommand> buttons[] = {
        {minimize, WindowMinimize{}}, {maximize, WindowMaximize{}}, {close, WindowClose{}}};
    for (const auto& [button, command] : buttons) {
        button->setSize(40, 32);
        button->setCornerRadius(6);
        SetFlexShrink(*button, 0);
        button->setOnTap([post = page.post, command = command] { post(command); });
        titleBar->addChild(button);
    }

    auto contentCell = lumo::Container::create(content);
    contentCell->setWidthPercent(100);
    contentCell->setMinSize(0, 0);
    auto column = lumo::Column::create({titleBar, Expand(1, contentCell)});
    column->setWidthPercent(100);
    column->setHeightPercent(100);

    auto panel = std::make_shared<SettingsPanel>();
    panel->setChild(column);
    panel->setWidthPercent(100);
    panel->setHeightPercent(100);
    panel->setBackgroundColor(palette.background);
    panel->setCornerRadius(kPanelRadius);
    panel->content = std::dynamic_pointer_cast<lumo::Overlay>(content);

    auto frame = std::make_shared<WindowFrame>(page.dark);
    frame->setWidthPercent(100);
    frame->setHeightPercent(100);
    frame->setChild(panel);

    auto listener = [frameRef = std::weak_ptr<WindowFrame>(frame), panelRef = std::weak_ptr<SettingsPanel>(panel),
                     buttonRef = std::weak_ptr<MaximizeButton>(maximize)](const WindowStateChanged& state) {
        const bool maximized = state.maximized;
        if (const auto f = frameRef.lock()) {
            f->maximized = maximized;
            f->setPadding(maximized ? 0.0f : kFrameMarginDip);
            f->markNeedsRepaint();
        }
        if (const auto p = panelRef.lock())
            p->setCornerRadius(maximized ? 0.0f : kPanelRadius);
        if (const auto b = buttonRef.lock()) {
            b->maximized = maximized;
            b->markNeedsRepaint();
        }
    };
    page.draft->listeners[std::string(kWindowState)] = ListenFor<WindowStateChanged>(listener);
    const auto kept = page.state.find(kWindowState);
    listener(WindowStateChanged{kept != page.state.end() && kept->is_object() && MaximizedIn(*kept)});
    return frame;
}

}  // namespace quorv::settings
