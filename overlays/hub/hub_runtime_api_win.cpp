#include "overlays/hub/hub_runtime_api_win.h"

#include "actions/runtime/runtime_api_services.h"
#include "overlays/hub/interaction_frame_win.h"

namespace quorv {

void WireRuntimeApiHub(CInteractionFrame& hub, RuntimeApiServices& services) {
    services.ensureFindMouse = [&hub] { return hub.EnsureFindMouseFrame(); };
    services.showFindMouseHeld = [&hub](ScreenPoint point) { hub.ShowFindMouse(POINT{point.x, point.y}, true); };
}

}  // namespace quorv
