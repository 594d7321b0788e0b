#include "lumo/widgets/dialog.h"

#include <cstdio>

#include "lumo/core/focus_scope.h"
#include "lumo/core/logging.h"
#include "lumo/core/theme.h"
#include "lumo/widgets/stack.h"

namespace lumo {

namespace {

constexpr float kDialogPadding = 24.0f;
constexpr float kDialogRadius = 4.0f;
constexpr float kCentrePadding = 16.0f;
constexpr float kBarrierAlpha = 0.5f;
constexpr float kBackdropBlur = 2.0f;
const char* const kNoOverlay = "showDialog: No Overlay found in context!";

}  // namespace

ModalBarrier::ModalBarrier(Color color, bool dismissible, std::function<void()> onDismiss) {
    setDebugName("ModalBarrier");
    setBackgroundColor(color);
    setWidthPercent(100);
    setHeightPercent(100);
    setOnTap([dismissible, onDismiss = std::move(onDismiss)] {
        if (dismissible && onDismiss)
            onDismiss();
    });
}

std::shared_ptr<ModalBarrier> ModalBarrier::create(Color color, bool dismissible, std::function<void()> onDismiss) {
    return std::make_shared<ModalBarrier>(color, dismissible, std::move(onDismiss));
}

Dialog::Dialog(std::shared_ptr<Widget> content) {
    setDebugName("Dialog");
    setBackgroundRole(kRoleSurface);
    setCornerRadius(kDialogRadius);
    addShadow({Color{0, 0, 0, 0.216f}, 16.4f, 1.2f, 0.0f, 4.9f});
    setPadding(kDialogPadding);
    if (content)
        setChild(std::move(content));
}

std::shared_ptr<Dialog> Dialog::create(std::shared_ptr<Widget> content) {
    return std::make_shared<Dialog>(std::move(content));
}

std::shared_ptr<OverlayEntry> showDialog(Widget* context, std::function<std::shared_ptr<Widget>()> builder,
                                         AnimationOptions options) {
    Overlay* overlay = findOverlay(context);
    if (!overlay) {
        std::fprintf(stderr, "%s\n", kNoOverlay);
        getLogger("app")->error("{}", kNoOverlay);
        return nullptr;
    }
    auto wrapper = std::make_shared<EntryWrapper>();
    auto entry = std::make_shared<OverlayEntry>(
        OverlayEntry::Builder([builder = std::move(builder), wrapper, options]() -> std::shared_ptr<Widget> {
            auto barrier = ModalBarrier::create(Color{0, 0, 0, kBarrierAlpha}, true, [wrapper] {
                if (auto e = wrapper->entry.lock())
                    e->dismiss();
            });
            std::shared_ptr<Widget> content = builder();
            if (auto e = wrapper->entry.lock())
                e->setTransition(content, kTransitionScale, barrier, options.durationMs, options.easing);
            auto centre = Center::create(content);
            centre->setPadding(kCentrePadding);
            centre->setPositionAbsolute();
            centre->setTop(0)->setLeft(0)->setRight(0)->setBottom(0);
            auto stack = Stack::create({barrier, centre});
            stack->setWidthPercent(100)->setHeightPercent(100);
            auto scope = FocusScope::create(stack);
            scope->setWidthPercent(100)->setHeightPercent(100);
            return scope;
        }));
    entry->setBackdropBlur(kBackdropBlur);
    wrapper->entry = entry;
    overlay->insert(entry);
    return entry;
}

}  // namespace lumo
