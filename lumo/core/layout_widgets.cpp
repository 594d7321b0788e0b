#include "lumo/core/layout_widgets.h"

#include <stdexcept>
#include <typeinfo>

#include "lumo/core/window.h"

namespace lumo {

std::shared_ptr<Container> Container::create(std::shared_ptr<Widget> c) {
    auto w = std::make_shared<Container>();
    if (c)
        w->Widget::setChild(std::move(c));
    return w;
}

Center::Center() {
    setDebugName("Center");
    layoutBox().setJustifyContent(LayoutJustify::Center);
    layoutBox().setAlignItems(LayoutAlign::Center);
    setFlexGrow(1);
}

std::shared_ptr<Center> Center::create(std::shared_ptr<Widget> c) {
    auto w = std::make_shared<Center>();
    if (c)
        w->setChild(std::move(c));
    return w;
}

bool Center::isHitTarget() const {
    const Interaction& in = interaction();
    return in.onTap || in.onSecondaryTap || in.onHover || in.onPressChanged || in.focusable;
}

Widget* Center::hitTest(float x, float y) {
    Widget* hit = Widget::hitTest(x, y);
    if (hit == this && !isHitTarget())
        return nullptr;
    return hit;
}

Expanded::Expanded(float flex) {
    setDebugName("Expanded");
    layoutBox().setFlexGrow(flex);
    layoutBox().setFlexShrink(1.0f);
}

std::shared_ptr<Expanded> Expanded::create(float flex, std::shared_ptr<Widget> c) {
    auto w = std::make_shared<Expanded>(flex);
    if (c)
        w->setChild(std::move(c));
    return w;
}

// ---- AnimatedSwitcher ----

AnimatedSwitcher::AnimatedSwitcher() {
    setDebugName("AnimatedSwitcher");
    bindAnimation(controller);
    controller.setOnValue([this](float v) { fadeStep(v); });
}

AnimatedSwitcher::~AnimatedSwitcher() = default;

std::shared_ptr<AnimatedSwitcher> AnimatedSwitcher::create(std::shared_ptr<Widget> content) {
    auto s = std::make_shared<AnimatedSwitcher>();
    s->setChild(std::move(content));
    return s;
}

void AnimatedSwitcher::fadeStep(float v) {
    for (auto& e : entries) {
        if (e.wrapper == current) {
            e.wrapper->setOpacity(e.startOpacity + (1 - e.startOpacity) * v);
        } else {
            e.wrapper->setOpacity(e.startOpacity * (1 - v));
        }
    }
    if (v >= 1)
        finishTransition();
}

void AnimatedSwitcher::finishTransition() {
    controller.stop();
    const auto old = entries;
    for (const auto& e : old) {
        if (e.wrapper != current)
            removeChild(e.wrapper);
    }
    entries.clear();
    if (current) {
        current->setOpacity(1);
        entries.push_back({current, 1.0f});
    }
}

void AnimatedSwitcher::setChild(std::shared_ptr<Widget> content) {
    std::shared_ptr<Widget> shown = current ? current->child() : nullptr;
    if (content && content == shown)
        return;
    if (!content && !current && entries.empty())
        return;
    if (content && content->parent())
        throw std::invalid_argument("AnimatedSwitcher content already has a parent");
    if (shown && content && typeid(*shown) == typeid(*content) && shown->key().text == content->key().text) {
        current->Widget::setChild(content);
        return;
    }
    controller.stop();
    for (auto& e : entries) {
        Container& w = *e.wrapper;
        e.startOpacity = w.boxStyle().opacity;
        w.setPositionAbsolute()->setLeft(0)->setTop(0)->setRight(0);
        w.setEnabled(false);
        w.setSemanticsHidden(true);
    }
    current.reset();
    if (content) {
        auto wrapper = Container::create(content);
        ++counter;
        wrapper->setKey("lumo.switcher." + std::to_string(counter));
        wrapper->setWidthPercent(100);
        const float startOpacity = entries.empty() ? 1.0f : 0.0f;
        wrapper->setOpacity(startOpacity);
        addChild(wrapper);
        entries.push_back({wrapper, startOpacity});
        current = wrapper;
    }
    if (entries.size() >= 2 || (!content && !entries.empty())) {
        controller.durationMs = durationMs;
        controller.setEasing(easing);
        if (durationMs > 0) {
            if (window())
                controller.runOnFramesOf(*window());
            controller.start();
        } else {
            finishTransition();
        }
    }
}

void AnimatedSwitcher::onUnmount() {
    finishTransition();
}

void AnimatedSwitcher::didUpdateWidget(Widget* old) {
    Widget::didUpdateWidget(old);
    auto* previous = dynamic_cast<AnimatedSwitcher*>(old);
    if (!previous)
        return;
    std::shared_ptr<Widget> ownContent = content();
    if (ownContent && current)
        current->Widget::setChild(nullptr);
    finishTransition();
    removeAllChildren();
    entries.clear();
    current.reset();

    previous->finishTransition();
    if (std::shared_ptr<Container> moved = previous->current) {
        previous->removeChild(moved);
        current = moved;
        addChild(moved);
        entries.push_back({moved, 1.0f});
    }
    counter = previous->counter;
    previous->entries.clear();
    previous->current.reset();
    setChild(ownContent);
}

}  // namespace lumo
