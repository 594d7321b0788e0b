#include "host_recorder.h"

#include <stdexcept>

namespace quorv::settings::testing {

HostRecorder::HostRecorder() {
    stored = {{"general", {{"theme", "auto"}}}, {"gesture", {{"enabled", true}, {"size", 4}}}};
    languages = nlohmann::json::array({{{"metadata", {{"key", "en_US"}}}, {"menu", {{"settings", "Settings"}}}}});
}

void HostRecorder::BuildContent() {
    ++builds;
    calls.push_back("build");
    renderRunning = false;
    if (host) {
        host->BeginBuild();
        renderRunning = true;
        host->FinishBuild();
    }
    renderRunning = true;
}

void HostRecorder::StartTimer(HostTimer timer, std::chrono::milliseconds) {
    timerStarts[timer] += 1;
    timerRunning[timer] = true;
}

void HostRecorder::StopTimer(HostTimer timer) {
    timerRunning[timer] = false;
}

bool HostRecorder::UpdateConfig(const nlohmann::json& patch) {
    updates.push_back(patch);
    if (!updateSucceeds)
        return false;
    stored.update(patch);
    return true;
}

bool HostRecorder::SaveLanguageList(const nlohmann::json& list) {
    savedLanguageLists.push_back(list);
    return languageSaveSucceeds;
}

void HostRecorder::RunAction(const std::string& script, RunCompletion completion) {
    if (runThrows)
        throw std::runtime_error("Cannot start Lua actor");
    scripts.push_back(script);
    runs.push_back(std::move(completion));
}

std::string HostRecorder::ValidateScript(const std::string& script) {
    const auto it = compileErrors.find(script);
    return it == compileErrors.end() ? std::string() : it->second;
}

void HostRecorder::HandleCommand(const ProgramRequest& request) {
    commands.push_back(request);
    if (onCommand)
        onCommand(request);
}

void HostRecorder::RunRenderTasks() {
    while (!renderTasks.empty()) {
        auto task = std::move(renderTasks.front());
        renderTasks.pop_front();
        task();
    }
}

std::vector<std::string> HostRecorder::TakeCalls() {
    auto out = std::move(calls);
    calls.clear();
    return out;
}

}  // namespace quorv::settings::testing
