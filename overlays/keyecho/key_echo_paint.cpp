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
// A group grows into place and fades in as it appears, and fades out before it ends; the badge fades in and
// out. In between both stand still.
constexpr float kGroupGrowMs = 300.0f;
constexpr float kGroupFadeInMs = 200.0f;
constexpr float kGroupFadeOutMs = 450.0f;
constexpr float kBadgeFadeMs = 200.0f;
// The word being typed reads anew at every key: until this long after the last key its cap is drawn
// directly, since a raster of it would serve one frame. A word at rest gets its raster at the next frame.
constexpr float kTypedWordRestMs = 300.0f;
// How far a group slides in from the left as it grows.
constexpr float kGroupSlide = 8.0f;
// How far a cap's or the badge's shadow reaches beyond it (blur on every side, and the drop), and a click's
// outer ring beyond its centre, with a pixel of antialiasing.
constexpr float kCapShadowReach = 2.0f * 24.0f + 12.0f;
constexpr float kBadgeShadowReach = 2.0f * 28.0f + 12.0f;
constexpr float kClickReach = 66.0f;
constexpr float kMoveReach = 8.0f;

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

// A click's rings or a move's dot at (cx, cy), age milliseconds after it began.
void PaintPointer(lumo::Canvas& canvas, const KeyEchoSceneItem& item, const KeyEchoStyle& style) {
    const float cx = item.x;
    const float cy = item.y;
    const float elapsed = item.age;
    if (item.pointerKind == KeyEchoEvent::kMove) {
        const float life = Span(item.end, item.start);
        const float p = Clamp01(life > 0 ? elapsed / life : 1.0f);
        const int rgb = (item.start & 64) != 0 ? 0x34d399 : 0xa78bfa;
        canvas.drawCircle(cx + 3.0f * p, cy, 4.0f * (1.0f - p), Fill(lumo::Color::fromRgb(rgb, 0.56f * (1.0f - p))));
        return;
    }
    const lumo::Color& base = item.text == "right"    ? style.rightClickColor
                              : item.text == "middle" ? style.middleClickColor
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

namespace {

float KeptWidth(std::unordered_map<std::string, float>& kept, std::size_t limit, const lumo::Font& font,
                const std::string& text) {
    const auto it = kept.find(text);
    if (it != kept.end()) {
        return it->second;
    }
    if (kept.size() >= limit) {
        kept.clear();
    }
    const float width = font.measureText(text).width;
    kept.emplace(text, width);
    return width;
}

template <typename CapWidth, typename ModifierWidth>
std::vector<KeyCapPart> SplitMeasured(const std::string& text, float modifierSize, CapWidth capWidth,
                                      ModifierWidth modifierWidth) {
    std::vector<KeyCapPart> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(kJoin, from);
        std::string piece = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        KeyCapPart part;
        part.text = ShownLabel(piece);
        part.modifier = IsModifierPart(part.text);
        if (part.text == "Win") {
            part.width = modifierSize * 1.08f + 18.0f;
        } else if (part.modifier) {
            part.width = modifierWidth(part.text) + 18.0f;
        } else {
            part.width = capWidth(part.text);
        }
        parts.push_back(std::move(part));
        if (at == std::string::npos) {
            break;
        }
        from = at + 3;
    }
    return parts;
}

}  // namespace

float KeyCapFonts::CapWidth(const std::string& text) const {
    return KeptWidth(capWidths_, kMaxWidths, cap, text);
}

float KeyCapFonts::ModifierWidth(const std::string& text) const {
    return KeptWidth(modifierWidths_, kMaxWidths, modifier, text);
}

std::vector<KeyCapPart> SplitKeyLabel(const std::string& text, const lumo::Font& capFont,
                                      const lumo::Font& modifierFont) {
    return SplitMeasured(
        text, modifierFont.size(), [&](const std::string& t) { return capFont.measureText(t).width; },
        [&](const std::string& t) { return modifierFont.measureText(t).width; });
}

