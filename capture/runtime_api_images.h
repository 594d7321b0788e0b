#pragma once
// The image tools as the scripts' runtime API reaches them: screen capture with PNG encoding, text
// recognition of a screen region, and the full decode of an image a script passes in.

namespace quorv {

class ErrorReports;
struct RuntimeApiServices;

// The decoder (every platform). Failed steps go to the reports, which outlive the services.
void WireRuntimeApiImageDecoder(RuntimeApiServices& services, ErrorReports& reports);
// The decoder, screen capture and text recognition (Windows).
void WireRuntimeApiImages(RuntimeApiServices& services, ErrorReports& reports);

}  // namespace quorv
