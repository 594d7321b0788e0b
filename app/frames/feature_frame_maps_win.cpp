#include "app/frames/feature_frame_maps_win.h"

namespace quorv {

bool PopupFrameMap::ArmTimer(UINT_PTR id, UINT milliseconds) {
    return SetTimer(Handle(), id, milliseconds, nullptr) != 0;
}

void PopupFrameMap::KillTimers(std::initializer_list<UINT_PTR> ids) {
    for (UINT_PTR id : ids) {
        KillTimer(Handle(), id);
    }
}

}  // namespace quorv
