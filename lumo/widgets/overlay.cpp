#include "lumo/widgets/overlay.h"

#include <algorithm>
#include <cmath>

#include "lumo/core/canvas.h"
#include "lumo/core/theme.h"
#include "lumo/core/window.h"
#include "lumo/platform/retained_layer.h"
#include "lumo/platform/tvg_canvas.h"

namespace lumo {

namespace {

constexpr float kDefaultGap = 4.0f;
constexpr float kMaxBlur = 64.0f;
constexpr float kMaxMargin = 8.0f;
constexpr float kScaleFrom = 0.95f;
constexpr float kLift = 8.0f;
constexpr uint64_t kBackdropPaintLimit = 8192;

float positiveOrZero(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

}  // namespace

// ---- entry ----

OverlayEntry::OverlayEntry(std::shared_ptr<Widget> c) : content(std::move(c)) {
    std::weak_ptr<Widget> weak = content;
    builder = [weak] { return weak.lock(); };
}

OverlayEntry::OverlayEntry(Builder b) : builder(std::move(b)) {}

OverlayEntry::~OverlayEntry() {
    transition.stop();
    dismissTimer.stop();
    if (owner) {
        Overlay* former = owner;
        owner = nullptr;
        auto& list = former->entries;
        list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& e) { return e.get() == this; }),
                   list.end());
        former->syncChildren();
    }
}

void OverlayEntry::setTransition(const std::shared_ptr<Widget>& target, int kind, const std::shared_ptr<Widget>& fade,
                                 int durationMs, Easing easing) {
    transitionTarget = target;
    fadeTarget = fade;
    transitionKind = kind;
    transition.durationMs = durationMs;
    transition.setEasing(std::move(easing));
    animated = true;
}

void OverlayEntry::setAnchor(const std::shared_ptr<Widget>& anchorWidget,
                             const std::shared_ptr<Widget>& positionedWidget, float width, float height, float g) {
    anchored = true;
    anchor = anchorWidget;
    positioned = positionedWidget;
    preferredWidth = positiveOrZero(width);
    preferredHeight = positiveOrZero(height);
    gap = std::isfinite(g) ? g : kDefaultGap;
    if (owner)
        owner->markNeedsLayout();
}

void OverlayEntry::setBackdropBlur(float amount) {
    backdropBlur = std::isfinite(amount) ? std::clamp(amount, 0.0f, kMaxBlur) : 0.0f;
    if (owner)
        owner->markNeedsLayout();
}

void OverlayEntry::applyTransition() {
    const float t = progress;
    const float b = 1.0f - t;
    if (auto fade = fadeTarget.lock())
        fade->setOpacity(t);
    auto target = transitionTarget.lock();
    if (!target)
        return;
    target->setOpacity(t);
    const float scale = kScaleFrom + (1.0f - kScaleFrom) * t;
    switch (transitionKind) {
        case kTransitionScale:
            target->setScale(scale);
            break;
        case kTransitionSlideFromLeft:
            target->setTranslation(-target->frame().width * b, 0.0f);
            break;
        case kTransitionSlideFromRight:
            target->setTranslation(target->frame().width * b, 0.0f);
            break;
        case kTransitionSlideFromTop:
            target->setTranslation(0.0f, -target->frame().height * b);
            break;
        case kTransitionSlideFromBottom:
            target->setTranslation(0.0f, target->frame().height * b);
            break;
        case kTransitionScaleFromBelow:
            target->setTranslation(0.0f, kLift * b);
            target->setScale(scale);
            break;
        case kTransitionScaleFromAbove:
            target->setTranslation(0.0f, -kLift * b);
            target->setScale(scale);
            break;
        default:
            break;
    }
}

