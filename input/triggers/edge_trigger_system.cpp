// The edge triggers' view of the running program: the configuration store, the monitors and the UI
// thread.

#include <utility>

#include "app/config/config_manager.h"
#include "input/triggers/edge_trigger_state.h"
#include "input/triggers/monitor_queries.h"

namespace quorv {
namespace {

class ProgramEdgeTriggerSystem final : public EdgeTriggerSystem {
public:
    explicit ProgramEdgeTriggerSystem(std::function<bool(const std::string&)> postAction)
        : postAction_(std::move(postAction)) {}

    std::shared_ptr<const nlohmann::json> ConfigSnapshot() override { return ConfigManager::Instance().GetSnapshot(); }
    void* MonitorFromPoint(ScreenPoint point) override { return NearestMonitorHandle(point); }
    std::optional<ScreenRect> MonitorRect(void* monitor) override { return MonitorFullRect(monitor); }
    ScreenRect MonitorRectAt(ScreenPoint point) override { return quorv::MonitorRectAt(point); }
    bool PostDeferredAction(const std::string& text) override { return postAction_(text); }

private:
    std::function<bool(const std::string&)> postAction_;
};

}  // namespace

std::unique_ptr<EdgeTriggerSystem> MakeProgramEdgeTriggerSystem(std::function<bool(const std::string&)> postAction) {
    return std::make_unique<ProgramEdgeTriggerSystem>(std::move(postAction));
}

}  // namespace quorv
