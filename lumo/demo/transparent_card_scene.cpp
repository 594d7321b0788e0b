#include "lumo/demo/transparent_card_scene.h"

#include <chrono>
#include <cmath>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"

namespace lumo::demo {

bool isTransparentCardScene(std::string_view scene) {
    return scene == "card" || scene == "card-click-through" || scene == "card-1280x800";
}

WindowOptions transparentCardWindowOptions(std::string_view scene) {
    WindowOptions options;
    options.title = "LUMO Demo - card";
    options.transparent = true;
    options.topmost = true;
    options.noActivate = true;
    options.clickThrough = scene == "card-click-through";
    options.background = Color{0, 0, 0, 0};
    const bool large = scene == "card-1280x800";
    options.width = large ? 1280 : kCardWindowWidth;
    options.height = large ? 800 : kCardWindowHeight;
    return options;
}

TransparentCardScene makeTransparentCardScene(float windowWidth, float windowHeight) {
    const float cardWidth = windowWidth - 2 * kCardMargin;
    const float cardHeight = windowHeight - 2 * kCardMargin;
    auto column = Column::create();
    column->setSpacing(14.0f);
    column->setPadding(24.0f);
    auto header = Container::create();
    header->setSize(cardWidth - 48.0f, 44.0f);
    header->setCornerRadius(12.0f);
    header->setBackgroundColor(Color::fromRgb(0x1E88E5));
    column->addChild(header);
    for (float fraction : {0.9f, 0.75f, 0.6f}) {
        auto line = Container::create();
        line->setSize((cardWidth - 48.0f) * fraction, 14.0f);
        line->setCornerRadius(7.0f);
        line->setBackgroundColor(Color::fromRgb(0xC5CAD3));
        column->addChild(line);
    }
    auto card = Container::create(column);
    card->setSize(cardWidth, cardHeight);
    card->setCornerRadius(kCardRadius);
    card->setBackgroundColor(Color::fromRgb(0xFAFAFC));
    BoxShadow shadow;
    shadow.color = Color{0, 0, 0, 0.45f};
    shadow.blur = 28.0f;
    shadow.offsetY = 8.0f;
    card->addShadow(shadow);
    auto root = Center::create(card);
    return {root, card};
}

TransparentCardScene setUpTransparentCard(Window& window, int screenWidth, int screenHeight, bool animate) {
    const float scale = window.scaleFactor() > 0 ? window.scaleFactor() : 1.0f;
    TransparentCardScene scene = makeTransparentCardScene(static_cast<float>(window.options.width) / scale,
                                                          static_cast<float>(window.options.height) / scale);
    window.setRootWidget(scene.root);
    window.setPosition((screenWidth - window.options.width) / 2, (screenHeight - window.options.height) / 2);
    if (animate) {
        std::weak_ptr<Widget> card = scene.card;
        const auto start = std::chrono::steady_clock::now();
        window.onFrame = [card, start] {
            if (auto box = card.lock()) {
                const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                box->setTranslation(static_cast<float>(6.0 * std::sin(t * 3.14159265)), 0.0f);
            }
        };
    }
    return scene;
}

}  // namespace lumo::demo
