#pragma once
// The floating layer of a widget tree. An Overlay stacks entries on top of each other; each entry owns one
// content widget that floats above the page (popovers, dialogs, menus, tooltips, drag feedback). The Overlay
// places anchored entries next to their anchor after every layout pass, runs the entries' in and out
// transitions, and paints the entries bottom to top, optionally blurring everything below an entry.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lumo/core/animation.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

class Overlay;
class RetainedLayer;

// How an entry's transition target moves while it fades (t: 0 hidden .. 1 shown). Other values fade only.
enum TransitionKind : int {
    kTransitionFade = 0,
    kTransitionScale = 1,            // scale 0.95 + 0.05 t
    kTransitionSlideFromLeft = 2,    // translation (-width (1 - t), 0)
    kTransitionSlideFromRight = 3,   // translation (width (1 - t), 0)
    kTransitionSlideFromTop = 4,     // translation (0, -height (1 - t))
    kTransitionSlideFromBottom = 5,  // translation (0, height (1 - t))
    kTransitionScaleFromBelow = 6,   // translation (0, 8 (1 - t)) and the scale
    kTransitionScaleFromAbove = 7,   // translation (0, -8 (1 - t)) and the scale
};

// What a blurred backdrop was recorded from: per entry below, its blur, content revision and content id.
struct BackdropKeyItem {
    float blur = 0.0f;
    uint64_t revision = 0;
    uint64_t widgetId = 0;

    friend bool operator==(const BackdropKeyItem&, const BackdropKeyItem&) = default;
};

class OverlayEntry : public std::enable_shared_from_this<OverlayEntry> {
public:
    using Builder = std::function<std::shared_ptr<Widget>()>;

    // The content is used as it is (the builder returns it).
    explicit OverlayEntry(std::shared_ptr<Widget> content);
    // The content is built when the entry is inserted.
    explicit OverlayEntry(Builder builder);
    ~OverlayEntry();
    OverlayEntry(const OverlayEntry&) = delete;
    OverlayEntry& operator=(const OverlayEntry&) = delete;

    // Makes the entry animated: `target` fades and moves by `kind`, `fade` only fades; either may be null.
    void setTransition(const std::shared_ptr<Widget>& target, int kind, const std::shared_ptr<Widget>& fade,
                       int durationMs, Easing easing);
    // Places `positioned` next to `anchor` after every layout pass: below it with `gap` when it fits, else
    // above. A width or height that is not finite or not above 0 counts 0; a gap that is not finite counts 4.
    void setAnchor(const std::shared_ptr<Widget>& anchorWidget, const std::shared_ptr<Widget>& positionedWidget,
                   float width, float height, float gap);
    // Blur for everything painted below this entry, 0..64 (not finite: 0).
    void setBackdropBlur(float amount);
    // Runs the in (or out) transition from the current progress; an in transition starts from hidden.
    void startTransition(bool in);
    // Closes the entry: with its out transition when animated and shown in a window, else at once.
    void dismiss();
    // Dismisses after `ms` (below 0 counts 0). Nothing while closing or when not inserted.
    void dismissAfter(int ms);
    // Takes the entry out of its Overlay at once.
    void remove();
    // Sets the targets' opacity, translation and scale for the current progress.
    void applyTransition();

    Builder builder;
    std::shared_ptr<Widget> content;
    float backdropBlur = 0.0f;
    std::unique_ptr<RetainedLayer> backdropLayer;  // made on first use
    std::vector<BackdropKeyItem> backdropKey;
    uint64_t backdropRevision = 0;
    uint64_t backdropThemeRevisions[2] = {0, 0};
    float backdropRecordedBlur = -1.0f;
    Overlay* owner = nullptr;
    bool anchored = false;
    std::weak_ptr<Widget> anchor;
    std::weak_ptr<Widget> positioned;
    float preferredWidth = 0.0f;
    float preferredHeight = 0.0f;
    float gap = 4.0f;
    AnimationController transition{150};
    AnimationController dismissTimer{0};
    std::weak_ptr<Widget> transitionTarget;
    std::weak_ptr<Widget> fadeTarget;
    int transitionKind = kTransitionScale;
    bool animated = false;
    bool closing = false;
    float progress = 1.0f;
    float startProgress = 1.0f;
};

// A weak handle on an entry, made before the entry so that callbacks built into its content can reach it.
struct EntryWrapper {
    std::weak_ptr<OverlayEntry> entry;
};

class Overlay : public WidgetOf<Overlay, MultiChildWidget> {
public:
    explicit Overlay(std::vector<std::shared_ptr<OverlayEntry>> initial);
    ~Overlay() override;

    static std::shared_ptr<Overlay> create(std::vector<std::shared_ptr<OverlayEntry>> initial = {});

    // Inserts directly above `above`, or on top when it is null or not in this Overlay.
    void insert(const std::shared_ptr<OverlayEntry>& entry, const std::shared_ptr<OverlayEntry>& above = nullptr);
    void insertAll(const std::vector<std::shared_ptr<OverlayEntry>>& list,
                   const std::shared_ptr<OverlayEntry>& above = nullptr);
    // Makes the child list the entries' contents in entry order; content that is not absolute fills the Overlay.
    void syncChildren();

    void onUnmount() override;
    bool hasOwnLayer() const override;
    void didUpdateWidget(Widget* old) override;
    void afterLayout() override;
    void onPaint(Canvas* canvas) override;

    std::vector<std::shared_ptr<OverlayEntry>> entries;
    size_t initialEntryCount = 0;

private:
    void takeEntry(const std::shared_ptr<OverlayEntry>& entry);
    void place(OverlayEntry& entry, Widget& anchorWidget, Widget& positionedWidget);
    void paintEntry(Canvas* canvas, size_t index);
};

// v limited to [lower, upper] with the upper bound tested first (it wins when the two cross), as placements do.
float limitUpperFirst(float v, float lower, float upper);

// The widget itself or its nearest ancestor that is an Overlay.
Overlay* findAncestorOverlay(Widget* widget);
// Depth first: the widget itself, then its children in order (or its single child).
Overlay* findDescendantOverlay(Widget* widget);
// Ancestors, then the subtree of the topmost ancestor, then the window's root. Null when none.
Overlay* findOverlay(Widget* context);

}  // namespace lumo
