// What the image surface paints beneath its bars: the editor card with its title and zoom badge, the
// image with the shape under way, the dimmed surround of the selection with its border, handles and size
// label, the magnifier with the ruler and the colour readout, the bars' shadows and the brush ring.

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "app/util/debug_log.h"
#include "capture/surface/native_image_surface.h"
#include "lumo/core/canvas.h"
#include "lumo/core/window.h"
#include "lumo/platform/fonts.h"
#include "lumo/platform/image.h"

namespace quorv {

namespace {

constexpr int kRulerRgb = 0x9B73F7;
const lumo::Color kDim{2.0f / 255.0f, 6.0f / 255.0f, 22.0f / 255.0f, 0.44f};
constexpr float kLineHeight = 1.2f;

lumo::Paint Fill(lumo::Color color) {
    lumo::Paint paint;
    paint.color = color;
    return paint;
}

lumo::Paint Stroke(lumo::Color color, float strokeWidth) {
    lumo::Paint paint;
    paint.color = color;
    paint.style = lumo::Paint::kStroke;
    paint.strokeWidth = strokeWidth;
    return paint;
}

// Accent to accent end across the box.
lumo::Paint VioletGradient(const lumo::Rect& box) {
    lumo::Paint paint;
    paint.setLinearGradient(
        {box.left,
         box.top,
         box.right,
         box.bottom,
         {lumo::Color::fromRgb(kImageAccentRgb, 1.0f), lumo::Color::fromRgb(kImageAccentEndRgb, 1.0f)},
         {0.0f, 1.0f}});
    return paint;
}

lumo::Font MakeFont(const char* family, float size, int weight) {
    lumo::Font font(family, size);
    font.weight = weight;
    return font;
}

void Text(lumo::Canvas& canvas, const std::string& text, float x, float y, const lumo::Font& font, lumo::Color color,
          float maxWidth, float maxHeight, int alignment = 0) {
    canvas.drawParagraph(text, x, y, font, Fill(color), std::max(maxWidth, 1.0f), maxHeight, alignment, 1, 1,
                         kLineHeight);
}

}  // namespace

void DrawPanelShadow(lumo::Canvas& canvas, const lumo::Rect& rect, bool dark) {
    lumo::Shadow shadow;
    shadow.dy = dark ? 8.0f : 9.0f;
    shadow.blur = dark ? 18.0f : 22.0f;
    shadow.color = {0.0f, 0.0f, 0.0f, dark ? 0.30f : 0.12f};
    canvas.drawOuterShadow(rect, 12.0f, shadow);
}

void NativeImageSurface::onPaint(lumo::Canvas* canvas) {
    if (canvas == nullptr)
        return;
    const float inset = maximized_ ? 0.0f : 16.0f;
    if (editorMode_)
        PaintEditorCard(*canvas, inset);

    const float s = ImageScale();
    const lumo::Point origin = ImageOrigin();
    canvas->save();
    canvas->clipRect({0.0f, 0.0f, frame().width, frame().height});
    if (editorMode_) {
        // Maximised, the corners are square; the clip keeps a 1-unit rounding all the same: a clip of
        // rectangles alone sends the unscaled image down the renderer's direct path, which reads outside
        // an image smaller than the clip.
        const float radius = maximized_ ? 1.0f : 12.0f;
        const float viewportTop = inset + kEditorTitleStrip;
        canvas->clipRect({inset, viewportTop, frame().width - inset,
                          viewportTop + std::max(frame().height - 2.0f * inset - kEditorTitleStrip, 1.0f)});
        canvas->clipRoundRect({inset, inset, frame().width - inset, frame().height - inset}, radius, radius);
    }
    canvas->translate(origin.x, origin.y);
    canvas->scale(s, s);
    document_.Paint(*canvas);
    canvas->restore();

    if (editorMode_)
        PaintEditorChrome(*canvas, inset);
    else
        PaintSelectionOverlay(*canvas);
    PaintBarShadows(*canvas);
    PaintBrushRing(*canvas);
}

void NativeImageSurface::PaintEditorCard(lumo::Canvas& canvas, float inset) const {
    const lumo::Rect card{inset, inset, frame().width - inset, frame().height - inset};
    if (!maximized_)
        DrawPanelShadow(canvas, card, model_.dark);
    const float radius = maximized_ ? 0.0f : 12.0f;
    canvas.drawRoundRect(
        card, radius, radius,
        Fill(model_.dark ? lumo::Color::fromRgb(0x18181C, 1.0f) : lumo::Color::fromRgb(0xFAFAFA, 1.0f)));
}

void NativeImageSurface::PaintEditorChrome(lumo::Canvas& canvas, float inset) const {
    Text(canvas, model_.title, inset + 16.0f, inset + 12.0f, MakeFont("Segoe UI", 14.0f, 600), model_.textColor,
         frame().width - 2.0f * inset - 144.0f, 20.0f);
    const lumo::Rect badge{frame().width - inset - 62.0f, frame().height - inset - 32.0f, frame().width - inset - 10.0f,
                           frame().height - inset - 10.0f};
    lumo::Color badgeColor = model_.panelColor;
    badgeColor.a *= 0.9f;
    canvas.drawRoundRect(badge, 11.0f, 11.0f, Fill(badgeColor));
    const float radius = maximized_ ? 0.0f : 12.0f;
    canvas.drawRoundRect({inset, inset, frame().width - inset, frame().height - inset}, radius, radius,
                         Stroke(model_.borderColor, 1.0f));
    Text(canvas, ZoomBadgeText(zoom_), badge.left, badge.top + (22.0f - 13.2f) / 2.0f, MakeFont("Segoe UI", 11.0f, 400),
         model_.textColor, 52.0f, 13.2f, 1);
}

void NativeImageSurface::PaintSelectionOverlay(lumo::Canvas& canvas) {
    const bool selectionShown = hasSelection_ || selecting_;
    const lumo::Rect shown = ImageRectToWidget(selectionShown ? selection_ : hoverRect_);
    const float l = shown.left, t = shown.top, r = shown.right, b = shown.bottom;
    const lumo::Paint dim = Fill(kDim);
    canvas.drawRect({0.0f, 0.0f, frame().width, t}, dim);
    canvas.drawRect({0.0f, b, frame().width, frame().height}, dim);
    canvas.drawRect({0.0f, t, l, b}, dim);
    canvas.drawRect({r, t, frame().width, b}, dim);
    canvas.drawRect({l + 1.0f, t + 1.0f, r - 1.0f, b - 1.0f},
                    Stroke(lumo::Color::fromRgb(kImageAccentRgb, 1.0f), 2.0f));

    if (hasSelection_) {
        const float mx = (l + r) / 2.0f;
        const float my = (t + b) / 2.0f;
        const lumo::Point handles[] = {{l, t}, {mx, t}, {r, t}, {r, my}, {r, b}, {mx, b}, {l, b}, {l, my}};
        const lumo::Paint outline = Stroke({1.0f, 1.0f, 1.0f, 0.9f}, 1.0f);
        for (const lumo::Point& h : handles) {
            canvas.drawCircle(h.x, h.y, 5.0f, VioletGradient({h.x - 5.0f, h.y - 5.0f, h.x + 5.0f, h.y + 5.0f}));
            canvas.drawCircle(h.x, h.y, 5.0f, outline);
        }
    }

    const std::string size = SizeBadgeText();
    const lumo::Font sizeFont = MakeFont("Segoe UI", 12.0f, 400);
    const float textWidth = sizeFont.measureText(size).width;
    const float x = t < 30.0f ? l + 4.0f : l;
    const float y = t < 30.0f ? t + 4.0f : t - 26.0f;
    const lumo::Rect box{x, y, x + textWidth + 16.0f, y + 22.0f};
    canvas.drawRoundRect(box, 11.0f, 11.0f, VioletGradient(box));
    Text(canvas, size, x + 8.0f, y + 3.0f, sizeFont, {1.0f, 1.0f, 1.0f, 1.0f}, textWidth, 18.0f);

    if (!hasSelection_ && !selecting_)
        PaintMagnifier(canvas);
}

void NativeImageSurface::PaintMagnifier(lumo::Canvas& canvas) {
    const int px = std::clamp(static_cast<int>(pointerImage_.x), 0, std::max(document_.Width() - 1, 0));
    const int py = std::clamp(static_cast<int>(pointerImage_.y), 0, std::max(document_.Height() - 1, 0));
    const std::uint32_t pixel =
        document_.Pixels().empty()
            ? 0u
            : document_.Pixels()[static_cast<std::size_t>(py) * document_.Width() + static_cast<std::size_t>(px)];
    const float s = ImageScale();
    const lumo::Point o = ImageOrigin();
    const float e = o.x + static_cast<float>(px) * s;
    const float f = o.y + static_cast<float>(py) * s;
    const lumo::Point panel = MagnifierPanelOrigin(e, f, frame().width, frame().height);

    try {
        magnifier_.Update({document_.Pixels(), document_.Width(), document_.Height()}, px, py);
        previewFailed_ = false;
    } catch (const std::exception& error) {
        // This frame goes without the magnifier; the next paint tries again.
        if (!previewFailed_ || failedX_ != px || failedY_ != py)
            LogFormat("[ImageSurface] magnifier skipped: {}", error.what());
        previewFailed_ = true;
        failedX_ = px;
        failedY_ = py;
        return;
    }

    // Ruler through the pointer cell.
    const RulerRun& run = magnifier_.Ruler();
    const float rl = o.x + static_cast<float>(run.left) * s;
    const float rr = o.x + static_cast<float>(run.right) * s;
    const float rt = o.y + static_cast<float>(run.top) * s;
    const float rb = o.y + static_cast<float>(run.bottom) * s;
    const lumo::Color rulerColor = lumo::Color::fromRgb(kRulerRgb, 1.0f);
    lumo::Paint dashed = Stroke(rulerColor, 1.0f);
    dashed.dashes = {4.0f, 3.0f};
    canvas.drawLine(rl, f, rr, f, dashed);
    canvas.drawLine(e, rt, e, rb, dashed);
    const lumo::Paint tick = Stroke(rulerColor, 1.0f);
    canvas.drawLine(rl, f - 4.5f, rl, f + 4.5f, tick);
    canvas.drawLine(rr, f - 4.5f, rr, f + 4.5f, tick);
    canvas.drawLine(e - 4.5f, rt, e + 4.5f, rt, tick);
    canvas.drawLine(e - 4.5f, rb, e + 4.5f, rb, tick);

    const std::string rulerText =
        SizeText(static_cast<float>(run.right - run.left), static_cast<float>(run.bottom - run.top)) + " px";
    const lumo::Font rulerFont = MakeFont("Segoe UI", 11.0f, 600);
    const float rulerTextWidth = rulerFont.measureText(rulerText).width;
    const float boxWidth = rulerTextWidth + 14.0f;
    const lumo::Point label = RulerLabelOrigin(e, f, boxWidth, panel, frame().width, frame().height);
    canvas.drawRoundRect({label.x, label.y, label.x + boxWidth, label.y + 20.0f}, 10.0f, 10.0f,
                         Fill(model_.panelColor));
    Text(canvas, rulerText, label.x + 7.0f, label.y + 2.0f, rulerFont, model_.textColor, rulerTextWidth, 16.0f);

    // The panel with the preview and its crosshair.
    const float x = panel.x;
    const float y = panel.y;
    const lumo::Rect box{x, y, x + kMagnifierPanelWidth, y + kMagnifierPanelHeight};
    DrawPanelShadow(canvas, box, model_.dark);
    canvas.drawRoundRect(box, 12.0f, 12.0f, Fill(model_.panelColor));
    canvas.save();
    canvas.clipRoundRect(box, 12.0f, 12.0f);
    canvas.clipRect({x, y, x + 156.0f, y + 156.0f});
    canvas.drawImage(*magnifier_.Preview(), x, y, 156.0f, 156.0f, nullptr, 1.0f);
    const lumo::Paint cross = Stroke(lumo::Color::fromRgb(kImageAccentRgb, 0.82f), 1.0f);
    canvas.drawLine(x + 78.0f, y, x + 78.0f, y + 156.0f, cross);
    canvas.drawLine(x, y + 78.0f, x + 156.0f, y + 78.0f, cross);
    canvas.drawRect({x + 73.5f, y + 73.5f, x + 82.5f, y + 82.5f}, cross);
    canvas.restore();

    const lumo::Paint border =
        Stroke(model_.dark ? lumo::Color{1.0f, 1.0f, 1.0f, 0.22f} : lumo::Color::fromRgb(0x18181B, 0.18f), 1.0f);
    canvas.drawRoundRect({x + 0.5f, y + 0.5f, x + 155.5f, y + 193.5f}, 12.0f, 12.0f, border);
    canvas.drawLine(x + 1.0f, y + 156.0f, x + 155.0f, y + 156.0f, border);

    const lumo::Rect swatch{x + 6.0f, y + 166.0f, x + 24.0f, y + 184.0f};
    canvas.drawRoundRect(swatch, 4.0f, 4.0f, Fill(lumo::Color::fromRgb(static_cast<int>(pixel & 0xFFFFFFu), 1.0f)));
    canvas.drawRoundRect(
        swatch, 4.0f, 4.0f,
        Stroke(model_.dark ? lumo::Color{1.0f, 1.0f, 1.0f, 0.3f} : lumo::Color{0.0f, 0.0f, 0.0f, 0.25f}, 1.0f));

    Text(canvas, MagnifierColorText(pixel, colorFormatRgb_), x + 32.0f, y + 162.0f, MakeFont("Consolas", 11.0f, 700),
         model_.textColor, 118.0f, 15.0f);
    Text(canvas, std::to_string(px) + ", " + std::to_string(py), x + 32.0f, y + 178.0f, MakeFont("Consolas", 9.5f, 400),
         model_.textColor, 118.0f, 13.0f);
}

void NativeImageSurface::PaintBarShadows(lumo::Canvas& canvas) const {
    if (!hasSelection_ || selecting_)
        return;
    const auto shadowOf = [&](const std::shared_ptr<lumo::Widget>& bar) {
        if (!bar || !bar->isVisible())
            return;
        const lumo::Point at = globalToLocal(bar->localToGlobal({0.0f, 0.0f}));
        DrawPanelShadow(canvas, {at.x, at.y, at.x + bar->frame().width, at.y + bar->frame().height}, model_.dark);
    };
    shadowOf(mainToolbar_);
    if (tool_ != ImageTool::None)
        shadowOf(optionsBar_);
}

void NativeImageSurface::PaintBrushRing(lumo::Canvas& canvas) const {
    if (!brushCursor_)
        return;
    const float diameter = BrushRingDiameter(tool_, strokeWidth_, ImageScale());
    const float radius = diameter / 2.0f;
    const float cx = pointerWidget_.x;
    const float cy = pointerWidget_.y;
    if (!IsMosaicTool(tool_))
        canvas.drawCircle(cx, cy, radius, Fill({0.0f, 0.0f, 0.0f, 0.16f}));
    canvas.drawCircle(cx, cy, radius, Stroke({0.0f, 0.0f, 0.0f, 0.72f}, 2.0f));
    canvas.drawCircle(cx, cy, radius - 1.0f, Stroke({1.0f, 1.0f, 1.0f, 0.9f}, 1.0f));
}

}  // namespace quorv
