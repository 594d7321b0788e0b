#include "input/hooks/wheel_gesture_win.h"

#include <memory>
#include <utility>

#include "app/desktop/window_activation_win.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/ui_poster.h"
#include "input/exclusion/desktop_facts.h"
#include "input/gestures/gesture_match.h"
#include "input/hooks/wheel_gesture.h"
#include "input/hooks/window_probes_win.h"

namespace quorv {
namespace {

// UI thread: the window first (nothing runs when it stays behind), then the action on the runner with the stroke's
// context.
void RunWheelGesture(const WheelGestureRun& run, const HookActionLinks& links, const Translator& texts) {
    HWND window = static_cast<HWND>(run.window);
    // The action may send keys: they must not reach another window than the stroke's.
    if (window != nullptr && IsWindow(window) && !Utils::ActivateWindowForInput(window)) {
        Utils::ReportTargetNotActivated(
            window, "WheelGesture", texts,
            [&links](const std::string& text, int durationMs, const std::string& placement) {
                links.mainWindow.OnShowTip(text, durationMs, placement);
            });
        return;
    }
    if (!run.script.empty()) {
        links.luaRunner.RunAction(run.script, run.context);
    }
}

class LiveWheelGestureSystem final : public WheelGestureSystem {
public:
    LiveWheelGestureSystem(const HookActionLinks& links, const Translator& texts) : links_(links), texts_(texts) {}

    void* RootWindowAt(ScreenPoint point) override {
        HWND window = TopLevelWindowAt(POINT{point.x, point.y});
        if (window == nullptr) {
            return nullptr;
        }
        HWND root = GetAncestor(window, GA_ROOT);
        return root != nullptr ? root : window;
    }

    std::wstring ProcessPath(void* window) override { return ReadProcessImagePath(window); }

    bool ResolveBinding(void* window, const std::wstring& processPath, const std::string& shape, std::string& action,
                        std::string& script) override {
        return links_.gestureRules.ResolveBinding(window, processPath, shape, action, script);
    }

    bool PostToUi(WheelGestureRun run) override {
        auto shared = std::make_shared<WheelGestureRun>(std::move(run));
        return links_.ui.PostToUi(
            [shared, &links = links_, &texts = texts_] { RunWheelGesture(*shared, links, texts); });
    }

private:
    const HookActionLinks& links_;
    const Translator& texts_;
};

}  // namespace

namespace InputManagerDetail {

bool PostDeferredWheelGestureAction(POINT start, POINT end, const std::string& shape, const HookActionLinks& links,
                                    const Translator& texts) {
    LiveWheelGestureSystem system(links, texts);
    return PostDeferredWheelGesture({start.x, start.y}, {end.x, end.y}, shape, system);
}

}  // namespace InputManagerDetail
}  // namespace quorv