void OverlayEntry::startTransition(bool in) {
    transition.stop();
    if (owner && owner->window() && !transition.owner)
        transition.runOnFramesOf(*owner->window());
    closing = !in;
    if (in)
        progress = 0.0f;
    startProgress = progress;
    applyTransition();
    std::weak_ptr<OverlayEntry> weak = weak_from_this();
    transition.setOnValue([weak](float v) {
        if (auto e = weak.lock()) {
            e->progress = e->startProgress + ((e->closing ? 0.0f : 1.0f) - e->startProgress) * v;
            e->applyTransition();
        }
    });
    transition.setOnStatus([weak](AnimationStatus s) {
        if (s != AnimationStatus::Completed)
            return;
        if (auto e = weak.lock(); e && e->closing)
            e->remove();
    });
    transition.start();
}

void OverlayEntry::dismiss() {
    dismissTimer.stop();
    if (!owner || closing)
        return;
    if (!animated || !owner->window()) {
        remove();
        return;
    }
    if (content && content->isEnabled()) {
        content->setEnabled(false);
        content->setSemanticsHidden(true);
    }
    startTransition(false);
}

void OverlayEntry::dismissAfter(int ms) {
    dismissTimer.stop();
    if (!owner || closing)
        return;
    dismissTimer.durationMs = std::max(ms, 0);
    if (owner->window() && !dismissTimer.owner)
        dismissTimer.runOnFramesOf(*owner->window());
    std::weak_ptr<OverlayEntry> weak = weak_from_this();
    dismissTimer.setOnStatus([weak](AnimationStatus s) {
        if (s != AnimationStatus::Completed)
            return;
        if (auto e = weak.lock())
            e->dismiss();
    });
    dismissTimer.start();
}

void OverlayEntry::remove() {
    transition.stop();
    dismissTimer.stop();
    if (!owner)
        return;
    std::shared_ptr<OverlayEntry> keep = weak_from_this().lock();
    Overlay* former = owner;
    owner = nullptr;
    auto& list = former->entries;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& e) { return e.get() == this; }), list.end());
    former->syncChildren();
}

// ---- overlay ----

Overlay::Overlay(std::vector<std::shared_ptr<OverlayEntry>> initial) {
    setDebugName("Overlay");
    for (auto& entry : initial) {
        if (!entry)
            continue;
        takeEntry(entry);
        entries.push_back(entry);
    }
    initialEntryCount = entries.size();
    syncChildren();  // parent links are made when the Overlay is attached
}

Overlay::~Overlay() {
    for (auto& entry : entries) {
        if (entry->owner != this)
            continue;  // an initial entry that a rebuilt Overlay took over
        entry->transition.stop();
        entry->dismissTimer.stop();
        entry->progress = 1.0f;
        entry->applyTransition();
        entry->owner = nullptr;
    }
    entries.clear();
}

std::shared_ptr<Overlay> Overlay::create(std::vector<std::shared_ptr<OverlayEntry>> initial) {
    return std::make_shared<Overlay>(std::move(initial));
}

void Overlay::takeEntry(const std::shared_ptr<OverlayEntry>& entry) {
    entry->owner = this;
    if (!entry->content && entry->builder) {
        entry->content = entry->builder();
        if (entry->content)
            entry->content->attach(window());
    }
}

void Overlay::insert(const std::shared_ptr<OverlayEntry>& entry, const std::shared_ptr<OverlayEntry>& above) {
    insertAll({entry}, above);
}

void Overlay::insertAll(const std::vector<std::shared_ptr<OverlayEntry>>& list,
                        const std::shared_ptr<OverlayEntry>& above) {
    if (list.empty())
        return;
    auto at = std::find(entries.begin(), entries.end(), above);
    size_t index = above && at != entries.end() ? static_cast<size_t>(at - entries.begin()) + 1 : entries.size();
    std::vector<std::shared_ptr<OverlayEntry>> added;
    for (const auto& entry : list) {
        if (!entry)
            continue;
        if (entry->owner == this)
            continue;  // already here
        if (entry->owner)
            entry->remove();
        takeEntry(entry);
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index++), entry);
        added.push_back(entry);
    }
    syncChildren();
    if (!window())
        return;
    for (const auto& entry : added) {
        if (entry->animated)
            entry->startTransition(true);
    }
}

