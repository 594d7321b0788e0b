#pragma once
// The demo's transparent card scenes: a topmost window without a background that shows one rounded card with
// a soft shadow, so that whatever lies behind the window shows through its corners and around the shadow.
//   card                a 480x340 window centred on the screen
//   card-click-through  the same, and mouse input passes through to the window below
//   card-1280x800       a 1280x800 window, for frame timing at that size

#include <memory>
#include <string_view>

#include "lumo/core/widget.h"
#include "lumo/core/window.h"
#include "lumo/core/window_options.h"

namespace lumo::demo {

inline constexpr float kCardMargin = 40.0f;  // room for the shadow around the card
inline constexpr float kCardRadius = 24.0f;
inline constexpr int kCardWindowWidth = 480;
inline constexpr int kCardWindowHeight = 340;

bool isTransparentCardScene(std::string_view scene);

// Transparent, topmost and without activation; click-through for "card-click-through".
WindowOptions transparentCardWindowOptions(std::string_view scene);

struct TransparentCardScene {
    std::shared_ptr<Widget> root;
    std::shared_ptr<Widget> card;
};

// The card fills the window less kCardMargin on every side.
TransparentCardScene makeTransparentCardScene(float windowWidth, float windowHeight);

// Fills the window with the scene and centres it on a screen of that size; the caller shows it. With `animate` the card
// sways a little so that every frame has damage.
TransparentCardScene setUpTransparentCard(Window& window, int screenWidth, int screenHeight, bool animate);

}  // namespace lumo::demo
