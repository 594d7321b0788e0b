#pragma once
// The QR code window's widget tree: a card with the title, a close button, the code and the text, on a
// surface that moves the window when pressed outside the button. The widgets act only by posting
// commands that carry their build's generation to the frame window. Portable.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <qrcodegen.hpp>

#include "lumo/core/layout_widgets.h"
#include "overlays/shared/lumo_action_button.h"
#include "overlays/shared/theme_palette.h"

namespace lumo {
class Image;
}

namespace quorv {

// The frame window's command: wParam kQrCommandClose or kQrCommandDrag, lParam the build's generation.
inline constexpr unsigned kQrMsgCommand = 0x8000 + 0x450;
// Rebuild after a settings or language change (wParam 0, lParam 0).
inline constexpr unsigned kQrMsgRebuild = 0x8000 + 0x451;
inline constexpr std::uintptr_t kQrCommandClose = 0;
inline constexpr std::uintptr_t kQrCommandDrag = 1;

// Logical size of the window: the card and the surface's padding.
inline constexpr float kQrWindowWidth = 344;
inline constexpr float kQrWindowHeight = 394;

// Paints the code black on white in both themes, with at least four modules of quiet zone and modules
// of whole device pixels.
class QrImage : public lumo::Container {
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

class QrClose : public LumoActionButton {
public:
    explicit QrClose(bool dark);
    void onPaint(lumo::Canvas* canvas) override;

private:
    std::shared_ptr<lumo::Image> icon_;
};

// The root: a primary press outside the close button asks the frame to move the window.
class QrSurface : public lumo::Container {
public:
    QrSurface(WindowMessageTarget frameWindow, std::uint64_t generation);
    void onEvent(lumo::Event& event) override;

private:
    WindowMessageTarget frameWindow_;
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
                         WindowMessageTarget frameWindow, std::uint64_t generation);

}  // namespace quorv
