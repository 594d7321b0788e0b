#include "capture/editor/image_editors_win.h"

#include <windows.h>

#include <utility>

#include "actions/runtime/runtime_api_services.h"
#include "app/resources/local_resource_url.h"
#include "app/resources/resource_manager.h"
#include "app/util/debug_log.h"
#include "capture/editor/image_editor_frame_win.h"
#include "capture/editor/image_editor_geometry.h"
#include "capture/save_dialog/save_dialog.h"
#include "capture/surface/native_image_surface.h"

namespace quorv {

ImageEditors::ImageEditors(ResourceManager& resources, SaveDialog& saves, const ConfigManager& config,
                           const Translator& texts, ErrorReports& reports, TipShower& tips, UiPoster& ui,
                           Utils::ClipboardOwner& clipboard, const base::SteadyClock& clock)
    : resources_(resources),
      saves_(saves),
      config_(config),
      texts_(texts),
      reports_(reports),
      tips_(tips),
      ui_(ui),
      clipboard_(clipboard),
      clock_(clock) {}

ImageEditors::~ImageEditors() = default;

bool ImageEditors::Open(const std::string& image, int width, int height, int displayWidth, int displayHeight,
                        const std::wstring& name) {
    // A local resource may belong to whoever named it: the editor works on a copy of its own.
    std::string source = image;
    std::string privateKey;
    if (const std::string original = LocalResourceName(image); !original.empty()) {
        if (std::optional<ResourceView> resource = resources_.Get(original); resource && resource->data != nullptr) {
            privateKey = EditorPrivateResourceName(original, static_cast<std::uint64_t>(clock_.SteadyMs()));
            resources_.SetDynamic(privateKey,
                                  std::vector<std::uint8_t>(resource->data, resource->data + resource->size));
            source = std::string(kLocalResourceUrlPrefix) + privateKey;
        }
    }
    auto frame = std::make_unique<CImageEditorFrame>(
        config_, tips_, texts_, reports_, resources_, ui_, clipboard_,
        [&saves = saves_](PixelImage pixels, std::wstring fileName, std::string category,
                          SaveDialog::Completion completion) {
            return saves.SaveImageAsync(std::move(pixels), std::move(fileName), std::move(category),
                                        std::move(completion));
        },
        [this](CImageEditorFrame* done) { Release(done); });
    if (frame->CreateFrameWindow() == nullptr) {
        LogFormat("[ImageEditor] the editor window could not be created: {}", GetLastError());
        if (!privateKey.empty())
            resources_.RemoveDynamic(privateKey);
        return false;
    }
    if (!frame->InitWithImage(source, width, height, privateKey, displayWidth, displayHeight, name)) {
        frame->DestroyWindow();  // not listed: the frame is deleted here, its copy removed
        return false;
    }
    frames_.push_back(std::move(frame));
    return true;
}

std::unique_ptr<CImageEditorFrame> ImageEditors::Release(CImageEditorFrame* frame) {
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
        if (it->get() == frame) {
            std::unique_ptr<CImageEditorFrame> owned = std::move(*it);
            frames_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void ImageEditors::RefreshAll() {
    for (const auto& frame : frames_) {
        if (frame->IsWindow())
            frame->RefreshAppearance();
    }
}

void ImageEditors::DestroyAll() {
    while (!frames_.empty()) {
        CImageEditorFrame* last = frames_.back().get();
        if (last->IsWindow())
            last->DestroyWindow();  // the frame leaves the list from its final message
        if (!frames_.empty() && frames_.back().get() == last)
            frames_.pop_back();
    }
}

void WireImageEditors(ImageEditors& editors, RuntimeApiServices& services) {
    services.openImageEditor = [&editors](const std::string& image, int width, int height, int displayWidth,
                                          int displayHeight, const std::wstring& name) {
        return editors.Open(image, width, height, displayWidth, displayHeight, name);
    };
}

}  // namespace quorv
