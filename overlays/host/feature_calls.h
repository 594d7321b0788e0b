#pragma once
// Typed calls handed to a feature's controller on its UI thread. A call is posted from any thread through
// the program's UI dispatch (the poster the gate is given) with its arguments copied, and runs from the
// UI thread's message loop under the feature's guard:
//     calls.post(&SpotlightController::OnHideFinished, generation);
// The window's teardown drops the calls posted before it and not yet run; the controller's end drops them
// all. In debug builds a call that runs on another thread than the UI thread (the thread that made the
// gate) is logged and ends the program.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

#include "app/runtime/ui_poster.h"
#include "overlays/host/feature_guard.h"

namespace quorv {

class FeatureCallGate {
public:
    // guard: logs a call that throws, with the feature's name, and acts on it. ui: where the calls are
    // posted (it outlives the gate).
    FeatureCallGate(FeatureGuard guard, UiPoster& ui);
    ~FeatureCallGate();
    FeatureCallGate(const FeatureCallGate&) = delete;
    FeatureCallGate& operator=(const FeatureCallGate&) = delete;

    // Posts the task; false when it could not be posted (it has then been destroyed unrun).
    bool postTask(std::function<void()> task);
    // Forgets every task posted and not yet run: each is destroyed unrun when its turn comes. Later posts
    // go through as before.
    void dropPending();
    // Tasks posted and neither run nor dropped.
    std::size_t pending() const;

    bool onUiThread() const { return std::this_thread::get_id() == uiThread_; }
    // Debug builds: logs and ends the program when the caller is not on the UI thread.
    void checkUiThread(std::string_view what) const;

private:
    struct Anchor;
    std::shared_ptr<Anchor> anchor_;
    FeatureGuard guard_;
    UiPoster& ui_;
    std::thread::id uiThread_;
};

template <typename Controller>
class FeatureCalls {
public:
    FeatureCalls(Controller& controller, FeatureCallGate& gate) : controller_(controller), gate_(gate) {}

    // Posts controller.method(args...) to the UI thread; false when it could not be posted.
    template <typename... Params, typename... Args>
    bool post(void (Controller::*method)(Params...), Args&&... args) {
        static_assert(sizeof...(Params) == sizeof...(Args), "a posted call takes every parameter");
        return gate_.postTask([controller = &controller_, method,
                               values = std::make_tuple(std::decay_t<Params>(std::forward<Args>(args))...)]() mutable {
            std::apply([&](auto&... value) { (controller->*method)(std::move(value)...); }, values);
        });
    }

private:
    Controller& controller_;
    FeatureCallGate& gate_;
};

}  // namespace quorv
