#pragma once

#include <memory>
#include <vector>

#include "lumo/core/animation.h"
#include "lumo/core/easing.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

// A plain box with one child.
class Container : public WidgetOf<Container> {
public:
    Container() { setDebugName("Container"); }
    static std::shared_ptr<Container> create(std::shared_ptr<Widget> child = nullptr);
};

// Fills the free space of its parent and centres its child; transparent to presses unless it has handlers.
class Center : public WidgetOf<Center> {
public:
    Center();
    static std::shared_ptr<Center> create(std::shared_ptr<Widget> child = nullptr);
    bool isHitTarget() const override;
    Widget* hitTest(float x, float y) override;
};

// Takes a flex share of a row or column.
class Expanded : public WidgetOf<Expanded> {
public:
    explicit Expanded(float flex);
    static std::shared_ptr<Expanded> create(float flex, std::shared_ptr<Widget> child = nullptr);
};

// Shows one content widget at a time and cross-fades when the content changes.
class AnimatedSwitcher : public WidgetOf<AnimatedSwitcher, MultiChildWidget> {
public:
    struct Entry {
        std::shared_ptr<Container> wrapper;
        float startOpacity = 1.0f;
    };

    AnimatedSwitcher();
    ~AnimatedSwitcher() override;
    static std::shared_ptr<AnimatedSwitcher> create(std::shared_ptr<Widget> content);

    // Shows content (null fades the current content out). Content that already has a live parent is refused
    // with std::invalid_argument.
    void setChild(std::shared_ptr<Widget> content);
    void onUnmount() override;
    void didUpdateWidget(Widget* old) override;
    // The content shown (or coming in); null when none.
    std::shared_ptr<Widget> content() const { return current ? current->child() : nullptr; }

    std::vector<Entry> entries;
    std::shared_ptr<Container> current;
    uint64_t counter = 0;
    int32_t durationMs = 200;
    Easing easing{Curve::easeOutCubic};
    AnimationController controller{300};

private:
    void fadeStep(float v);
    void finishTransition();
};

}  // namespace lumo
