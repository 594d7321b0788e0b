#pragma once
// The scheduled tasks' runtime status, as the main window and the settings window ask for it. The
// schedule manager implements it.

#include <functional>

#include <nlohmann/json_fwd.hpp>

namespace quorv {

class ScheduleRuntimeQuery {
public:
    using RuntimeCallback = std::function<void(nlohmann::json)>;

    virtual ~ScheduleRuntimeQuery() = default;
    // Passes the runtime status document to the callback (on the schedules' worker thread). An empty
    // callback does nothing.
    virtual void QueryRuntime(RuntimeCallback callback) = 0;
};

}  // namespace quorv
