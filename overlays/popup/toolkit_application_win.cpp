#include "overlays/popup/toolkit_application.h"

#include <stdexcept>

#include "lumo/core/application.h"
#include "lumo/core/window_options.h"
#include "lumo/platform/gpu_support.h"
#include "lumo/platform/win32_window.h"
#include "lumo/widgets/clipboard.h"

namespace quorv {

ToolkitApplication::ToolkitApplication() : shaderPreparation_([] { lumo::prepareCompositionShaders(); }) {}

ToolkitApplication::~ToolkitApplication() {
    if (shaderPreparation_.joinable())
        shaderPreparation_.join();
}

void ToolkitApplication::Require() {
    std::call_once(installed_, [this] {
        application_ = std::make_unique<lumo::Application>();
        lumo::installPlatformApplication(*application_);
        application_->setClipboard(lumo::makeSystemClipboard());
    });
    if (!application_->init()) {
        throw std::runtime_error("LUMO initialization failed");
    }
}

void ToolkitApplication::ShareFrames(lumo::WindowOptions& options) {
    application_->shareFrames(options);
}

}  // namespace quorv
