#pragma once
// The one failure guard of a feature window. Every boundary of a feature (a window message, a timer, a
// posted call, a render-thread task, an animation callback) runs its step through it: a failure is logged
// as "[Name] what failed: text" ("unknown exception" for anything that is not a standard exception) and
// the guard's failure action runs (the feature's window closes, or nothing when it survives failures).
// Copies share one state; a guard may be used on any thread.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace quorv {

class FeatureGuard {
public:
    // Runs after a failure has been logged, on the thread that failed; it must not throw.
    using FailureAction = std::function<void()>;

    explicit FeatureGuard(std::string name, FailureAction onFailure = {});

    // True when the step ran to its end; false when it threw (logged, the failure action has run).
    template <typename Step>
    bool run(std::string_view what, Step&& step) const noexcept {
        try {
            std::forward<Step>(step)();
            return true;
        } catch (const std::exception& e) {
            fail(what, &e);
        } catch (...) {
            fail(what, nullptr);
        }
        return false;
    }

    // The same feature's guard with another failure action.
    FeatureGuard withFailureAction(FailureAction onFailure) const;
    const std::string& name() const;

private:
    struct State {
        std::string name;
        FailureAction onFailure;
    };
    explicit FeatureGuard(std::shared_ptr<const State> state) : state_(std::move(state)) {}
    void fail(std::string_view what, const std::exception* error) const noexcept;

    std::shared_ptr<const State> state_;
};

}  // namespace quorv
