#include "settings/framework/settings_glyph.h"

#include "lumo/core/canvas.h"

namespace quorv::settings {

SettingsGlyph::SettingsGlyph(lumo::Color c, int k) : color(c), kind(k) {
    setDebugName("SettingsGlyph");
    setWidth(16);
    setHeight(16);
    layoutBox().setFlexShrink(0);
    setSemanticsHidden(true);
}

SettingsGlyph::~SettingsGlyph() = default;

void SettingsGlyph::onPaint(lumo::Canvas* canvas) {
    lumo::Paint paint;
    paint.color = color;
    const float cx = frame().width * 0.5f;
    const float cy = frame().height * 0.5f;
    auto line = [&](float x1, float y1, float x2, float y2) { canvas->drawLine(x1, y1, x2, y2, paint); };
    switch (kind) {
        case 0:
            paint.style = lumo::Paint::kStroke;
            paint.strokeWidth = 1.7f;
            line(cx - 4, cy - 2, cx, cy + 2);
            line(cx, cy + 2, cx + 4, cy - 2);
            break;
        case 1:
            for (const float dx : {-2.0f, 2.0f})
                for (const float dy : {-4.0f, 0.0f, 4.0f})
                    canvas->drawCircle(cx + dx, cy + dy, 0.95f, paint);
            break;
        case 2:
            paint.style = lumo::Paint::kStroke;
            paint.strokeWidth = 1.7f;
            canvas->drawCircle(cx - 1.5f, cy - 1.5f, 4.8f, paint);
            line(cx + 2, cy + 2, cx + 6, cy + 6);
            break;
        case 3:
            paint.style = lumo::Paint::kStroke;
            paint.strokeWidth = 1.7f;
            canvas->drawCircle(cx, cy, 8, paint);
            line(cx, cy - 1, cx, cy + 5);
            paint.style = lumo::Paint::kFill;
            canvas->drawCircle(cx, cy - 4, 1, paint);
            break;
        default:
            paint.style = lumo::Paint::kStroke;
            paint.strokeWidth = 1.7f;
            line(cx, cy - 8, cx - 9, cy + 8);
            line(cx - 9, cy + 8, cx + 9, cy + 8);
            line(cx + 9, cy + 8, cx, cy - 8);
            line(cx, cy - 2, cx, cy + 2);
            paint.style = lumo::Paint::kFill;
            canvas->drawCircle(cx, cy + 5, 1, paint);
            break;
    }
}

}  // namespace quorv::settings
