#pragma once
// The exclude dialog's widget tree: a card with the header, the close button, the target box and one
// button per rule kind, on a surface whose empty parts move the window. The widgets act only by
// posting messages to the dialog's frame window. Portable.

#include <memory>
#include <string>

#include "app/context/action_context.h"
#include "overlays/exclude/exclude_choice.h"
#include "overlays/exclude/exclude_messages.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/scroll_view.h"
#include "overlays/shared/lumo_action_button.h"
#include "overlays/shared/theme_palette.h"

namespace lumo {
class Image;
}

namespace quorv {

inline constexpr float kExcludeScrollStrip = 14;

// A choice of the dialog (and the base of the close button): violet tints, a rounded highlight.
class ExcludeOption : public LumoActionButton {
public:
    ExcludeOption();
    ~ExcludeOption() override;
    void onPaint(lumo::Canvas* canvas) override;
    // Tab is left unhandled, so the window moves the focus on (a key handler takes every key).
    void onEvent(lumo::Event& event) override;
};

// The close button: the highlight and an X drawn from an inline SVG in the theme's text colour.
class ExcludeClose : public ExcludeOption {
public:
    explicit ExcludeClose(bool dark);
    ~ExcludeClose() override;
    void onPaint(lumo::Canvas* canvas) override;

private:
    std::shared_ptr<lumo::Image> icon;
};

// The dialog's outermost widget: a primary press on empty space asks the frame to move the window;
// presses on a choice, the close button or the scroll bar strip are left alone.
class ExcludeDragSurface : public lumo::Container {
public:
    ExcludeDragSurface(WindowMessageTarget ownerWindow, void* popupWindow);
    ~ExcludeDragSurface() override;
    void onEvent(lumo::Event& event) override;
    void SetScrollView(std::shared_ptr<lumo::SingleChildScrollView> view) { scrollView = std::move(view); }

private:
    bool IsOwnArea(float x, float y);

    WindowMessageTarget ownerWindow;
    void* popupWindow;
    std::shared_ptr<lumo::SingleChildScrollView> scrollView;
};

struct ExcludeContent {
    std::shared_ptr<ExcludeDragSurface> root;
    std::shared_ptr<ExcludeClose> close;
    std::shared_ptr<ExcludeOption> options[kExcludeChoices.size()];
    std::shared_ptr<lumo::SingleChildScrollView> scrollView;
};

// ownerWindow: the frame that receives the messages; popupWindow: the toolkit window they name.
ExcludeContent BuildExcludeContent(const ActionContext& target, const ThemePalette& palette,
                                   const ExcludeDialogSize& size, const ExcludeTextSource& text,
                                   WindowMessageTarget ownerWindow, void* popupWindow);

}  // namespace quorv