void Overlay::syncChildren() {
    auto isContent = [this](const std::shared_ptr<Widget>& w) {
        return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e->content == w; });
    };
    const auto current = children;
    for (const auto& c : current) {
        if (!isContent(c))
            MultiChildWidget::removeChild(c);
    }
    std::vector<std::shared_ptr<Widget>> ordered;
    for (const auto& entry : entries) {
        const std::shared_ptr<Widget>& c = entry->content;
        if (!c)
            continue;
        if (std::find(children.begin(), children.end(), c) == children.end()) {
            if (c->layoutBox().positionType() != LayoutPosition::Absolute) {
                c->setPositionAbsolute();
                c->setTop(0)->setLeft(0)->setRight(0)->setBottom(0);
            }
            addChild(c);
        }
        ordered.push_back(c);
    }
    if (ordered != children) {
        // Rebuild the child list (and the Yoga child list with it) in entry order.
        for (const auto& c : ordered)
            layoutBox().removeChild(&c->layoutBox());
        for (const auto& c : ordered)
            layoutBox().addChild(&c->layoutBox());
        children = ordered;
    }
    markSemanticsDirty();
    markNeedsLayout();
}

void Overlay::onUnmount() {
    const auto list = entries;
    for (const auto& entry : list) {
        if (entry->owner != this)
            continue;
        if (entry->closing) {
            entry->remove();
            continue;
        }
        entry->transition.stop();
        entry->dismissTimer.stop();
        entry->progress = 1.0f;
        entry->applyTransition();
    }
}

bool Overlay::hasOwnLayer() const {
    return std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e->backdropBlur > 0.0f; });
}

void Overlay::didUpdateWidget(Widget* old) {
    Widget::didUpdateWidget(old);
    auto* previous = dynamic_cast<Overlay*>(old);
    if (!previous || previous == this)
        return;
    if (previous->entries.size() > previous->initialEntryCount) {
        const auto first = previous->entries.begin() + static_cast<std::ptrdiff_t>(previous->initialEntryCount);
        std::vector<std::shared_ptr<OverlayEntry>> moved(first, previous->entries.end());
        previous->entries.erase(first, previous->entries.end());
        for (const auto& entry : moved) {
            entry->owner = this;
            entries.push_back(entry);
        }
    }
    syncChildren();
}

void Overlay::afterLayout() {
    const auto list = entries;
    for (const auto& entry : list) {
        if (!entry->anchored)
            continue;
        auto anchorWidget = entry->anchor.lock();
        auto positionedWidget = entry->positioned.lock();
        if (!anchorWidget || !positionedWidget || !entry->owner) {
            entry->remove();
            continue;
        }
        bool inside = false;
        bool shown = true;
        for (std::shared_ptr<Widget> w = anchorWidget; w; w = w->parent()) {
            if (!w->isVisible()) {
                shown = false;
                break;
            }
            if (w.get() == this) {
                inside = true;
                break;
            }
        }
        if (!shown || !inside) {
            entry->remove();
            continue;
        }
        place(*entry, *anchorWidget, *positionedWidget);
    }
}

void Overlay::place(OverlayEntry& entry, Widget& anchorWidget, Widget& positionedWidget) {
    const float W = std::max(frame().width, 0.0f);
    const float H = std::max(frame().height, 0.0f);
    const float mx = std::min(W * 0.5f, kMaxMargin);
    const float my = std::min(H * 0.5f, kMaxMargin);
    const float w = std::min(W - 2 * mx, entry.preferredWidth);
    const float h = std::min(H - 2 * my, entry.preferredHeight);
    float minX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const Point corner : {Point{0, 0}, Point{anchorWidget.frame().width, 0}, Point{0, anchorWidget.frame().height},
                               Point{anchorWidget.frame().width, anchorWidget.frame().height}}) {
        const Point p = globalToLocal(anchorWidget.localToGlobal(corner));
        minX = first ? p.x : std::min(minX, p.x);
        minY = first ? p.y : std::min(minY, p.y);
        maxY = first ? p.y : std::max(maxY, p.y);
        first = false;
    }
    float top = maxY + entry.gap;
    if (top + h > H - my)
        top = minY - h - entry.gap;
    const float x = limitUpperFirst(minX, mx, std::max(mx, W - w - mx));
    const float y = limitUpperFirst(top, my, std::max(my, H - h - my));
    if (positionedWidget.frame().left != x || positionedWidget.frame().top != y ||
        positionedWidget.frame().width != w || positionedWidget.frame().height != h) {
        positionedWidget.setPositionAbsolute();
        positionedWidget.setLeft(x);
        positionedWidget.setTop(y);
        positionedWidget.setWidth(w);
        positionedWidget.setHeight(h);
    }
}

