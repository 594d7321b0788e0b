#pragma once
// The QR code window's widget tree: a card with the title, a close button, the code and the text, on a
// surface that moves the window when pressed outside the button. The widgets act only through the
// window's replies, each carrying the generation of the build that made them. Portable.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <qrcodegen.hpp>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "overlays/host/feature_guard.h"
#include "overlays/shared/lumo_action_button.h"
#include "overlays/shared/theme_palette.h"

namespace lumo {
class Image;
}

namespace quorv {

// How the window's widgets answer its controller, on the render thread; each answer carries the generation
// of the build it came from.
struct QrReplies {
    std::function<void(std::uint64_t generation)> close;  // the close button, or Escape
    std::function<void(std::uint64_t generation)> drag;   // a primary press outside the button: move the window
    FeatureGuard guard{"QrCodeFrame"};                    // failures of the surface's input
};

// Logical size of the window: the card and the surface's padding.
inline constexpr float kQrWindowWidth = 344;
inline constexpr float kQrWindowHeight = 394;

// Paints the code black on white in both themes, with at least four modules of quiet zone and modules
// of whole device pixels.
class QrImage : public lumo::WidgetOf<QrImage, lumo::Container> {
public:
    explicit QrImage(qrcodegen::QrCode code);
    void onPaint(lumo::Canvas* canvas) override;
    const qrcodegen::QrCode& Code() const { return code_; }
    // Module size for a side of `side` logical units at the display scale (logical units, a whole
    // number of device pixels), 0 when not even one pixel fits.
    static float ModuleSize(float side, float scale, int modules);

private:
    qrcodegen::QrCode code_;
};

class QrClose : public lumo::WidgetOf<QrClose, LumoActionButton> {
public:
    explicit QrClose(bool dark);
    void onPaint(lumo::Canvas* canvas) override;

private:
    std::shared_ptr<lumo::Image> icon_;
};

// The root: a primary press outside the close button asks to move the window.
class QrSurface : public lumo::WidgetOf<QrSurface, lumo::Container> {
public:
    QrSurface(QrReplies replies, std::uint64_t generation);
    void onEvent(lumo::Event& event) override;

private:
    QrReplies replies_;
    std::uint64_t generation_;
};

struct QrContent {
    std::shared_ptr<QrSurface> root;
    std::shared_ptr<QrClose> close;
    std::shared_ptr<QrImage> image;
    std::shared_ptr<lumo::Text> text;
};

using QrTextSource = std::function<std::string(const std::string& key, const std::string& fallback)>;

// The tree for the text (already cut to its limit) of one build.
QrContent BuildQrContent(const std::string& text, const ThemePalette& palette, const QrTextSource& texts,
                         const QrReplies& replies, std::uint64_t generation);

}  // namespace quorv
