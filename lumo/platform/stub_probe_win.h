#pragma once
// Wine exports some system functions without implementing them: calling one raises Wine's stub exception,
// which ends the process. probeImplemented runs a harmless call once on a thread of its own and reports
// whether it came back, so callers can leave out what the system lacks instead of crashing.

namespace lumo {

// Runs `call` on a probe thread; false when it raised the stub exception (the probe thread ends there).
bool probeImplemented(void (*call)());

}  // namespace lumo
