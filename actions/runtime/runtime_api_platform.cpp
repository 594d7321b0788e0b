#include "actions/runtime/runtime_api_services.h"

#include <utility>

#include "app/desktop/utils_brightness.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/ui_poster.h"

namespace quorv {

RuntimeApiServices DefaultRuntimeApiServices(const MainWindowCommands& mainWindow, Utils::BrightnessService& brightness,
                                             UiPoster& ui, PostJob postToIoPool, PostJob postToBackgroundPool) {
    RuntimeApiServices services;
    services.postToUi = [&ui](RuntimeApiServices::Task task) { return ui.PostToUi(std::move(task)); };
    services.postToIoPool = std::move(postToIoPool);
    services.postToBackgroundPool = std::move(postToBackgroundPool);
    services.isShuttingDown = [&mainWindow] { return mainWindow.IsClosing(); };
    services.readBrightness = [&brightness] { return brightness.Get(); };
    services.setBrightness = [&brightness](int percent) { brightness.Set(percent); };
    FillPlatformRuntimeApiQueries(services);
    return services;
}

}  // namespace quorv
