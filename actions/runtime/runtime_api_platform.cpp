#include "actions/runtime/runtime_api_services.h"

#include "app/desktop/utils_brightness.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/ui_poster.h"
#include "app/runtime/workers.h"

namespace quorv {

RuntimeApiServices DefaultRuntimeApiServices(const MainWindowLink& mainWindow, Utils::BrightnessService& brightness,
                                             UiPoster& ui) {
    RuntimeApiServices services;
    services.postToUi = [&ui](RuntimeApiServices::Task task) { return ui.PostToUi(std::move(task)); };
    services.postToIoPool = [](RuntimeApiServices::Task task) { return PostToIoPool(std::move(task)); };
    services.postToBackgroundPool = [](RuntimeApiServices::Task task) { return PostToBackgroundPool(std::move(task)); };
    services.isShuttingDown = [&mainWindow] {
        const MainWindowCommands* window = mainWindow.Get();
        return window == nullptr || window->IsClosing();
    };
    services.readBrightness = [&brightness] { return brightness.Get(); };
    services.setBrightness = [&brightness](int percent) { brightness.Set(percent); };
    FillPlatformRuntimeApiQueries(services);
    return services;
}

}  // namespace quorv