std::vector<KeyCapPart> SplitKeyLabel(const std::string& text, const KeyCapFonts& fonts) {
    return SplitMeasured(
        text, fonts.modifier.size(), [&](const std::string& t) { return fonts.CapWidth(t); },
        [&](const std::string& t) { return fonts.ModifierWidth(t); });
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
    const std::vector<KeyCapPart> parts = SplitKeyLabel(text, fonts);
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
            const float natural = PartsWidth(SplitKeyLabel(shown, fonts), fonts.plusWidth) + 26.0f;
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

namespace {

// The badge's rectangle over the caret, kept inside the surface.
lumo::Rect BadgeRect(const KeyEchoTimedEvent& im, const KeyEchoStyle& style, const KeyCapFonts& fonts, float width,
                     float height) {
    const std::string& label = im.event.native != 0 ? style.nativeLabel : style.englishLabel;
    const float S = fonts.size;
    const float F = fonts.capHeight;
    const float b = std::min(std::max(fonts.CapWidth(label) + 24.0f, S * 2.5f + 24.0f), width);
    const float x = std::clamp(width * im.event.x - b / 2.0f, 0.0f, std::max(width - b, 0.0f));
    const float y = std::clamp(height * im.event.y - F - 10.0f, 0.0f, std::max(height - F, 0.0f));
    return {x, y, x + b, y + F};
}

// The left edge of a group in the block, before it slides in.
float GroupLeft(const KeyEchoBlockLayout& block, const KeyEchoGroupLayout& layout) {
    return block.x + (block.width - layout.width) * static_cast<float>(block.horizontal) / 2.0f;
}

void Unite(lumo::Rect& area, const lumo::Rect& r) {
    area = area.isEmpty() ? r : area.united(r);
}

}  // namespace

void PaintKeyEcho(lumo::Canvas& canvas, const KeyEchoEntries& entries, const KeyEchoStyle& style, float width,
                  float height, std::uint64_t now, KeyCapSprites* sprites) {
    const KeyCapFonts fonts(style.fontSize);
    const KeyEchoBlockLayout block =
        entries.groups.empty() ? KeyEchoBlockLayout{} : LayoutKeyEchoGroups(entries, style, fonts, width, height);
    PaintKeyEcho(canvas, entries, style, fonts, block, width, height, now, sprites);
}

void PaintKeyEcho(lumo::Canvas& canvas, const KeyEchoEntries& entries, const KeyEchoStyle& style,
                  const KeyCapFonts& fonts, const KeyEchoBlockLayout& block, float width, float height,
                  std::uint64_t now, KeyCapSprites* sprites) {
    PaintKeyEchoScene(canvas, KeyEchoSceneAt(entries, style, fonts, block, width, height, now), style, fonts,
                      sprites);
}

KeyEchoScene KeyEchoSceneAt(const KeyEchoEntries& entries, const KeyEchoStyle& style, const KeyCapFonts& fonts,
                            const KeyEchoBlockLayout& block, float width, float height, std::uint64_t now) {
    KeyEchoScene scene;
    for (const KeyEchoTimedEvent& entry : entries.pointers) {
        KeyEchoSceneItem item;
        item.kind = KeyEchoSceneItem::kPointer;
        item.pointerKind = entry.event.kind;
        item.text = entry.event.text;
        item.x = width * entry.event.x;
        item.y = height * entry.event.y;
        item.start = entry.start;
        item.end = entry.end;
        item.age = std::max(Span(now, entry.start), 0.0f);
        const float reach = entry.event.kind == KeyEchoEvent::kClick ? kClickReach : kMoveReach;
        item.area = {item.x - reach, item.y - reach, item.x + reach, item.y + reach};
        scene.items.push_back(std::move(item));
    }
    if (!entries.groups.empty() && block.groups.size() == entries.groups.size()) {
        float cursor = block.y;
        for (std::size_t i = 0; i < entries.groups.size(); ++i) {
            const KeyEchoGroup& group = entries.groups[i];
            const KeyEchoGroupLayout& layout = block.groups[i];
            const float o = style.animate ? std::min(Clamp01(Span(group.end, now) / kGroupFadeOutMs),
                                                     Clamp01(Span(now, group.start) / kGroupFadeInMs))
                                          : 1.0f;
            const float g =
                style.animate ? 1.0f - std::pow(1.0f - Clamp01(Span(now, group.start) / kGroupGrowMs), 3.0f) : 1.0f;
            const float s = 0.84f + 0.16f * g;
            const float x = GroupLeft(block, layout) - (1.0f - g) * kGroupSlide;
            // Keys add to the last group alone.
            const bool typing =
                group.typing && i + 1 == entries.groups.size() && Span(now, entries.lastKeyTick) < kTypedWordRestMs;
            for (std::size_t c = 0; c < layout.caps.size(); ++c) {
                const KeyEchoCapBox& cap = layout.caps[c];
                KeyEchoSceneItem item;
                item.kind = KeyEchoSceneItem::kCap;
                item.text = cap.text;
                item.rect = cap.rect;
                item.x = x;
                item.y = cursor;
                item.scale = s;
                item.opacity = o;
                item.direct = !(g >= 1.0f && !(typing && c + 1 == layout.caps.size()));
                item.area = lumo::Rect{x + cap.rect.left * s, cursor + cap.rect.top * s, x + cap.rect.right * s,
                                       cursor + cap.rect.bottom * s}
                                .inflated(kCapShadowReach);
                scene.items.push_back(std::move(item));
            }
            cursor += layout.height + kGroupGap;
        }
    }
    if (entries.inputMethod) {
        const KeyEchoTimedEvent& im = *entries.inputMethod;
        KeyEchoSceneItem item;
        item.kind = KeyEchoSceneItem::kBadge;
        item.text = im.event.native != 0 ? style.nativeLabel : style.englishLabel;
        item.rect = BadgeRect(im, style, fonts, width, height);
        item.opacity = style.animate ? std::min(Clamp01(Span(im.end, now) / kBadgeFadeMs),
                                                Clamp01(Span(now, im.start) / kBadgeFadeMs))
                                     : 1.0f;
        item.area = item.rect.inflated(kBadgeShadowReach);
        scene.items.push_back(std::move(item));
    }
    return scene;
}

void PaintKeyEchoScene(lumo::Canvas& canvas, const KeyEchoScene& scene, const KeyEchoStyle& style,
                       const KeyCapFonts& fonts, KeyCapSprites* sprites) {
    auto drawCap = [&](const std::string& text, const lumo::Rect& rect, float o, bool badge, bool settled) {
        if (sprites == nullptr || !settled || !sprites->Draw(canvas, style, fonts, text, rect, o, badge)) {
            DrawKeyCap(canvas, style, fonts, text, rect, o, badge);
        }
    };
    for (const KeyEchoSceneItem& item : scene.items) {
        switch (item.kind) {
            case KeyEchoSceneItem::kPointer:
                PaintPointer(canvas, item, style);
                break;
            case KeyEchoSceneItem::kCap:
                canvas.save();
                canvas.translate(item.x, item.y);
                canvas.scale(item.scale, item.scale);
                drawCap(item.text, item.rect, item.opacity, false, !item.direct);
                canvas.restore();
                break;
            case KeyEchoSceneItem::kBadge:
                drawCap(item.text, item.rect, item.opacity, true, true);
                break;
        }
    }
}

lumo::Rect KeyEchoSceneArea(const KeyEchoScene& scene) {
    lumo::Rect area;
    for (const KeyEchoSceneItem& item : scene.items) {
        Unite(area, item.area);
    }
    return area;
}

lumo::Rect KeyEchoSceneChange(const KeyEchoScene& before, const KeyEchoScene& after) {
    lumo::Rect change;
    std::vector<bool> matched(before.items.size(), false);
    for (const KeyEchoSceneItem& item : after.items) {
        bool found = false;
        for (std::size_t i = 0; i < before.items.size() && !found; ++i) {
            if (!matched[i] && before.items[i] == item) {
                matched[i] = true;
                found = true;
            }
        }
        if (!found) {
            Unite(change, item.area);
        }
    }
    for (std::size_t i = 0; i < before.items.size(); ++i) {
        if (!matched[i]) {
            Unite(change, before.items[i].area);
        }
    }
    return change;
}

lumo::Rect KeyEchoPaintedArea(const KeyEchoEntries& entries, const KeyEchoStyle& style, const KeyCapFonts& fonts,
                              const KeyEchoBlockLayout& block, float width, float height) {
    lumo::Rect area;
    for (const KeyEchoTimedEvent& entry : entries.pointers) {
        const float cx = width * entry.event.x;
        const float cy = height * entry.event.y;
        const float reach = entry.event.kind == KeyEchoEvent::kClick ? kClickReach : kMoveReach;
        Unite(area, {cx - reach, cy - reach, cx + reach, cy + reach});
    }
    if (block.groups.size() == entries.groups.size()) {
        float cursor = block.y;
        for (const KeyEchoGroupLayout& layout : block.groups) {
            // Growing, a group is scaled down towards its top-left corner, which slides in from the left.
            const float left = GroupLeft(block, layout);
            Unite(area, {left - kGroupSlide - kCapShadowReach, cursor - kCapShadowReach,
                         left + layout.width + kCapShadowReach, cursor + layout.height + kCapShadowReach});
            cursor += layout.height + kGroupGap;
        }
    }
    if (entries.inputMethod) {
        Unite(area, BadgeRect(*entries.inputMethod, style, fonts, width, height).inflated(kBadgeShadowReach));
    }
    return area.intersected({0.0f, 0.0f, width, height});
}

lumo::Rect KeyEchoFirstEventArea(const KeyEchoEvent& event, const KeyEchoStyle& style, float width, float height) {
    KeyEchoEntries entries;
    entries.Add(event, 1, style.displayDurationMs);
    const KeyCapFonts fonts(style.fontSize);
    const KeyEchoBlockLayout block =
        entries.groups.empty() ? KeyEchoBlockLayout{} : LayoutKeyEchoGroups(entries, style, fonts, width, height);
    const lumo::Rect area = KeyEchoPaintedArea(entries, style, fonts, block, width, height);
    if (!area.isEmpty()) {
        return area;
    }
    const float x = std::clamp(width * style.positionXPercent / 100.0f, 0.0f, std::max(width - 1.0f, 0.0f));
    const float y = std::clamp(height * style.positionYPercent / 100.0f, 0.0f, std::max(height - 1.0f, 0.0f));
    return {x, y, x + 1.0f, y + 1.0f};
}

KeyEchoPace KeyEchoPaceAt(const KeyEchoEntries& entries, const KeyEchoStyle& style, std::uint64_t now) {
    KeyEchoPace pace;
    std::uint64_t next = UINT64_MAX;
    // The picture moves from `from` until `to`; it changes at `to` at the latest.
    auto moves = [&](std::uint64_t from, std::uint64_t to) {
        if (now >= from && now < to) {
            pace.moving = true;
        } else if (now < from) {
            next = std::min(next, from);
        }
    };
    auto ends = [&](std::uint64_t end) {
        if (now < end) {
            next = std::min(next, end);
        }
    };
    auto since = [](std::uint64_t tick, float ms) { return tick + static_cast<std::uint64_t>(ms); };
    auto before = [](std::uint64_t start, std::uint64_t end, float ms) {
        const auto span = static_cast<std::uint64_t>(ms);
        return end - start > span ? end - span : start;
    };
    for (const KeyEchoGroup& group : entries.groups) {
        if (style.animate) {
            moves(group.start, since(group.start, std::max(kGroupGrowMs, kGroupFadeInMs)));
            moves(before(group.start, group.end, kGroupFadeOutMs), group.end);
        }
        ends(group.end);
    }
    for (const KeyEchoTimedEvent& pointer : entries.pointers) {
        moves(pointer.start, pointer.end);
    }
    if (entries.inputMethod) {
        const KeyEchoTimedEvent& im = *entries.inputMethod;
        if (style.animate) {
            moves(im.start, since(im.start, kBadgeFadeMs));
            moves(before(im.start, im.end, kBadgeFadeMs), im.end);
        }
        ends(im.end);
    }
    pace.next = next == UINT64_MAX ? 0 : next;
    return pace;
}

}  // namespace quorv
