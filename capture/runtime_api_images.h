#pragma once
// The image tools as the scripts' runtime API reaches them: screen capture with PNG encoding, text
// recognition of a screen region, and the full decode of an image a script passes in.

namespace quorv {

struct RuntimeApiServices;

// The decoder (every platform).
void WireRuntimeApiImageDecoder(RuntimeApiServices& services);
// The decoder, screen capture and text recognition (Windows).
void WireRuntimeApiImages(RuntimeApiServices& services);

}  // namespace quorv
