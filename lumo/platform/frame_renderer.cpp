#include "lumo/platform/frame_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "lumo/core/animation.h"
#include "lumo/core/canvas.h"
#include "lumo/core/logging.h"
#include "lumo/core/window.h"
#include "lumo/platform/surface.h"

namespace lumo {

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

Rect snapOutwardToPixels(const Rect& r, float scale) {
    const float s = std::max(scale, 0.01f);
    return {std::floor(r.left * s) / s, std::floor(r.top * s) / s, std::ceil(r.right * s) / s,
            std::ceil(r.bottom * s) / s};
}

Rect partialFrameDamage(const Rect& region, const FrameDamageState& state, const FrameParams& params,
                        const PaintStateMap& currentLayers) {
    const Rect whole{0, 0, params.logicalWidth, params.logicalHeight};
    FrameParams previous = state.previousParams;
    FrameParams now = params;
    previous.valid = now.valid = true;
    if (!state.previousParams.valid || !(previous == now))
        return whole;
    Rect damage = region.isEmpty() ? Rect{} : region;
    const Rect layers = damageBetween(state.previousLayers, currentLayers, whole);
    if (!layers.isEmpty())
        damage = damage.isEmpty() ? layers : damage.united(layers);
    if (damage.isEmpty())
        return {};
    return snapOutwardToPixels(damage, params.scale).intersected(whole);
}

FrameOutcome renderWindowFrame(Window& window, Surface* surface, FrameDamageState& state, bool forceFull,
                               const std::string& tag) {
    std::lock_guard<std::recursive_mutex> lock(window.frameMutex);
    AnimationOwnerScope animationOwner(&window, *window.options.animations, window.options.clock);
    spdlog::logger* log = getLogger("render");
    const bool debug = log->should_log(spdlog::level::debug);
    if (debug)
        log->debug("[Render] Window::onRender enter size={}x{}", window.clientWidth, window.clientHeight);
    if (!surface || !window.root) {
        log->warn("[Render] Window::onRender skip: surface={} root={} ", static_cast<const void*>(surface),
                  static_cast<const void*>(window.root.get()));
        if (debug)
            log->debug("[Render] onRender skip: no surface or root");
        return {};
    }
    if (window.pendingFrame == 0) {
        if (debug)
            log->debug("[Render] onRender skip: clean state");
        return {};
    }

    FrameOutcome outcome;
    outcome.attempted = true;
    Canvas* canvas = nullptr;
    const uint64_t requestsAtStart = window.repaintRequests;
    bool failed = false;
    try {
        if (window.pendingFrame == 2) {
            window.pendingFrame = 1;
            window.rebuild();
        }
        const float s = std::max(0.01f, window.scaleFactor());
        const int pixelWidth = window.clientWidth;
        const int pixelHeight = window.clientHeight;
        const float w = static_cast<float>(pixelWidth) / s;
        const float h = static_cast<float>(pixelHeight) / s;
        const Rect whole{0, 0, w, h};
        Rect region = window.dirtyRect.isEmpty() && !window.widgetDirty ? whole : window.dirtyRect.intersected(whole);
        const bool partialAllowed = !forceFull && (window.widgetDirty || !region.isEmpty());
        if (forceFull)
            region = whole;
        if (debug) {
            log->debug("[Render] onRender begin size={}x{} scale={:.2f} mode={} dirty=({},{}-{},{})", pixelWidth,
                       pixelHeight, s, forceFull ? "force-full" : "normal", region.left, region.top, region.right,
                       region.bottom);
            log->debug("[Render] framePipeline render begin version={}", requestsAtStart);
        }
        const bool timing = static_cast<bool>(window.onFrameStatistics) || debug;
        const Clock::time_point t0 = timing ? Clock::now() : Clock::time_point{};
        Clock::time_point t1 = t0, t2 = t0, t3 = t0;
        RenderObject* tree = window.pipelineOwner.renderObjectRoot.get();
        if (pixelWidth <= 0 || pixelHeight <= 0 || !tree) {
            failed = true;  // nothing to draw into or with; the damage records stay as they are
            outcome.ok = false;
        } else if (!surface->beginFrame() || !(canvas = surface->canvas())) {
            failed = true;
            state.invalidate();
        } else {
            if (timing)
                t1 = Clock::now();
            window.pipelineOwner.beginFrame(w, h);
            tree = window.pipelineOwner.renderObjectRoot.get();
            const Color background = window.options.background;
            const FrameParams params{static_cast<uint64_t>(reinterpret_cast<uintptr_t>(surface)),
                                     pixelWidth,
                                     pixelHeight,
                                     w,
                                     h,
                                     s,
                                     background,
                                     true};
            const bool keepsPixels = surface->supportsPartialRedraw();
            // Over a translucent background a repaint must not blend with the pixels it replaces: only a
            // surface that starts the region transparent can repaint a part.
            const bool opaque = background.a >= 1.0f;
            PaintStateMap layers;
            if (keepsPixels && tree)
                layers = tree->collectPaintState();
            else if (tree)
                tree->computeBounds();
            outcome.partial =
                keepsPixels && partialAllowed && (opaque || surface->capabilities().clearsRedrawRegion);
            outcome.damage = outcome.partial ? partialFrameDamage(region, state, params, layers) : whole;
            if (timing)
                t2 = Clock::now();
            bool shown = true;
            if (!(outcome.partial && outcome.damage.isEmpty())) {
                if (outcome.partial) {
                    surface->setRedrawRegion({outcome.damage.left * s, outcome.damage.top * s, outcome.damage.right * s,
                                              outcome.damage.bottom * s});
                }
                canvas->beginFrame(pixelWidth, pixelHeight, s);
                surface->setPartialRedraw(outcome.partial);
                canvas->save();
                if (outcome.partial) {
                    canvas->clipRect(outcome.damage);
                    Paint fill;
                    fill.color = background;
                    fill.antiAlias = false;
                    canvas->drawRect(outcome.damage, fill);
                    if (tree)
                        tree->paint({canvas, outcome.damage, true});
                } else {
                    canvas->clear(background);
                    if (tree)
                        tree->paint({canvas, whole, false});
                }
                canvas->restore();
                if (timing)
                    t3 = Clock::now();
                shown = surface->present();
            } else {
                t3 = t2;
            }
            if (!shown) {
                failed = true;
                state.invalidate();
            } else {
                outcome.ok = true;
                if (keepsPixels) {
                    state.previousLayers = std::move(layers);
                    state.previousParams = params;
                }
                if (timing) {
                    const Clock::time_point t4 = Clock::now();
                    const FrameTiming ft{millisecondsBetween(t0, t1), millisecondsBetween(t1, t2),
                                         millisecondsBetween(t2, t3), millisecondsBetween(t3, t4),
                                         millisecondsBetween(t0, t4), outcome.damage, outcome.partial};
                    if (debug) {
                        log->debug(
                            "[FrameTiming] size={}x{} target={:.3f}ms layout={:.3f}ms paint={:.3f}ms "
                            "submit={:.3f}ms total={:.3f}ms",
                            pixelWidth, pixelHeight, ft.target, ft.layout, ft.paint, ft.submit, ft.total);
                    }
                    if (window.onFrameStatistics)
                        window.onFrameStatistics(ft);
                }
            }
        }
        if (debug)
            log->debug("[Render] framePipeline render end ok={}", outcome.ok);
        if (outcome.ok) {
            window.syncPresentation(pixelWidth, pixelHeight);
        }
    } catch (const std::exception& e) {
        getLogger("window")->error("[{}] frame skipped: {}", tag, e.what());
        outcome.ok = false;
        failed = false;  // skipped, not retried: the same content would fail again
        state.invalidate();
        if (canvas)
            canvas->restoreToCount(0);
    } catch (...) {
        getLogger("window")->error("[{}] frame skipped: unknown exception", tag);
        outcome.ok = false;
        failed = false;
        state.invalidate();
        if (canvas)
            canvas->restoreToCount(0);
    }
    if (failed) {
        window.pendingFrame = std::max<uint8_t>(window.pendingFrame, 1);
        if (debug)
            log->debug("[Render] onRender failed, keep repaint flag");
        return outcome;
    }
    if (window.repaintRequests == requestsAtStart) {
        window.dirtyRect = {};
        window.widgetDirty = false;
        window.pendingFrame = 0;
    } else {
        window.pendingFrame = std::max<uint8_t>(window.pendingFrame, 1);
    }
    if (debug && outcome.ok)
        log->debug("[Render] onRender success");
    return outcome;
}

}  // namespace lumo
