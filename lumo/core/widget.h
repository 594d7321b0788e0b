#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lumo/core/box_style.h"
#include "lumo/core/color.h"
#include "lumo/core/cursor_kind.h"
#include "lumo/core/geometry.h"
#include "lumo/core/interaction.h"
#include "lumo/core/layout_box.h"
#include "lumo/core/node_state.h"
#include "lumo/core/paint.h"
#include "lumo/core/semantics.h"
#include "lumo/core/text_snapshot.h"
#include "lumo/core/transform_2d.h"

namespace lumo {

class AnimationController;
class Canvas;
class Event;
class FocusNode;
class KeyEvent;
class Theme;
class Window;
enum class PaletteRole : int;  // lumo/core/theme.h

struct EdgeInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// Identity key of a widget: text and its djb2 hash; hash 0 means no key.
struct WidgetKey {
    uint64_t hash = 0;
    std::string text;

    bool isSet() const { return hash != 0; }
    friend bool operator==(const WidgetKey&, const WidgetKey&) = default;
};

// djb2 over the bytes taken as signed 8-bit values, wrapping at 64 bits; 0 comes out as 1.
uint64_t hashWidgetKey(const std::string& text);

// What a change leaves to be redone, for markDirty: a repaint, a layout (which repaints too), the semantics.
enum class Dirty : unsigned {
    Paint = 1,
    Layout = 2,
    Semantics = 4,
};
constexpr Dirty operator|(Dirty a, Dirty b) {
    return static_cast<Dirty>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool includes(Dirty set, Dirty flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// A rectangle with a corner radius (local coordinates).
struct ClipShape {
    Rect rect;
    float radius = 0.0f;
};

// Base of every node of a widget tree. Held by shared_ptr; parents own children, children point back weakly.
// A widget tree is used only on its window's render thread.
class Widget : public std::enable_shared_from_this<Widget> {
public:
    Widget();
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Lifecycle hooks of the element tree.
    virtual void onMount() {}
    virtual void onUnmount() {}
    virtual void afterMount() {}

    // Layout style setters (each marks layout and returns this).
    Widget* setSize(float w, float h);
    Widget* setWidth(float w);
    Widget* setHeight(float h);
    Widget* setWidthPercent(float p);
    Widget* setHeightPercent(float p);
    Widget* setMinSize(float w, float h);
    Widget* setMaxSize(float w, float h);
    Widget* setFlex(float f);
    Widget* setFlexGrow(float f);
    // Appearance setters (each marks repaint and returns this).
    Widget* setBackground(Color c, Shape shape);
    Widget* setDecoration(const BoxDecoration& d);
    Widget* setBackgroundRole(PaletteRole role);
    Widget* setBackgroundColor(Color c);
    Widget* setCornerRadii(const float radii[4]);
    Widget* setCornerRadius(float r);
    // Stores one radius for all four corners, for setCornerRadius; a widget that draws its own frame keeps the
    // radius its own way.
    virtual void applyCornerRadius(float r);
    Widget* setBorder(float width, Color c);
    Widget* addShadow(const BoxShadow& s);
    Widget* setPositionAbsolute();
    Widget* setTop(float v);
    Widget* setLeft(float v);
    Widget* setRight(float v);
    Widget* setBottom(float v);
    Widget* setOpacity(float o);
    Widget* setRotation(float degrees);
    Widget* setScale(float s);
    Widget* setTranslation(float x, float y);
    Widget* setClipsContent(bool clip);

    virtual std::optional<TextLayoutSnapshot> textLayoutSnapshot() const { return std::nullopt; }
    virtual bool scrollTextRangeIntoView(size_t start, size_t end, bool alignToStart);
    virtual void removeChild(const std::shared_ptr<Widget>& c);
    virtual void layout(float width, float height);
    virtual void applyLayout();
    virtual void applyChildLayout();
    virtual Size intrinsicSize(float maxWidth, float maxHeight) { return {0, 0}; }
    virtual std::optional<Rect> paintBounds() const;
    virtual void paint(Canvas* canvas);
    virtual bool hasOwnLayer() const { return false; }
    virtual bool paintsInParentLayer() const { return !hasOwnLayer(); }
    virtual bool isHitTarget() const { return true; }
    virtual void onEvent(Event& e);
    virtual Widget* hitTest(float x, float y);
    virtual Widget* hitTestChildren(float x, float y);
    virtual void didUpdateWidget(Widget* old);
    virtual std::string debugDescription(int depth) const;
    virtual void attach(Window* w);
    virtual Semantics semantics() const;
    virtual bool handleSemanticAction(SemanticAction action, const std::string& argument);
    virtual void didLayout(float width, float height) {}
    virtual void afterLayout() {}
    virtual void onPaint(Canvas* canvas) {}
    virtual ClipShape clipShape() const;
    virtual bool showsFocusRing() const { return isFocused(); }
    // True while the pointer's leaving the window would change something the widget shows or does (a hover
    // look, a tooltip, a lit scroll bar): the window then asks to be told when the pointer leaves it.
    virtual bool answersPointerLeave() const;
    virtual Color focusRingColor() const;

    // Non-virtual setters.
    Widget* setPadding(float p);
    Widget* setPaddingSymmetric(float horizontal, float vertical);
    Widget* setPaddingLTRB(float l, float t, float r, float b);
    Widget* setPaddingInsets(const EdgeInsets& e);
    Widget* setCornerRadiiLTRB(float a, float b, float c, float d);
    Widget* setBorderRole(float width, PaletteRole role);
    Widget* setVisible(bool v);
    Widget* setPaintVisible(bool v);
    Widget* setEnabled(bool e);
    Widget* setFocusable(bool f);
    Widget* setOnTap(std::function<void()> f);
    Widget* setOnSecondaryTap(std::function<void()> f);
    Widget* setOnHover(std::function<void(bool)> f);
    Widget* setOnPressChanged(std::function<void(bool)> f);
    Widget* setOnFocusChange(std::function<void(bool)> f);
    Widget* setOnKey(std::function<void(KeyEvent&)> f);
    Widget* setCursor(Cursor c);
    Widget* setTabIndex(int32_t index);
    Widget* setSemanticsLabel(const std::string& label);
    Widget* setButtonRole();
    Widget* setKey(const std::string& text);
    Widget* setFocusNode(std::shared_ptr<FocusNode> node);

    // The input handlers and focus settings (the defaults while none was set).
    const Interaction& interaction() const;

    // Identity and tree.
    std::shared_ptr<Widget> parent() const { return parent_.lock(); }
    void setParentInternal(const std::weak_ptr<Widget>& p) { parent_ = p; }
    const std::weak_ptr<Widget>& parentRef() const { return parent_; }
    void setChild(std::shared_ptr<Widget> c);
    void removeFromParent();
    void markMounted();
    // The element let the widget go: no longer mounted, its focus node detached.
    void markUnmounted();
    // Cancels the controller with the widget's animations; the widget's window (now, or the first it is
    // attached to) runs it on its frames.
    Widget* bindAnimation(AnimationController& controller);
    void cancelAnimations(bool recursive);
    Cursor cursorKind() const;
    int layoutDirection() const;
    // The theme of the widget's window; outside a window, its parent's; with neither, the default palette.
    const Theme& theme() const;
    // Calls f on every direct child (the child list of a multi-child widget, else the single child).
    virtual void forEachChild(const std::function<void(const std::shared_ptr<Widget>&)>& f) const;

    // Dirty marking.
    void bumpRevision();
    void markNeedsRepaint();
    void markNeedsLayout();
    void markSemanticsDirty();
    void markDirty(Dirty flags);
    void markNeedsLayoutSubtree();
    static void markNeedsRepaintUpward(Widget* w);

    // How the widget's own box looks.
    const BoxStyle& boxStyle() const { return boxStyle_; }

    // Transform and coordinates.
    const Transform2D& transform() const { return transform_; }
    Matrix localTransform() const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;

    // Painting helpers.
    void paintDecoration(Canvas* canvas);
    void clipToShape(Canvas* canvas);
    void paintFocusRing(Canvas* canvas);

    // Focus.
    bool hasFocus() const;
    bool isFocused() const;
    bool containsFocus() const;
    void requestFocus();
    void unfocus();

    // Grows with every change of the widget or of its subtree.
    uint64_t subtreeRevision() const { return node_.subtreeRevision; }

protected:
    // The box style changed without marking anything (a subclass's starting look, or a change within its paint).
    BoxStyle& editBoxStyle() { return boxStyle_; }

    // The semantics record changed without marking anything (a subclass's starting role and actions).
    Semantics& editSemanticsRecord() { return semanticsRecord_; }
    // The pointer's being over the widget, as a subclass's own event handling sees it (marks nothing).
    void setHovered(bool hovered) { node_.hovered = hovered; }

public:
    // The single child (null when there is none; a multi-child widget keeps its list apart).
    const std::shared_ptr<Widget>& child() const { return child_; }
    // Where the widget sits, relative to its parent, and its size: the layout's result; painting and hit
    // testing read it.
    const LayoutFrame& frame() const { return frame_; }
    // Places the widget (the layout, or a parent placing its children by hand); marks nothing.
    void setFrame(const LayoutFrame& f) { frame_ = f; }
    // True from a change that needs a layout until the next layout pass reaches the widget.
    bool needsLayout() const { return needsLayout_; }

private:
    std::weak_ptr<Widget> parent_;
    std::shared_ptr<Widget> child_;
    LayoutFrame frame_;
    // The size the last layout call was given (-1 before the first).
    float lastLayoutWidth_ = -1.0f;
    float lastLayoutHeight_ = -1.0f;
    bool needsLayout_ = true;

public:
    bool isVisible() const { return visible_; }
    bool isEnabled() const { return enabled_; }
    const std::shared_ptr<FocusNode>& focusNode() const { return focusNode_; }
    bool isMounted() const { return node_.mounted; }
    bool isHovered() const { return node_.hovered; }
    bool isPressed() const { return node_.pressed; }
    bool isSecondaryPressed() const { return node_.secondaryPressed; }
    // The direction given to this widget itself, 0 left-to-right or 1 right-to-left (none: as its parent's).
    Widget* setLayoutDirection(int direction);
    // What the widget says of itself to assistive technology, before semantics() adds its live state.
    const Semantics& semanticsRecord() const { return semanticsRecord_; }
    // Hides the widget and its subtree from assistive technology (or shows them again); marks the semantics.
    Widget* setSemanticsHidden(bool hidden);
    uint64_t id() const { return id_; }
    Window* window() const { return window_; }
    const std::string& debugName() const { return debugName_; }
    void setDebugName(std::string name) { debugName_ = std::move(name); }
    const WidgetKey& key() const { return key_; }
    // The key its element gives the widget: an automatic one, or the key of the widget it replaces.
    void assignElementKey(const WidgetKey& key) { key_ = key; }
    // Grow with every change of the semantics in the subtree, and of how the widget paints.
    uint64_t semanticsRevision() const { return node_.semanticsRevision; }
    uint64_t paintVersion() const { return node_.paintVersion; }

private:
    friend class WidgetTestApi;

    bool visible_ = true;
    bool enabled_ = true;
    std::vector<std::function<void()>> animationCancellers_;
    // Make the window the widget is attached to the owner of the bound controllers that have none yet.
    std::vector<std::function<void(const Window&)>> animationFrameBinders_;
    std::shared_ptr<FocusNode> focusNode_;
    std::optional<int> direction_;
    Semantics semanticsRecord_;
    const uint64_t id_;
    Window* window_ = nullptr;
    std::string debugName_ = "Widget";
    WidgetKey key_;
    NodeState node_;

public:
    // The widget's layout: its flex style and computed frame.
    LayoutBox& layoutBox() { return *layoutBox_; }
    const LayoutBox& layoutBox() const { return *layoutBox_; }
    // The largest of the four corner radii: the radius painting uses.
    float effectiveRadius() const;

private:
    // The interaction, made on first use.
    Interaction& editInteraction();

    std::unique_ptr<LayoutBox> layoutBox_;
    std::unique_ptr<Interaction> interaction_;
    Transform2D transform_;
    BoxStyle boxStyle_;
};

// The shared measure function of widgets that measure their content: asks the widget's intrinsicSize with the
// given size (10000 along an undefined axis).
Size widgetMeasureFunc(Widget& widget, float width, MeasureMode widthMode, float height, MeasureMode heightMode);

// True when `ancestor` is a parent of `widget` at any depth.
bool isAncestorWidget(const Widget* ancestor, const Widget* widget);

}  // namespace lumo
