#include "capture/editor/image_editors_win.h"

#include <windows.h>

#include <utility>

#include "actions/runtime/runtime_api_services.h"
#include "app/resources/local_resource_url.h"
#include "app/resources/resource_manager.h"
#include "app/util/debug_log.h"
#include "capture/editor/image_editor_controller_win.h"
#include "capture/editor/image_editor_geometry.h"
#include "capture/save_dialog/save_dialog.h"
#include "capture/surface/native_image_surface.h"

namespace quorv {

ImageEditors::ImageEditors(const Deps& deps)
    : resources_(deps.resources),
      saves_(deps.saves),
      config_(deps.config),
      texts_(deps.texts),
      reports_(deps.reports),
      tips_(deps.tips),
      ui_(deps.ui),
      toolkit_(deps.toolkit),
      clipboard_(deps.clipboard),
      clock_(deps.clock),
      gate_(FeatureGuard("ImageEditor"), deps.ui),
      calls_(*this, gate_) {}

ImageEditors::~ImageEditors() = default;

bool ImageEditors::Open(EditorImage image, int width, int height, int displayWidth, int displayHeight,
                        const std::wstring& name) {
    // A local resource may belong to whoever named it: the editor works on a copy of its own.
    std::string privateKey;
    if (std::string* url = std::get_if<std::string>(&image)) {
        if (const std::string original = LocalResourceName(*url); !original.empty()) {
            if (std::optional<ResourceView> resource = resources_.Get(original);
                resource && resource->data != nullptr) {
                privateKey = EditorPrivateResourceName(original, static_cast<std::uint64_t>(clock_.SteadyMs()));
                resources_.SetDynamic(privateKey,
                                      std::vector<std::uint8_t>(resource->data, resource->data + resource->size));
                *url = std::string(kLocalResourceUrlPrefix) + privateKey;
            }
        }
    }
    auto editor = std::make_unique<ImageEditorController>(
        config_, tips_, texts_, reports_, resources_, ui_, toolkit_, clipboard_,
        [&saves = saves_](PixelImage pixels, std::wstring fileName, std::string category,
                          SaveDialog::Completion completion) {
            return saves.SaveImageAsync(std::move(pixels), std::move(fileName), std::move(category),
                                        std::move(completion));
        },
        [this](ImageEditorController* gone) { calls_.post(&ImageEditors::OnGone, gone); });
    if (editor->CreateFrameWindow() == nullptr) {
        LogFormat("[ImageEditor] the editor window could not be created: {}", GetLastError());
        if (!privateKey.empty())
            resources_.RemoveDynamic(privateKey);
        return false;
    }
    if (!editor->InitWithImage(std::move(image), width, height, privateKey, displayWidth, displayHeight, name)) {
        editor->Close();  // not listed: the controller is deleted here, its copy removed
        return false;
    }
    editors_.push_back(std::move(editor));
    return true;
}

void ImageEditors::OnGone(ImageEditorController* editor) {
    // An editor of the same address opened since is open: only a closed one is taken off.
    std::erase_if(editors_, [editor](const std::unique_ptr<ImageEditorController>& listed) {
        return listed.get() == editor && !listed->IsOpen();
    });
}

void ImageEditors::RefreshAll() {
    for (const auto& editor : editors_) {
        if (editor->IsOpen())
            editor->RefreshAppearance();
    }
}

void ImageEditors::DestroyAll() {
    while (!editors_.empty())
        editors_.pop_back();  // each controller closes its window
    gate_.dropPending();
}

void WireImageEditors(ImageEditors& editors, RuntimeApiServices& services) {
    services.openImageEditor = [&editors](const std::string& image, int width, int height, int displayWidth,
                                          int displayHeight, const std::wstring& name) {
        return editors.Open(image, width, height, displayWidth, displayHeight, name);
    };
}

}  // namespace quorv
