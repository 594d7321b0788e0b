#include "overlays/hub/hub_runtime_api_win.h"

#include "actions/runtime/runtime_api_services.h"
#include "overlays/hub/interaction_frame_win.h"

namespace quorv {

void WireRuntimeApiHub(CInteractionFrame& hub, RuntimeApiServices& services) {
    services.ensureFindMouse = [&hub] { return hub.EnsureFindMouseFrame(); };
    services.showFindMouseHeld = [&hub](ScreenPoint point) { hub.ShowFindMouse(POINT{point.x, point.y}, true); };
    services.clearCropLocks = [&hub] { hub.ClearCropLocks(); };
    services.openPin = [&hub](int x, int y, int width, int height, const std::string& pngDataUrl,
                              const std::wstring& name) { return hub.OpenPin(x, y, width, height, pngDataUrl, name); };
    services.openImageEditor = [&hub](const std::string& pngDataUrl, int width, int height, int displayWidth,
                                      int displayHeight, const std::wstring& name) {
        return hub.OpenImageEditor(pngDataUrl, width, height, displayWidth, displayHeight, name);
    };
}

}  // namespace quorv