void Overlay::onPaint(Canvas* canvas) {
    if (canvas && !entries.empty())
        paintEntry(canvas, entries.size() - 1);
}

void Overlay::paintEntry(Canvas* canvas, size_t index) {
    OverlayEntry& entry = *entries[index];
    if (index > 0 && entry.backdropBlur > 0.0f) {
        std::vector<BackdropKeyItem> key;
        for (size_t i = 0; i < index; ++i) {
            if (const auto& c = entries[i]->content)
                key.push_back({entries[i]->backdropBlur, c->subtreeRevision(), c->id()});
        }
        const Theme& t = theme();
        if (key != entry.backdropKey || entry.backdropBlur != entry.backdropRecordedBlur ||
            t.changeCounter != entry.backdropThemeRevisions[0] ||
            t.textTablesRevision != entry.backdropThemeRevisions[1]) {
            entry.backdropKey = std::move(key);
            entry.backdropRecordedBlur = entry.backdropBlur;
            entry.backdropThemeRevisions[0] = t.changeCounter;
            entry.backdropThemeRevisions[1] = t.textTablesRevision;
            ++entry.backdropRevision;
        }
        if (!entry.backdropLayer)
            entry.backdropLayer = std::make_unique<RetainedLayer>(kBackdropPaintLimit);
        const float blur = entry.backdropBlur;
        canvas->drawRetained(
            *entry.backdropLayer, entry.backdropRevision,
            [this, canvas, index, blur] {
                if (auto* blurring = dynamic_cast<ThorvgCanvas*>(canvas)) {
                    blurring->saveBlurLayer(blur);
                } else {
                    canvas->saveLayer(nullptr, nullptr);
                }
                paintEntry(canvas, index - 1);
                canvas->restore();
            },
            true);
    } else if (index > 0) {
        paintEntry(canvas, index - 1);
    }
    if (entry.content)
        entry.content->paint(canvas);
}

// ---- lookup ----

float limitUpperFirst(float v, float lower, float upper) {
    if (v > upper)
        return upper;
    if (v < lower)
        return lower;
    return v;
}

Overlay* findAncestorOverlay(Widget* widget) {
    for (Widget* w = widget; w;) {
        if (auto* overlay = dynamic_cast<Overlay*>(w))
            return overlay;
        std::shared_ptr<Widget> p = w->parent();
        w = p.get();
    }
    return nullptr;
}

Overlay* findDescendantOverlay(Widget* widget) {
    if (!widget)
        return nullptr;
    if (auto* overlay = dynamic_cast<Overlay*>(widget))
        return overlay;
    if (auto* multi = dynamic_cast<MultiChildWidget*>(widget)) {
        for (const auto& c : multi->children) {
            if (Overlay* found = findDescendantOverlay(c.get()))
                return found;
        }
        return nullptr;
    }
    return findDescendantOverlay(widget->child().get());
}

Overlay* findOverlay(Widget* context) {
    if (!context)
        return nullptr;
    if (Overlay* found = findAncestorOverlay(context))
        return found;
    std::shared_ptr<Widget> top = context->shared_from_this();
    while (auto p = top->parent())
        top = p;
    if (Overlay* found = findDescendantOverlay(top.get()))
        return found;
    if (context->window() && context->window()->root)
        return findDescendantOverlay(context->window()->root.get());
    return nullptr;
}

}  // namespace lumo
