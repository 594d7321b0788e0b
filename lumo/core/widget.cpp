#include "lumo/core/widget.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <fmt/format.h>

#include "lumo/core/focus_manager.h"
#include "lumo/core/focus_node.h"
#include "lumo/core/theme.h"
#include "lumo/core/widget_internal.h"
#include "lumo/core/window.h"

namespace lumo {

namespace {

std::atomic<uint64_t> nextWidgetId{1};

}  // namespace

uint64_t hashWidgetKey(const std::string& text) {
    uint64_t hash = 5381;
    for (char c : text) {
        hash = hash * 33 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
    }
    return hash == 0 ? 1 : hash;
}

Widget::Widget() : id_(nextWidgetId.fetch_add(1)), layoutBox_(std::make_unique<LayoutBox>(this)) {
    layoutBox_->setFlexShrink(0.0f);
}

Widget::~Widget() = default;

// ---- layout style setters ----

Widget* Widget::setSize(float w, float h) {
    bool changed = layoutBox_->setWidth(w);
    changed = layoutBox_->setHeight(h) || changed;
    if (changed)
        markNeedsLayout();
    return this;
}

Widget* Widget::setWidth(float w) {
    if (layoutBox_->setWidth(w))
        markNeedsLayout();
    return this;
}

Widget* Widget::setHeight(float h) {
    if (layoutBox_->setHeight(h))
        markNeedsLayout();
    return this;
}

Widget* Widget::setWidthPercent(float p) {
    if (layoutBox_->setWidthPercent(p))
        markNeedsLayout();
    return this;
}

Widget* Widget::setHeightPercent(float p) {
    if (layoutBox_->setHeightPercent(p))
        markNeedsLayout();
    return this;
}

Widget* Widget::setMinSize(float w, float h) {
    bool changed = layoutBox_->setMinWidth(w);
    changed = layoutBox_->setMinHeight(h) || changed;
    if (changed)
        markNeedsLayout();
    return this;
}

Widget* Widget::setMaxSize(float w, float h) {
    bool changed = layoutBox_->setMaxWidth(w);
    changed = layoutBox_->setMaxHeight(h) || changed;
    if (changed)
        markNeedsLayout();
    return this;
}

Widget* Widget::setFlex(float f) {
    bool changed = layoutBox_->setFlexGrow(f);
    changed = layoutBox_->setFlexShrink(1.0f) || changed;
    if (changed)
        markNeedsLayout();
    return this;
}

Widget* Widget::setFlexGrow(float f) {
    if (layoutBox_->setFlexGrow(f))
        markNeedsLayout();
    return this;
}

Widget* Widget::setPositionAbsolute() {
    if (layoutBox_->setPositionType(LayoutPosition::Absolute))
        markNeedsLayout();
    return this;
}

Widget* Widget::setTop(float v) {
    if (layoutBox_->setPosition(LayoutEdge::Top, v))
        markNeedsLayout();
    return this;
}

Widget* Widget::setLeft(float v) {
    if (layoutBox_->setPosition(LayoutEdge::Left, v))
        markNeedsLayout();
    return this;
}

Widget* Widget::setRight(float v) {
    if (layoutBox_->setPosition(LayoutEdge::Right, v))
        markNeedsLayout();
    return this;
}

Widget* Widget::setBottom(float v) {
    if (layoutBox_->setPosition(LayoutEdge::Bottom, v))
        markNeedsLayout();
    return this;
}

Widget* Widget::setPadding(float p) {
    if (layoutBox_->setPadding(LayoutEdge::All, p))
        markNeedsLayout();
    return this;
}

Widget* Widget::setPaddingSymmetric(float horizontal, float vertical) {
    bool changed = layoutBox_->setPadding(LayoutEdge::Horizontal, horizontal);
    changed = layoutBox_->setPadding(LayoutEdge::Vertical, vertical) || changed;
    if (changed)
        markNeedsLayout();
    return this;
}

Widget* Widget::setPaddingLTRB(float l, float t, float r, float b) {
    bool changed = layoutBox_->setPadding(LayoutEdge::Left, l);
    changed = layoutBox_->setPadding(LayoutEdge::Top, t) || changed;
    changed = layoutBox_->setPadding(LayoutEdge::Right, r) || changed;
    changed = layoutBox_->setPadding(LayoutEdge::Bottom, b) || changed;
    if (changed)
        markNeedsLayout();
    return this;
}

Widget* Widget::setPaddingInsets(const EdgeInsets& e) {
    return setPaddingLTRB(e.left, e.top, e.right, e.bottom);
}

// ---- appearance setters ----

Widget* Widget::setBackground(Color c, Shape shape) {
    if (!boxStyle_.backgroundRole && boxStyle_.decoration.background == c && boxStyle_.decoration.shape == shape)
        return this;
    boxStyle_.backgroundRole.reset();
    boxStyle_.decoration.background = c;
    boxStyle_.decoration.shape = shape;
    markNeedsRepaint();
    return this;
}

Widget* Widget::setDecoration(const BoxDecoration& d) {
    if (!boxStyle_.backgroundRole && !boxStyle_.borderColorRole && boxStyle_.decoration == d)
        return this;
    boxStyle_.backgroundRole.reset();
    boxStyle_.borderColorRole.reset();
    boxStyle_.decoration = d;
    markNeedsRepaint();
    return this;
}

Widget* Widget::setBackgroundRole(PaletteRole role) {
    if (boxStyle_.backgroundRole == role)
        return this;
    boxStyle_.backgroundRole = role;
    markNeedsRepaint();
    return this;
}

Widget* Widget::setBackgroundColor(Color c) {
    if (!boxStyle_.backgroundRole && boxStyle_.decoration.background == c)
        return this;
    boxStyle_.backgroundRole.reset();
    boxStyle_.decoration.background = c;
    markNeedsRepaint();
    return this;
}

Widget* Widget::setCornerRadii(const float radii[4]) {
    if (std::equal(radii, radii + 4, boxStyle_.decoration.cornerRadii))
        return this;
    std::copy(radii, radii + 4, boxStyle_.decoration.cornerRadii);
    markNeedsRepaint();
    return this;
}

Widget* Widget::setCornerRadius(float r) {
    applyCornerRadius(r);
    return this;
}

void Widget::applyCornerRadius(float r) {
    const float* radii = boxStyle_.decoration.cornerRadii;
    if (std::all_of(radii, radii + 4, [r](float v) { return v == r; }))
        return;
    std::fill(boxStyle_.decoration.cornerRadii, boxStyle_.decoration.cornerRadii + 4, r);
    markNeedsRepaint();
}

Widget* Widget::setCornerRadiiLTRB(float a, float b, float c, float d) {
    const float radii[4] = {a, b, c, d};
    return setCornerRadii(radii);
}

Widget* Widget::setBorder(float w, Color c) {
    if (!boxStyle_.borderColorRole && boxStyle_.decoration.borderWidth == w && boxStyle_.decoration.borderColor == c)
        return this;
    boxStyle_.borderColorRole.reset();
    boxStyle_.decoration.borderWidth = w;
    boxStyle_.decoration.borderColor = c;
    markNeedsRepaint();
    return this;
}

Widget* Widget::setBorderRole(float w, PaletteRole role) {
    if (boxStyle_.decoration.borderWidth == w && boxStyle_.borderColorRole == role)
        return this;
    boxStyle_.decoration.borderWidth = w;
    boxStyle_.borderColorRole = role;
    markNeedsRepaint();
    return this;
}

Widget* Widget::addShadow(const BoxShadow& s) {
    if (s.color.a <= 0.0f && s.blur == 0.0f && s.spread == 0.0f && s.offsetX == 0.0f && s.offsetY == 0.0f) {
        return this;
    }
    boxStyle_.decoration.shadows.push_back(s);
    markNeedsRepaint();
    return this;
}

Widget* Widget::setOpacity(float o) {
    if (boxStyle_.opacity == o)
        return this;
    boxStyle_.opacity = o;
    markNeedsRepaint();
    return this;
}

Widget* Widget::setRotation(float degrees) {
    if (transform_.rotation == degrees)
        return this;
    transform_.rotation = degrees;
    markNeedsRepaint();
    return this;
}

Widget* Widget::setScale(float s) {
    if (transform_.scaleX == s && transform_.scaleY == s)
        return this;
    transform_.scaleX = s;
    transform_.scaleY = s;
    markNeedsRepaint();
    return this;
}

Widget* Widget::setTranslation(float x, float y) {
    if (transform_.translationX == x && transform_.translationY == y)
        return this;
    transform_.translationX = x;
    transform_.translationY = y;
    markNeedsRepaint();
    return this;
}

Widget* Widget::setClipsContent(bool clip) {
    if (boxStyle_.clipsContent == clip)
        return this;
    boxStyle_.clipsContent = clip;
    markNeedsRepaint();
    return this;
}

// ---- visibility, enabled, focusable, callbacks ----

Widget* Widget::setVisible(bool v) {
    const bool displayChanged = layoutBox_->setDisplayed(v);
    const bool shownChanged = v != visible_;
    setPaintVisible(v);
    if (displayChanged || shownChanged)
        markDirty(Dirty::Paint | Dirty::Layout | Dirty::Semantics);
    return this;
}

Widget* Widget::setPaintVisible(bool v) {
    if (v == visible_)
        return this;
    visible_ = v;
    if (!v) {
        cancelAnimations(true);
        if (window_ && containsFocus())
            window_->focusManager.clearFocus();
    }
    markDirty(Dirty::Paint | Dirty::Layout | Dirty::Semantics);
    return this;
}

Widget* Widget::setEnabled(bool e) {
    if (e == enabled_)
        return this;
    enabled_ = e;
    if (!e && window_ && containsFocus())
        window_->focusManager.clearFocus();
    markDirty(Dirty::Paint | Dirty::Semantics);
    return this;
}

const Interaction& Widget::interaction() const {
    static const Interaction none;
    return interaction_ ? *interaction_ : none;
}

Interaction& Widget::editInteraction() {
    if (!interaction_)
        interaction_ = std::make_unique<Interaction>();
    return *interaction_;
}

Widget* Widget::setFocusable(bool f) {
    if (f == interaction().focusable)
        return this;
    editInteraction().focusable = f;
    if (!f)
        unfocus();
    markSemanticsDirty();
    return this;
}

// A handler is stored only when there is one or an earlier one is replaced, so a widget never given one
// carries no interaction.
Widget* Widget::setOnTap(std::function<void()> f) {
    if (f || interaction_)
        editInteraction().onTap = std::move(f);
    return this;
}

Widget* Widget::setOnSecondaryTap(std::function<void()> f) {
    if (f || interaction_)
        editInteraction().onSecondaryTap = std::move(f);
    return this;
}

Widget* Widget::setOnHover(std::function<void(bool)> f) {
    if (f || interaction_)
        editInteraction().onHover = std::move(f);
    return this;
}

Widget* Widget::setOnPressChanged(std::function<void(bool)> f) {
    if (f || interaction_)
        editInteraction().onPressChanged = std::move(f);
    return this;
}

Widget* Widget::setOnFocusChange(std::function<void(bool)> f) {
    if (f || interaction_)
        editInteraction().onFocusChange = std::move(f);
    return this;
}

Widget* Widget::setOnKey(std::function<void(KeyEvent&)> f) {
    if (f || interaction_)
        editInteraction().onKey = std::move(f);
    return this;
}

Widget* Widget::setCursor(Cursor c) {
    if (c != interaction().cursor)
        editInteraction().cursor = c;
    return this;
}

Widget* Widget::setTabIndex(int32_t index) {
    if (index != interaction().tabIndex)
        editInteraction().tabIndex = index;
    return this;
}

Widget* Widget::setSemanticsLabel(const std::string& label) {
    if (semanticsRecord_.label == label)
        return this;
    semanticsRecord_.label = label;
    markSemanticsDirty();
    return this;
}

Widget* Widget::setButtonRole() {
    if (semanticsRecord_.role == kSemanticButton)
        return this;
    semanticsRecord_.role = kSemanticButton;
    markSemanticsDirty();
    return this;
}

Widget* Widget::setKey(const std::string& text) {
    key_.text = text;
    key_.hash = hashWidgetKey(text);
    return this;
}

Widget* Widget::setFocusNode(std::shared_ptr<FocusNode> node) {
    focusNode_ = std::move(node);
    return this;
}

Widget* Widget::setLayoutDirection(int direction) {
    if (direction_ == direction)
        return this;
    direction_ = direction;
    markNeedsLayoutSubtree();
    markNeedsLayout();
    return this;
}

Widget* Widget::setSemanticsHidden(bool hidden) {
    semanticsRecord_.hidden = hidden;
    markSemanticsDirty();
    return this;
}

// ---- tree ----

void Widget::forEachChild(const std::function<void(const std::shared_ptr<Widget>&)>& f) const {
    if (child_)
        f(child_);
}

void Widget::setChild(std::shared_ptr<Widget> c) {
    if (c == child_)
        return;
    if (child_) {
        child_->parent_.reset();
        child_->attach(nullptr);
        layoutBox_->removeChild(child_->layoutBox_.get());
    }
    child_ = std::move(c);
    if (child_) {
        std::weak_ptr<Widget> self = weak_from_this();
        if (!self.expired())
            child_->parent_ = self;
        child_->attach(window_);
        layoutBox_->addChild(child_->layoutBox_.get());
    }
    markSemanticsDirty();
    markNeedsLayout();
}

void Widget::removeChild(const std::shared_ptr<Widget>& c) {
    if (c && c == child_)
        setChild(nullptr);
}

void Widget::removeFromParent() {
    if (auto p = parent_.lock())
        p->removeChild(shared_from_this());
}

void Widget::attach(Window* w) {
    if (w == window_)
        return;
    if (!w) {
        cancelAnimations(true);
        if (focusNode_)
            focusNode_->detach(this);
        window_ = nullptr;
    } else {
        window_ = w;
        for (const auto& bind : animationFrameBinders_)
            bind(*w);
        if (focusNode_ && node_.mounted)
            focusNode_->attach(shared_from_this());
    }
    bumpRevision();
    if (child_) {
        std::weak_ptr<Widget> self = weak_from_this();
        if (w && !self.expired() && child_->parent_.expired())
            child_->parent_ = self;
        child_->attach(w);
    }
}

void Widget::markMounted() {
    node_.mounted = true;
    if (focusNode_)
        focusNode_->attach(shared_from_this());
}

void Widget::markUnmounted() {
    node_.mounted = false;
    if (focusNode_)
        focusNode_->detach(this);
}

void Widget::cancelAnimations(bool recursive) {
    std::shared_ptr<Widget> keepAlive = weak_from_this().lock();
    const auto cancellers = animationCancellers_;
    for (const auto& cancel : cancellers) {
        if (cancel)
            cancel();
    }
    if (!recursive)
        return;
    std::vector<std::shared_ptr<Widget>> kids;
    forEachChild([&](const std::shared_ptr<Widget>& c) { kids.push_back(c); });
    for (const auto& c : kids) {
        if (c)
            c->cancelAnimations(true);
    }
}

Cursor Widget::cursorKind() const {
    if (interaction().cursor != Cursor::arrow)
        return interaction().cursor;
    if (auto p = parent())
        return p->cursorKind();
    return Cursor::arrow;
}

int Widget::layoutDirection() const {
    if (direction_)
        return *direction_;
    if (auto p = parent())
        return p->layoutDirection();
    if (window_)
        return window_->options.layoutDirection;
    return 0;
}

const Theme& Widget::theme() const {
    if (window_)
        return window_->theme();
    if (auto p = parent())
        return p->theme();
    static const Theme detached;
    return detached;
}

void Widget::didUpdateWidget(Widget* old) {
    if (!old)
        return;
    node_.hovered = old->node_.hovered;
    node_.pressed = old->node_.pressed;
}

// ---- dirty marking ----

void Widget::bumpRevision() {
    ++node_.subtreeRevision;
    std::shared_ptr<Widget> p = parent_.lock();
    while (p) {
        ++p->node_.subtreeRevision;
        p = p->parent_.lock();
    }
}

void Widget::markNeedsRepaint() {
    bumpRevision();
    ++node_.paintVersion;
    if (window_)
        window_->requestWidgetRepaint();
}

void Widget::markNeedsLayout() {
    bumpRevision();
    ++node_.paintVersion;
    needsLayout_ = true;
    std::shared_ptr<Widget> p = parent_.lock();
    while (p) {
        p->needsLayout_ = true;
        p = p->parent_.lock();
    }
    if (window_)
        window_->requestWidgetRepaint();
}

void Widget::markSemanticsDirty() {
    ++node_.semanticsRevision;
    std::shared_ptr<Widget> p = parent_.lock();
    while (p) {
        ++p->node_.semanticsRevision;
        p = p->parent_.lock();
    }
}

void Widget::markDirty(Dirty flags) {
    if (includes(flags, Dirty::Layout)) {
        markNeedsLayout();
    } else if (includes(flags, Dirty::Paint)) {
        markNeedsRepaint();
    }
    if (includes(flags, Dirty::Semantics))
        markSemanticsDirty();
}

void Widget::markNeedsLayoutSubtree() {
    bumpRevision();
    needsLayout_ = true;
    if (layoutBox_->hasMeasureFunc())
        layoutBox_->markDirty();
    forEachChild([](const std::shared_ptr<Widget>& c) {
        if (c)
            c->markNeedsLayoutSubtree();
    });
}

void Widget::markNeedsRepaintUpward(Widget* w) {
    for (Widget* cur = w; cur;) {
        cur->markNeedsRepaint();
        std::shared_ptr<Widget> p = cur->parent();
        cur = p.get();
    }
}

// ---- layout ----

void Widget::layout(float w, float h) {
    if (!needsLayout_ && !layoutBox_->isDirty() && w == lastLayoutWidth_ && h == lastLayoutHeight_)
        return;
    lastLayoutWidth_ = w;
    lastLayoutHeight_ = h;
    needsLayout_ = false;
    if (parent())
        return;
    layoutBox_->calculate(w, h, layoutDirection() == 1);
    applyLayout();
}

void Widget::applyLayout() {
    const LayoutFrame f = layoutBox_->frame();
    if (f != frame_) {
        frame_ = f;
        bumpRevision();
    }
    didLayout(frame_.width, frame_.height);
    applyChildLayout();
}

void Widget::applyChildLayout() {
    if (child_)
        child_->applyLayout();
}

Size widgetMeasureFunc(Widget& widget, float w, MeasureMode widthMode, float h, MeasureMode heightMode) {
    const float mw = widthMode == MeasureMode::Undefined ? 10000.0f : w;
    const float mh = heightMode == MeasureMode::Undefined ? 10000.0f : h;
    return widget.intrinsicSize(mw, mh);
}

// ---- transform, coordinates, debug ----

Matrix Widget::localTransform() const {
    Matrix m = Matrix::translation(frame_.left + transform_.translationX, frame_.top + transform_.translationY);
    const float cx = frame_.width / 2.0f;
    const float cy = frame_.height / 2.0f;
    if (transform_.rotation != 0.0f) {
        const float radians = transform_.rotation * 3.14159f / 180.0f;
        m = m * Matrix::translation(cx, cy) * Matrix::rotationRadians(radians) * Matrix::translation(-cx, -cy);
    }
    if (transform_.scaleX != 1.0f || transform_.scaleY != 1.0f) {
        m = m * Matrix::translation(cx, cy) * Matrix::scaling(transform_.scaleX, transform_.scaleY) *
            Matrix::translation(-cx, -cy);
    }
    return m;
}

Point Widget::localToGlobal(Point p) const {
    std::shared_ptr<const Widget> w = shared_from_this();
    while (w) {
        p = transformPoint(w->localTransform(), p);
        std::shared_ptr<Widget> par = w->parent();
        if (par)
            p = detail::subtractScrollOffset(par.get(), p);
        w = par;
    }
    return p;
}

Point Widget::globalToLocal(Point p) const {
    std::vector<std::shared_ptr<const Widget>> chain;
    for (std::shared_ptr<const Widget> w = shared_from_this(); w; w = w->parent())
        chain.push_back(w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Widget* w = it->get();
        if (auto par = w->parent())
            p = detail::addScrollOffset(par.get(), p);
        p = transformPoint(invertMatrix(w->localTransform()), p);
    }
    return p;
}

std::string Widget::debugDescription(int depth) const {
    const Point g = localToGlobal({0, 0});
    std::string out = fmt::format("{}[{}] pos:({:.1f}, {:.1f}) global:({:.1f}, {:.1f}) size:({:.1f}x{:.1f}) visible:{}",
                                  std::string(static_cast<size_t>(2 * depth), ' '), debugName_, frame_.left, frame_.top,
                                  g.x, g.y, frame_.width, frame_.height, visible_ ? "yes" : "no");
    if (child_)
        out += "\n" + child_->debugDescription(depth + 1);
    return out;
}

float Widget::effectiveRadius() const {
    return std::max({boxStyle_.decoration.cornerRadii[0], boxStyle_.decoration.cornerRadii[1],
                     boxStyle_.decoration.cornerRadii[2], boxStyle_.decoration.cornerRadii[3]});
}

bool isAncestorWidget(const Widget* ancestor, const Widget* widget) {
    if (!ancestor || !widget)
        return false;
    for (std::shared_ptr<Widget> p = widget->parent(); p; p = p->parent()) {
        if (p.get() == ancestor)
            return true;
    }
    return false;
}

}  // namespace lumo
