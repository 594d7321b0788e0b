#pragma once
// A small text-style button that shows an inline SVG glyph recoloured for the theme: the delete, close
// and window buttons of the settings window.

#include <memory>
#include <string>

#include "lumo/core/widget_of.h"
#include "lumo/widgets/button.h"
#include "settings/framework/draft.h"

namespace lumo {
class Image;
}

namespace quorv::settings {

// The close cross; an icon button with exactly this glyph is drawn in the muted text colour.
inline constexpr const char* kCloseGlyph = "<path d='m18 6-12 12M6 6l12 12'/>";

class IconButton : public lumo::WidgetOf<IconButton, lumo::Button> {
public:
    // label: the accessibility label, already translated; glyph: SVG markup in a 24 x 24 view box.
    IconButton(const Page& page, const std::string& label, const std::string& glyph, bool danger, float iconSize);
    ~IconButton() override;

    void onPaint(lumo::Canvas* canvas) override;

    float iconSize;
    // Empty when the glyph does not decode; the button then stays usable without a picture.
    std::shared_ptr<lumo::Image> icon;
};

// The stroke colour of a glyph: red for danger, else the muted or plain text colour of the theme for the
// close cross (an exact match of kCloseGlyph) or any other glyph.
std::string IconStroke(const std::string& glyph, bool danger, bool dark);
// The SVG document of a glyph stroked in the colour text (for example "#52525b").
std::string IconSvg(const std::string& glyph, const std::string& stroke);

}  // namespace quorv::settings
