#pragma once
// The settings window's own caption and frame: it is frameless, so the frame leaves a transparent margin
// for a soft shadow around a rounded panel with a title bar and three window buttons. The title bar's
// geometry is a contract with the host's hit test (settings_window_metrics.h). Also the shell's
// background and the entrance of a newly shown page.

#include <cstddef>
#include <memory>
#include <vector>

#include "lumo/core/animation.h"
#include "lumo/core/easing.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "lumo/widgets/button.h"
#include "settings/framework/draft.h"
#include "settings/framework/settings_palette.h"

namespace lumo {
class Overlay;
}

namespace quorv::settings {

inline constexpr float kPanelRadius = 12.0f;
inline constexpr int kEntranceMs = 450;

// The outermost widget: paints the panel's shadow while the window is not maximised.
class WindowFrame : public lumo::WidgetOf<WindowFrame, lumo::Container> {
public:
    explicit WindowFrame(bool dark);
    ~WindowFrame() override;
    void onPaint(lumo::Canvas* canvas) override;

    bool dark;
    bool maximized = false;
};

// The rounded window body; clips an overlay content (which paints into its own layer) to its corners.
class SettingsPanel : public lumo::WidgetOf<SettingsPanel, lumo::Container> {
public:
    SettingsPanel();
    ~SettingsPanel() override;
    void paint(lumo::Canvas* canvas) override;
    bool hasOwnLayer() const override { return true; }

    std::weak_ptr<lumo::Overlay> content;
};

// The middle title-bar button: a square, or the restore glyph while maximised.
class MaximizeButton : public lumo::WidgetOf<MaximizeButton, lumo::Button> {
public:
    explicit MaximizeButton(const Page& page);
    ~MaximizeButton() override;
    void onPaint(lumo::Canvas* canvas) override;

    lumo::Color glyphColour;
    bool maximized = false;
};

// The shell's background: a diagonal gradient, two soft glows and the navigation column's backdrop.
class ShellBackground : public lumo::WidgetOf<ShellBackground, lumo::Container> {
public:
    explicit ShellBackground(bool dark);
    ~ShellBackground() override;
    void onPaint(lumo::Canvas* canvas) override;

    Palette palette;
};

// Fades and slides the children of a newly shown page into place over 450 ms: those before firstIndex
// (header and back button) at once, the page's own children 30 ms apart, from the eighth on together.
class PageEntrance : public lumo::WidgetOf<PageEntrance, lumo::Container> {
public:
    PageEntrance(bool animate, const std::shared_ptr<lumo::Column>& pageColumn, std::size_t firstIndex);
    ~PageEntrance() override;
    void onMount() override;
    void onUnmount() override;
    // Places every recorded child for t milliseconds after the start.
    void Apply(float t);

    bool animate;
    std::size_t firstIndex;
    std::vector<std::weak_ptr<lumo::Widget>> children;
    lumo::Easing easing;
    lumo::AnimatedValue<float> progress;

private:
    bool bound_ = false;
};

// Paints one elliptical glow centred at (cx, cy) with radii (rx, ry), fading from colour to transparent,
// clipped to the widget's rounded box.
void PaintGlow(lumo::Canvas* canvas, const lumo::Widget& widget, float cx, float cy, float rx, float ry,
               lumo::Color colour);

// The window frame around content: the title bar, the panel and the "window_state" listener, applied at
// once from the page state.
std::shared_ptr<lumo::Widget> WithTitleBar(const Page& page, const std::shared_ptr<lumo::Widget>& content);

}  // namespace quorv::settings
