#pragma once
// The exclude dialog's widget tree: a card with the header, the close button, the target box and one
// button per rule kind, on a surface whose empty parts move the window. The widgets act only through
// the dialog's replies. Portable.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "app/context/action_context.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/scroll_view.h"
#include "lumo/core/widget_of.h"
#include "overlays/exclude/exclude_choice.h"
#include "overlays/host/feature_guard.h"
#include "overlays/shared/lumo_action_button.h"
#include "overlays/shared/theme_palette.h"

namespace lumo {
class Image;
}

namespace quorv {

inline constexpr float kExcludeScrollStrip = 14;

// How the dialog's widgets answer their controller, on the render thread.
struct ExcludeReplies {
    std::function<void(std::size_t index)> choose;  // the rule kind of that index was chosen
    std::function<void()> close;                     // the close button, or Escape on a button
    std::function<void()> drag;                      // a primary press on empty space: move the window
    FeatureGuard guard{"ExcludeFrame"};              // failures of the surface's input
};

// A choice of the dialog (and the base of the close button): violet tints, a rounded highlight.
class ExcludeOption : public lumo::WidgetOf<ExcludeOption, LumoActionButton> {
public:
    ExcludeOption();
    ~ExcludeOption() override;
    void onPaint(lumo::Canvas* canvas) override;
    // Tab is left unhandled, so the window moves the focus on (a key handler takes every key).
    void onEvent(lumo::Event& event) override;
};

// The close button: the highlight and an X drawn from an inline SVG in the theme's text colour.
class ExcludeClose : public lumo::WidgetOf<ExcludeClose, ExcludeOption> {
public:
    explicit ExcludeClose(bool dark);
    ~ExcludeClose() override;
    void onPaint(lumo::Canvas* canvas) override;

private:
    std::shared_ptr<lumo::Image> icon;
};

// The dialog's outermost widget: a primary press on empty space asks to move the window; presses on a
// choice, the close button or the scroll bar strip are left alone.
class ExcludeDragSurface : public lumo::WidgetOf<ExcludeDragSurface, lumo::Container> {
public:
    explicit ExcludeDragSurface(ExcludeReplies replies);
    ~ExcludeDragSurface() override;
    void onEvent(lumo::Event& event) override;
    void SetScrollView(std::shared_ptr<lumo::SingleChildScrollView> view) { scrollView = std::move(view); }

private:
    bool IsOwnArea(float x, float y);

    ExcludeReplies replies;
    std::shared_ptr<lumo::SingleChildScrollView> scrollView;
};

struct ExcludeContent {
    std::shared_ptr<ExcludeDragSurface> root;
    std::shared_ptr<ExcludeClose> close;
    std::shared_ptr<ExcludeOption> options[kExcludeChoices.size()];
    std::shared_ptr<lumo::SingleChildScrollView> scrollView;
};

ExcludeContent BuildExcludeContent(const ActionContext& target, const ThemePalette& palette,
                                   const ExcludeDialogSize& size, const ExcludeTextSource& text,
                                   const ExcludeReplies& replies);

}  // namespace quorv
