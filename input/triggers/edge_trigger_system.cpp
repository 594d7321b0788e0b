// The edge triggers' view of the running program: the configuration store, the monitors and the UI
// thread, which runs their action texts with the program's effects.

#include "app/config/config_manager.h"
#include "input/triggers/action_text.h"
#include "input/triggers/edge_trigger_state.h"
#include "input/triggers/monitor_queries.h"

namespace quorv {
namespace {

class ProgramEdgeTriggerSystem final : public EdgeTriggerSystem {
public:
    ProgramEdgeTriggerSystem(const ConfigManager& config, const ActionTextEffects& actionTexts, UiPoster& ui)
        : config_(config), actionTexts_(actionTexts), ui_(ui) {}

    std::shared_ptr<const nlohmann::json> ConfigSnapshot() override { return config_.GetSnapshot(); }
    void* MonitorFromPoint(ScreenPoint point) override { return NearestMonitorHandle(point); }
    std::optional<ScreenRect> MonitorRect(void* monitor) override { return MonitorFullRect(monitor); }
    ScreenRect MonitorRectAt(ScreenPoint point) override { return quorv::MonitorRectAt(point); }
    bool PostDeferredAction(const std::string& text) override {
        return quorv::PostDeferredAction(text, actionTexts_, ui_);
    }

private:
    const ConfigManager& config_;
    const ActionTextEffects& actionTexts_;
    UiPoster& ui_;
};

}  // namespace

std::unique_ptr<EdgeTriggerSystem> MakeProgramEdgeTriggerSystem(const ConfigManager& config,
                                                                const ActionTextEffects& actionTexts, UiPoster& ui) {
    return std::make_unique<ProgramEdgeTriggerSystem>(config, actionTexts, ui);
}

}  // namespace quorv
