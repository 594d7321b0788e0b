#include "app/runtime/main_frame_payloads.h"

namespace quorv {

MainFramePayloads& FramePayloads() {
    static MainFramePayloads payloads;
    return payloads;
}

}  // namespace quorv
