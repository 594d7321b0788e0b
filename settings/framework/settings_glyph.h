#pragma once
// A tiny vector glyph of the settings pages, 16 x 16 unless resized, drawn centred in its box: 0 chevron,
// 1 drag grip, 2 magnifier, 3 information mark, any other kind a warning triangle. Decoration only: it
// has no accessibility node.

#include "lumo/core/color.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace quorv::settings {

class SettingsGlyph : public lumo::WidgetOf<SettingsGlyph> {
public:
    SettingsGlyph(lumo::Color color, int kind);
    ~SettingsGlyph() override;
    void onPaint(lumo::Canvas* canvas) override;

    lumo::Color color;
    int kind;
};

}  // namespace quorv::settings
