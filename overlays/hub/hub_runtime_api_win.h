#pragma once
// Start-up: the interaction hub's windows as the scripts' runtime API reaches them (the find-mouse
// spotlight and the crop-locks). UI thread.

namespace quorv {

class CInteractionFrame;
struct RuntimeApiServices;

void WireRuntimeApiHub(CInteractionFrame& hub, RuntimeApiServices& services);

}  // namespace quorv
