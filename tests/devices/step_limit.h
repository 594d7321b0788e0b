#pragma once
// How long the device tests wait for one step of a service or a peer (an answer, a close, a task on
// the worker) before they give up on it. Only a step that never comes takes this long: it is a
// guard, set for a machine many times oversubscribed running the sanitizer build.

#include <chrono>

namespace quorv::test {

inline constexpr std::chrono::milliseconds kStepLimit{20000};

}  // namespace quorv::test
