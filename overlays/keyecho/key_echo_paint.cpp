#include "overlays/keyecho/key_echo_paint.h"

#include <algorithm>
#include <cmath>

#include "lumo/core/easing.h"
#include "lumo/core/paint.h"
#include "lumo/core/path.h"
#include "overlays/keyecho/key_cap_sprites.h"

namespace quorv {
namespace {

constexpr const char* kCapFamily = "Segoe UI Variable Display";
constexpr const char* kJoin = " + ";
constexpr float kCapRadius = 12.0f;
constexpr float kCapGap = 8.0f;
constexpr float kGroupGap = 10.0f;

// a - b in milliseconds, signed (tick counts are too large for a float).
float Span(std::uint64_t a, std::uint64_t b) {
    return static_cast<float>(static_cast<std::int64_t>(a - b));
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float Ease(float x) {
    static const lumo::Easing easing = lumo::Easing::cubicBezier(0.22f, 1.0f, 0.36f, 1.0f);
    return easing.transform(Clamp01(x));
}

lumo::Color WithAlpha(lumo::Color c, float alpha) {
    c.a = alpha;
    return c;
}

lumo::Paint Fill(const lumo::Color& color) {
    lumo::Paint paint;
    paint.color = color;
    return paint;
}

lumo::Paint Stroke(const lumo::Color& color, float width) {
    lumo::Paint paint;
    paint.style = lumo::Paint::kStroke;
    paint.strokeWidth = width;
    paint.color = color;
    return paint;
}

bool IsModifierPart(const std::string& part) {
    return part == "Ctrl" || part == "Alt" || part == "Shift" || part == "Win";
}

std::string ShownLabel(const std::string& label) {
    return label == "Escape" ? "Esc" : label;
}

float PartsWidth(const std::vector<KeyCapPart>& parts, float plusWidth) {
    float sum = 0.0f;
    for (const KeyCapPart& part : parts) {
        sum += part.width;
    }
    return parts.empty() ? 0.0f : static_cast<float>(parts.size() - 1) * (plusWidth + 16.0f) + sum;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool StartsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

void DrawParagraph(lumo::Canvas& canvas, const std::string& text, float x, float y, const lumo::Font& font,
                   const lumo::Color& color, float maxWidth, float fontSize) {
    canvas.drawParagraph(text, x, y, font, Fill(color), maxWidth, fontSize * 1.4f, 0, 0, 0, 1.2f);
}

// The four panes of the Win logo in a 24 × 24 box.
const lumo::Path& WinLogoPath() {
    static const lumo::Path path = [] {
        static constexpr float panes[4][8] = {
            {0, 3.449f, 9.75f, 2.1f, 9.75f, 11.7f, 0, 11.7f},
            {0, 12.3f, 9.75f, 12.3f, 9.75f, 21.9f, 0, 20.551f},
            {10.5f, 1.95f, 24, 0, 24, 11.7f, 10.5f, 11.7f},
            {10.5f, 12.3f, 24, 12.3f, 24, 24, 10.5f, 22.05f},
        };
        lumo::Path p;
        for (const auto& pane : panes) {
            p.moveTo(pane[0], pane[1]);
            for (int i = 2; i < 8; i += 2) {
                p.lineTo(pane[i], pane[i + 1]);
            }
            p.close();
        }
        return p;
    }();
    return path;
}

// A ring as the band between two circles filled even-odd: the pixels of a stroked circle of that width, without
// the renderer outlining the stroke every frame.
void DrawRing(lumo::Canvas& canvas, float cx, float cy, float radius, float width, const lumo::Color& color) {
    lumo::Path band;
    band.addCircle(cx, cy, radius + width / 2.0f);
    band.addCircle(cx, cy, std::max(radius - width / 2.0f, 0.0f));
    lumo::Paint paint = Fill(color);
    paint.fillRule = static_cast<int>(lumo::FillRule::EvenOdd);
    canvas.drawPath(band, paint);
}

void PaintPointer(lumo::Canvas& canvas, const KeyEchoTimedEvent& entry, const KeyEchoStyle& style, float width,
                  float height, std::uint64_t now) {
    const float cx = width * entry.event.x;
    const float cy = height * entry.event.y;
    const float elapsed = std::max(Span(now, entry.start), 0.0f);
    if (entry.event.kind == KeyEchoEvent::kMove) {
        const float life = Span(entry.end, entry.start);
        const float p = Clamp01(life > 0 ? elapsed / life : 1.0f);
        const int rgb = (entry.start & 64) != 0 ? 0x34d399 : 0xa78bfa;
        canvas.drawCircle(cx + 3.0f * p, cy, 4.0f * (1.0f - p), Fill(lumo::Color::fromRgb(rgb, 0.56f * (1.0f - p))));
        return;
    }
    const lumo::Color& base = entry.event.text == "right"    ? style.rightClickColor
                              : entry.event.text == "middle" ? style.middleClickColor
                                                             : style.leftClickColor;
    const float p = Clamp01(elapsed / 820.0f);
    const float k = style.animate ? 0.88f - 0.43f * Ease(p) : 0.6f;
    const float a = p < 0.42f ? 0.95f - 0.1f * Ease(p / 0.42f) : 0.85f * (1.0f - Ease((p - 0.42f) / 0.58f));
    canvas.drawCircle(cx, cy, 8.0f * k, Fill(WithAlpha(base, a)));
    for (int j = 0; j < 2; ++j) {
        if (90.0f * j > elapsed) {
            continue;
        }
        const float q = Clamp01((elapsed - 90.0f * j) / 820.0f);
        const float m = style.animate ? 0.24f + 0.76f * Ease(q) : 1.0f;
        const float ringAlpha =
            a * (q < 0.54f ? 0.78f - 0.36f * Ease(q / 0.54f) : 0.42f * (1.0f - Ease((q - 0.54f) / 0.46f)));
        const float radius = (j == 0 ? 41.0f : 64.0f) * m * k;
        const float stroke = (j == 0 ? 3.0f : 2.0f) * m * k;
        DrawRing(canvas, cx, cy, radius, stroke, WithAlpha(base, ringAlpha));
    }
}

}  // namespace

KeyCapFonts::KeyCapFonts(float fontSize)
    : size(fontSize),
      cap(kCapFamily, fontSize),
      modifier(kCapFamily, fontSize * 0.82f),
      capHeight(fontSize * 1.4f + 16) {
    cap.weight = 600;
    modifier.weight = 700;
    plusWidth = cap.measureText("+").width;
}

std::vector<KeyCapPart> SplitKeyLabel(const std::string& text, const lumo::Font& capFont,
                                      const lumo::Font& modifierFont) {
    std::vector<KeyCapPart> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(kJoin, from);
        std::string piece = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        KeyCapPart part;
        part.text = ShownLabel(piece);
        part.modifier = IsModifierPart(part.text);
        if (part.text == "Win") {
            part.width = modifierFont.size() * 1.08f + 18.0f;
        } else if (part.modifier) {
            part.width = modifierFont.measureText(part.text).width + 18.0f;
        } else {
            part.width = capFont.measureText(part.text).width;
        }
        parts.push_back(std::move(part));
        if (at == std::string::npos) {
            break;
        }
        from = at + 3;
    }
    return parts;
}

void DrawKeyCap(lumo::Canvas& canvas, const KeyEchoStyle& style, const KeyCapFonts& fonts, const std::string& text,
                const lumo::Rect& r, float o, bool badge) {
    lumo::Shadow shadow;
    shadow.dy = 10.0f;
    shadow.blur = badge ? 28.0f : 24.0f;
    shadow.color = {0.0f, 0.0f, 0.0f, (badge ? 0.24f : 0.18f) * o};
    canvas.drawOuterShadow(r, kCapRadius, shadow);
    canvas.drawRoundRect(r, kCapRadius, kCapRadius,
                         Fill(WithAlpha(style.backgroundColor, style.backgroundColor.a * o)));
    canvas.drawRoundRect(r, kCapRadius, kCapRadius, Stroke({1.0f, 1.0f, 1.0f, (badge ? 0.16f : 0.14f) * o}, 1.0f));
    const std::vector<KeyCapPart> parts = SplitKeyLabel(text, fonts.cap, fonts.modifier);
    if (parts.empty()) {
        return;
    }
    const float S = fonts.size;
    const float P = fonts.plusWidth;
    float pen = (r.left + r.right) / 2.0f - PartsWidth(parts, P) / 2.0f;
    const float centerY = (r.top + r.bottom) / 2.0f;
    const lumo::Color& ink = style.fontColor;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const KeyCapPart& part = parts[i];
        if (i > 0) {
            DrawParagraph(canvas, "+", pen + 8.0f, r.top + 8.0f, fonts.cap, WithAlpha(ink, 0.44f * o), P + 1.0f, S);
            pen += P + 16.0f;
        }
        if (part.modifier) {
            const float h = S * 0.82f * 1.4f + 4.0f;
            const float subTop = centerY - h / 2.0f;
            const lumo::Rect sub{pen, subTop, pen + part.width, subTop + h};
            canvas.drawRoundRect(sub, 6.0f, 6.0f, Fill(WithAlpha(ink, 0.12f * o)));
            canvas.drawRoundRect(sub, 6.0f, 6.0f, Stroke(WithAlpha(ink, 0.18f * o), 1.0f));
            if (part.text == "Win") {
                const float L = S * 0.82f * 1.08f;
                canvas.save();
                canvas.translate(pen + 9.0f, centerY - L / 2.0f);
                canvas.scale(L / 24.0f, L / 24.0f);
                canvas.drawPath(WinLogoPath(), Fill(WithAlpha(ink, o)));
                canvas.restore();
            } else {
                DrawParagraph(canvas, part.text, pen + 9.0f, subTop + 2.0f, fonts.modifier, WithAlpha(ink, o),
                              part.width, S);
            }
        } else {
            DrawParagraph(canvas, part.text, pen, r.top + 8.0f, fonts.cap, WithAlpha(ink, o), part.width, S);
        }
        pen += part.width;
    }
}

KeyEchoBlockLayout LayoutKeyEchoGroups(const KeyEchoEntries& entries, const KeyEchoStyle& style,
                                       const KeyCapFonts& fonts, float width, float height) {
    KeyEchoBlockLayout block;
    const float F = fonts.capHeight;
    const float M = std::max(width * 0.92f, 1.0f);
    for (const KeyEchoGroup& group : entries.groups) {
        KeyEchoGroupLayout layout;
        float x = 0.0f;
        float y = 0.0f;
        for (const std::string& label : group.labels) {
            const std::string shown = ShownLabel(label);
            const float natural = PartsWidth(SplitKeyLabel(shown, fonts.cap, fonts.modifier), fonts.plusWidth) + 26.0f;
            const float minimum = (shown == " " || shown == "Space")            ? 100.0f
                                  : (group.typing && KeyLabelLength(shown) > 1) ? 44.0f
                                                                                : 36.0f;
            const float w = std::min(std::max(natural, minimum), M);
            if (x > 0.0f && x + w > M) {
                x = 0.0f;
                y += F + kCapGap;
            }
            layout.caps.push_back({shown, {x, y, x + w, y + F}});
            layout.width = std::max(layout.width, x + w);
            x += w + kCapGap;
        }
        layout.height = layout.caps.empty() ? 0.0f : y + F;
        block.width = std::max(block.width, layout.width);
        block.height += layout.height;
        block.groups.push_back(std::move(layout));
    }
    if (block.groups.size() > 1) {
        block.height += kGroupGap * static_cast<float>(block.groups.size() - 1);
    }
    const std::string& anchor = style.anchor;
    block.horizontal = EndsWith(anchor, "_right") ? 2 : EndsWith(anchor, "_center") ? 1 : 0;
    const int vertical = StartsWith(anchor, "bottom_") ? 2 : StartsWith(anchor, "middle_") ? 1 : 0;
    block.x = width * style.positionXPercent / 100.0f - block.width * static_cast<float>(block.horizontal) / 2.0f;
    block.y = height * style.positionYPercent / 100.0f - block.height * static_cast<float>(vertical) / 2.0f;
    return block;
}

void PaintKeyEcho(lumo::Canvas& canvas, const KeyEchoEntries& entries, const KeyEchoStyle& style, float width,
                  float height, std::uint64_t now, KeyCapSprites* sprites) {
    for (const KeyEchoTimedEvent& entry : entries.pointers) {
        PaintPointer(canvas, entry, style, width, height, now);
    }
    const KeyCapFonts fonts(style.fontSize);
    auto drawCap = [&](const std::string& text, const lumo::Rect& rect, float o, bool badge, bool settled) {
        if (sprites == nullptr || !settled || !sprites->Draw(canvas, style, fonts, text, rect, o, badge)) {
            DrawKeyCap(canvas, style, fonts, text, rect, o, badge);
        }
    };
    if (!entries.groups.empty()) {
        const KeyEchoBlockLayout block = LayoutKeyEchoGroups(entries, style, fonts, width, height);
        float cursor = block.y;
        for (std::size_t i = 0; i < entries.groups.size(); ++i) {
            const KeyEchoGroup& group = entries.groups[i];
            const KeyEchoGroupLayout& layout = block.groups[i];
            const float o = style.animate ? std::min(Clamp01(Span(group.end, now) / 450.0f),
                                                     Clamp01(Span(now, group.start) / 200.0f))
                                          : 1.0f;
            const float groupX = block.x + (block.width - layout.width) * static_cast<float>(block.horizontal) / 2.0f;
            const float g =
                style.animate ? 1.0f - std::pow(1.0f - Clamp01(Span(now, group.start) / 300.0f), 3.0f) : 1.0f;
            const float s = 0.84f + 0.16f * g;
            canvas.save();
            canvas.translate(groupX - (1.0f - g) * 8.0f, cursor);
            canvas.scale(s, s);
            for (const KeyEchoCapBox& cap : layout.caps) {
                drawCap(cap.text, cap.rect, o, false, g >= 1.0f);
            }
            canvas.restore();
            cursor += layout.height + kGroupGap;
        }
    }
    if (entries.inputMethod) {
        const KeyEchoTimedEvent& im = *entries.inputMethod;
        const std::string& label = im.event.native != 0 ? style.nativeLabel : style.englishLabel;
        const float S = fonts.size;
        const float F = fonts.capHeight;
        const float b = std::min(std::max(fonts.cap.measureText(label).width + 24.0f, S * 2.5f + 24.0f), width);
        const float x = std::clamp(width * im.event.x - b / 2.0f, 0.0f, std::max(width - b, 0.0f));
        const float y = std::clamp(height * im.event.y - F - 10.0f, 0.0f, std::max(height - F, 0.0f));
        const float o =
            style.animate ? std::min(Clamp01(Span(im.end, now) / 200.0f), Clamp01(Span(now, im.start) / 200.0f)) : 1.0f;
        drawCap(label, {x, y, x + b, y + F}, o, true, true);
    }
}

}  // namespace quorv
