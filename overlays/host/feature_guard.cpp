#include "overlays/host/feature_guard.h"

#include "overlays/shared/boundary_failure.h"

namespace quorv {

FeatureGuard::FeatureGuard(std::string name, FailureAction onFailure)
    : state_(std::make_shared<const State>(State{std::move(name), std::move(onFailure)})) {}

FeatureGuard FeatureGuard::withFailureAction(FailureAction onFailure) const {
    return FeatureGuard(std::make_shared<const State>(State{state_->name, std::move(onFailure)}));
}

const std::string& FeatureGuard::name() const {
    return state_->name;
}

void FeatureGuard::fail(std::string_view what, const std::exception* error) const noexcept {
    LogBoundaryFailure(state_->name, what, error);
    if (state_->onFailure) {
        state_->onFailure();  // noexcept here: an action that throws ends the program
    }
}

}  // namespace quorv
