#include "lumo/core/render_object.h"

#include <cmath>
#include <string>
#include <typeinfo>

#include "lumo/core/canvas.h"
#include "lumo/core/multi_child_widget.h"

namespace lumo {

namespace {

constexpr float kTransformEpsilon = 1e-4f;

bool untransformed(const Widget& w) {
    const Transform2D& t = w.transform();
    return std::fabs(t.rotation) <= kTransformEpsilon && std::fabs(t.scaleX - 1.0f) <= kTransformEpsilon &&
           std::fabs(t.scaleY - 1.0f) <= kTransformEpsilon;
}

bool painted(const Widget* w) {
    return w && w->isVisible() && w->boxStyle().opacity > 0.0f;
}

std::vector<Widget*> childEntries(Widget& w) {
    std::vector<Widget*> out;
    if (auto* multi = dynamic_cast<MultiChildWidget*>(&w)) {
        for (const auto& c : multi->children)
            out.push_back(c.get());
    } else if (w.child()) {
        out.push_back(w.child().get());
    }
    return out;
}

std::string matchKey(const Widget* w) {
    if (!w)
        return {};
    if (!w->key().text.empty())
        return w->key().text;
    if (w->key().hash != 0)
        return std::to_string(w->key().hash);
    return {};
}

}  // namespace

bool isFiniteRect(const Rect& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

RenderObject::RenderObject(Widget* w) : widget(w) {
    if (w)
        widgetRef = w->weak_from_this().lock();
}

void RenderObject::update(Widget* w) {
    if (!w) {
        widget = nullptr;
        widgetRef.reset();
        children.clear();
        builtRevision = 0;
        return;
    }
    if (w == widget && w->semanticsRevision() == builtRevision)
        return;
    widget = w;
    widgetRef = w->weak_from_this().lock();

    const std::vector<Widget*> kids = childEntries(*w);
    std::unordered_map<std::string, std::unique_ptr<RenderObject>> byKey;
    std::vector<std::unique_ptr<RenderObject>> positional;
    std::vector<std::unique_ptr<RenderObject>> duplicates;
    for (auto& node : children) {
        const std::string k = matchKey(node->widget);
        if (!k.empty()) {
            if (byKey.count(k)) {
                duplicates.push_back(std::move(node));
            } else {
                byKey.emplace(k, std::move(node));
            }
        } else {
            positional.push_back(std::move(node));
        }
    }
    duplicates.clear();
    children.clear();

    size_t cursor = 0;
    for (Widget* c : kids) {
        if (!c)
            continue;
        std::unique_ptr<RenderObject> node;
        const std::string k = matchKey(c);
        if (!k.empty()) {
            if (auto it = byKey.find(k); it != byKey.end()) {
                node = std::move(it->second);
                byKey.erase(it);
            }
        } else if (cursor < positional.size() && positional[cursor] && positional[cursor]->widget &&
                   typeid(*positional[cursor]->widget) == typeid(*c)) {
            node = std::move(positional[cursor]);
            ++cursor;
        }
        if (!node)
            node = std::make_unique<RenderObject>(c);
        node->update(c);
        children.push_back(std::move(node));
    }
    positional.clear();
    byKey.clear();
    builtRevision = w->semanticsRevision();
}

void RenderObject::computeBounds() {
    for (auto& c : children)
        c->computeBounds();
    bounds = {0, 0, 0, 0};
    hasBounds = true;
    if (!painted(widget))
        return;
    const std::optional<Rect> own = widget->paintBounds();
    if (!own || !isFiniteRect(*own)) {
        hasBounds = false;
        return;
    }
    bounds = *own;
    const float w = widget->frame().width;
    const float h = widget->frame().height;
    for (const auto& c : children) {
        if (!c->widget)
            continue;
        bool childHas = c->hasBounds;
        Rect r;
        if (childHas) {
            if (c->bounds.isEmpty())
                continue;
            r = transformRect(c->widget->localTransform(), c->bounds);
            if (!isFiniteRect(r))
                childHas = false;
        }
        if (widget->boxStyle().clipsContent) {
            if (childHas) {
                r.left = std::max(r.left, 0.0f);
                r.top = std::max(r.top, 0.0f);
                r.right = std::min(r.right, w);
                r.bottom = std::min(r.bottom, h);
            } else {
                r = {0, 0, w, h};
            }
        } else if (!childHas) {
            hasBounds = false;
            return;
        }
        if (r.isEmpty())
            continue;
        bounds = bounds.isEmpty() ? r : bounds.united(r);
    }
}

PaintStateMap RenderObject::collectPaintState() {
    computeBounds();
    PaintStateMap out;
    collect(Matrix{}, false, out);
    return out;
}

void RenderObject::collect(const Matrix& parentMatrix, bool insideLayer, PaintStateMap& out) const {
    if (!painted(widget))
        return;
    const Matrix m = parentMatrix * widget->localTransform();
    PaintState state;
    state.paintVersion = widget->paintVersion();
    if (insideLayer) {
        state.hasBounds = false;
    } else if (hasBounds && !bounds.isEmpty()) {
        state.bounds = transformRect(m, bounds);
        state.hasBounds = isFiniteRect(state.bounds);
    } else {
        state.bounds = bounds;
        state.hasBounds = hasBounds;
    }
    out.emplace(widget->id(), state);
    const bool childLayer = insideLayer || !widget->paintsInParentLayer();
    for (const auto& c : children)
        c->collect(m, childLayer, out);
}

void RenderObject::paint(const PaintContext& ctx) {
    if (!widget || !ctx.canvas)
        return;
    Widget& w = *widget;
    Canvas* canvas = ctx.canvas;
    const bool plain = untransformed(w);
    if (ctx.cullEnabled && ctx.translationOnly && plain && hasBounds) {
        const float x0 = w.transform().translationX + w.frame().left + ctx.cullOffsetX;
        const float y0 = w.transform().translationY + w.frame().top + ctx.cullOffsetY;
        const Rect r = bounds.translated(x0, y0);
        const Rect& c = ctx.cullRect;
        if (r.isEmpty() || !(r.left < c.right && r.right > c.left && r.top < c.bottom && r.bottom > c.top))
            return;
    }
    if (w.hasOwnLayer()) {
        w.paint(canvas);
        return;
    }
    if (!painted(&w))
        return;
    const float dx = w.transform().translationX + w.frame().left;
    const float dy = w.transform().translationY + w.frame().top;
    canvas->save();
    if (!plain) {
        canvas->concat(w.localTransform());
    } else if (std::fabs(dx) > kTransformEpsilon || std::fabs(dy) > kTransformEpsilon) {
        canvas->translate(dx, dy);
    }
    const bool layered = w.boxStyle().opacity < 0.99f;
    if (layered)
        canvas->saveLayerAlpha(nullptr, w.boxStyle().opacity);
    w.paintDecoration(canvas);
    canvas->save();
    if (w.boxStyle().clipsContent) {
        w.clipToShape(canvas);
        canvas->saveClipLayer();
    }
    if (!dynamic_cast<MultiChildWidget*>(&w))
        w.onPaint(canvas);
    PaintContext childCtx = ctx;
    if (ctx.translationOnly && plain) {
        childCtx.cullOffsetX = ctx.cullOffsetX + dx;
        childCtx.cullOffsetY = ctx.cullOffsetY + dy;
        childCtx.translationOnly = true;
    } else {
        childCtx.cullOffsetX = 0;
        childCtx.cullOffsetY = 0;
        childCtx.translationOnly = false;
    }
    for (auto& c : children)
        c->paint(childCtx);
    if (w.boxStyle().clipsContent)
        canvas->restore();
    canvas->restore();
    w.paintFocusRing(canvas);
    if (layered)
        canvas->restore();
    canvas->restore();
}

Widget* RenderObject::hitTest(float x, float y) const {
    if (!widget)
        return nullptr;
    Widget& w = *widget;
    if (w.hasOwnLayer())
        return w.hitTest(x, y);
    if (!w.isVisible() || !w.isEnabled())
        return nullptr;
    const Point local = transformPoint(invertMatrix(w.localTransform()), x, y);
    if (!(local.x >= 0.0f && local.x < w.frame().width && local.y >= 0.0f && local.y < w.frame().height))
        return nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Widget* hit = (*it)->hitTest(local.x, local.y))
            return hit;
    }
    return w.isHitTarget() ? &w : nullptr;
}

void uniteDamage(Rect& damage, const Rect& fallback, const std::optional<Rect>& rect) {
    if (!rect) {
        damage = fallback;
        return;
    }
    if (rect->isEmpty())
        return;
    damage = damage.isEmpty() ? *rect : damage.united(*rect);
}

Rect damageBetween(const PaintStateMap& previous, const PaintStateMap& current, const Rect& fallback) {
    Rect damage{0, 0, 0, 0};
    bool whole = false;
    auto add = [&](const PaintState& s) {
        if (!s.hasBounds) {
            whole = true;
            return;
        }
        uniteDamage(damage, fallback, s.bounds);
    };
    for (const auto& [id, now] : current) {
        auto it = previous.find(id);
        if (it == previous.end()) {
            add(now);
        } else if (!(it->second == now)) {
            add(it->second);
            add(now);
        }
    }
    for (const auto& [id, before] : previous) {
        if (!current.count(id))
            add(before);
    }
    return whole ? fallback : damage;
}

}  // namespace lumo
