#pragma once
// The long screenshot's panel: a card beside the captured region with the status and a close button,
// the live preview with the size in pixels and a hint, and two buttons (Cancel and Complete while
// capturing, Edit Image and Save As afterwards). After a capture that stopped by itself, the hint's second
// line says why, when that is known. The widgets act only by posting commands that carry
// their build's generation to the frame window. Portable.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "capture/long_screenshot/long_screenshot_decisions.h"
#include "lumo/core/color.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "overlays/host/feature_guard.h"
#include "overlays/shared/lumo_action_button.h"
#include "overlays/shared/theme_palette.h"

namespace lumo {
class Image;
class SingleChildScrollView;
class Text;
}  // namespace lumo

namespace quorv {

// Draws the preview scaled to fit the box less 8 on every side (small images are enlarged), centred.
class LongPreview : public lumo::WidgetOf<LongPreview, lumo::Container> {
public:
    explicit LongPreview(std::shared_ptr<lumo::Image> image);
    void onPaint(lumo::Canvas* canvas) override;
    const std::shared_ptr<lumo::Image>& PreviewImage() const { return image_; }

private:
    std::shared_ptr<lumo::Image> image_;
};

// Where the panel's widgets answer. Called on the panel's render thread.
struct LongPanelReplies {
    // A button, the hint, Escape or a drag: the command of the build of that generation.
    std::function<void(LongScreenshotCommand command, std::uint64_t generation)> command;
    // Escape on a focused button: the panel closes.
    std::function<void()> close;
    FeatureGuard guard{"LongScreenshot"};  // failures of the panel's input
};

// The root: a primary press on a draggable spot asks the controller to move the panel. Draggable: the whole
// card in the result layout, only the header (above local y 66) while capturing; never a button, nor
// the scroll area's scroll-bar strip (its right 14 pixels).
class LongDragSurface : public lumo::WidgetOf<LongDragSurface, lumo::Container> {
public:
    static constexpr float kHeaderBottom = 66.0f;
    static constexpr float kScrollBarStrip = 14.0f;

    LongDragSurface(LongPanelReplies replies, std::uint64_t generation, std::shared_ptr<lumo::Widget> scrollArea,
                    bool resultLayout);
    void onEvent(lumo::Event& event) override;

private:
    bool Draggable(float x, float y);

    LongPanelReplies replies_;
    std::uint64_t generation_;
    std::shared_ptr<lumo::Widget> scrollArea_;
    bool resultLayout_;
};

// The close button: the action button's tint with a cross of two 8-pixel strokes.
class LongCloseButton : public lumo::WidgetOf<LongCloseButton, LumoActionButton> {
public:
    explicit LongCloseButton(lumo::Color cross);
    void onPaint(lumo::Canvas* canvas) override;

private:
    lumo::Color cross_;
};

// What the panel shows.
struct LongPanelModel {
    LongScreenshotState state = LongScreenshotState::Idle;
    bool active = false;
    bool finishedByUser = false;
    bool reachedBottom = false;
    LongScreenshotStop stop = LongScreenshotStop::Unknown;  // why a capture the user did not end stopped
    int imageWidth = 0;
    int displayedHeight = 0;
    std::shared_ptr<lumo::Image> preview;
};

struct LongPanelContent {
    std::shared_ptr<LongDragSurface> root;
    std::shared_ptr<lumo::SingleChildScrollView> scrollArea;
    std::shared_ptr<LongPreview> preview;
    std::shared_ptr<lumo::Text> caption;
    std::shared_ptr<lumo::Text> hint;
    std::shared_ptr<LongCloseButton> close;
    std::shared_ptr<LumoActionButton> leftButton;   // Cancel, or Edit Image
    std::shared_ptr<LumoActionButton> rightButton;  // Complete, or Save As
    std::string title;                              // the status text (also the window's title)
};

using LongPanelTextSource = std::function<std::string(const std::string& key, const std::string& fallback)>;

// The tree of one build.
LongPanelContent BuildLongScreenshotPanel(const LongPanelModel& model, const ThemePalette& palette,
                                          const LongPanelTextSource& texts, const LongPanelReplies& replies,
                                          std::uint64_t generation);

}  // namespace quorv
