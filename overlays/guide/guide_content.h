#pragma once
// The first-run guide's content: a movable card of four steps (icon, title, description) with a heading,
// Skip, step dots and Next. It is rebuilt from scratch for every step, theme or language change; its
// buttons answer step commands carrying the build's generation to the guide's controller, and presses on
// empty parts of the card ask it to drag the window. Sizes are logical pixels unless a name says physical.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/i18n/translator.h"
#include "app/util/utils_window.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "overlays/host/feature_guard.h"
#include "overlays/shared/lumo_action_button.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/shared/theme_palette.h"

namespace lumo {
class Image;
class SingleChildScrollView;
}  // namespace lumo

namespace quorv {

// Step commands: 0..3 go to that step.
inline constexpr std::uintptr_t kGuideCommandNext = 4;
inline constexpr std::uintptr_t kGuideCommandClose = 5;
inline constexpr unsigned kGuideStepCount = 4;
inline constexpr int kGuideAccentRgb = 0x8b5cf6;

// The guide's texts in the active language (English where a table lacks a key).
struct GuideTexts {
    std::string windowTitle;
    std::string heading;
    std::array<std::string, kGuideStepCount> titles;
    std::array<std::string, kGuideStepCount> descriptions;
    std::string skip;
    std::string next;
    std::string startExperience;
};

// Every key the guide reads from the language tables.
std::vector<std::string> GuideTextKeys();
GuideTexts LoadGuideTexts(const Translator& language);

// The window on the first build: 680 x 460 at the scale, no larger than the work area, centred in it.
ScreenRect ComputeGuideWindow(const ScreenRect& work, float scale);

// The widget sizes for a window of W x H logical pixels; none below 1.
struct GuideSizes {
    float stepWidth = 1;
    float scrollMinHeight = 1;
    float bodyHeight = 1;
    float cardWidth = 1;
    float cardHeight = 1;
};
GuideSizes ComputeGuideSizes(float width, float height);

// The step's icon as SVG text; std::out_of_range for a step past the last.
std::string GuideIconSvg(unsigned step);

// The step's icon on a pale violet tile, 72 x 72. Throws std::runtime_error "Cannot load guide icon" when
// the image does not decode.
class GuideIcon : public lumo::WidgetOf<GuideIcon, lumo::Container> {
public:
    explicit GuideIcon(unsigned step);
    void onPaint(lumo::Canvas* canvas) override;

private:
    std::shared_ptr<lumo::Image> image_;
};

// How the guide's widgets answer its controller, on the render thread; each answer carries the generation
// of the build it came from.
struct GuideReplies {
    std::function<void(std::uintptr_t command, std::uint64_t generation)> command;  // a step command
    std::function<void(std::uint64_t generation)> drag;  // a primary press on empty card space
    std::function<void()> close;                         // Escape on a button
    FeatureGuard guard{"GuideFrame"};                    // failures of the surface's input
};

// The content's root below the entrance: presses on empty card space drag the window; presses on a button
// or on a scroll view's bar strip (its right-most 14 pixels) are left to them.
class GuideSurface : public lumo::WidgetOf<GuideSurface, lumo::Container> {
public:
    GuideSurface(GuideReplies replies, std::uint64_t generation);
    void onEvent(lumo::Event& event) override;

private:
    GuideReplies replies_;
    std::uint64_t generation_;
};

struct GuideContent {
    std::shared_ptr<LumoEntrance> root;
    std::shared_ptr<GuideSurface> surface;
    std::shared_ptr<lumo::SingleChildScrollView> scroll;
    std::shared_ptr<lumo::Container> card;
    std::vector<std::shared_ptr<LumoActionButton>> dots;
    std::shared_ptr<LumoActionButton> skip;
    std::shared_ptr<LumoActionButton> next;
    std::shared_ptr<lumo::Text> nextLabel;
};

struct GuideBuild {
    unsigned step = 0;
    float width = 0;  // the window, logical pixels
    float height = 0;
    GuideReplies replies;           // where the commands go
    WindowMessageTarget entrance;  // the host window, closed when the card's fade fails
    std::uint64_t generation = 0;
    bool first = false;   // fade the card in
    bool animate = true;  // the system's client-area animation setting
};

GuideContent BuildGuideContent(const GuideBuild& build, const ThemePalette& palette, const GuideTexts& texts);

}  // namespace quorv
