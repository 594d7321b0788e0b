#include "overlays/hub/input_stats_routing.h"

#include "input/hooks/hook_messages.h"
#include "overlays/hub/stats_key_names.h"

namespace quorv {
namespace {

constexpr unsigned kMouseMove = 0x0200;
constexpr unsigned kLeftButtonDown = 0x0201;
constexpr unsigned kRightButtonDown = 0x0204;
constexpr unsigned kMiddleButtonDown = 0x0207;
constexpr unsigned kMouseWheel = 0x020A;

}  // namespace

StatsBroadcast InputStatsRouter::OnKey(unsigned message, std::uintptr_t packedKey, const StatsGate& gate,
                                       InputStatsSink& sink) {
    const std::uint32_t vk = static_cast<std::uint32_t>(packedKey & 0xFFu);
    const std::uint32_t scan = static_cast<std::uint32_t>((packedKey >> 8) & 0xFFu);
    const std::uint32_t flags = static_cast<std::uint32_t>((packedKey >> 16) & 0xFFu);
    lastRepeat_ = false;
    if (IsKeyUpMessage(message)) {
        keyDown_[vk] = false;
        return StatsBroadcast::None;
    }
    if (!IsKeyDownMessage(message)) {
        return StatsBroadcast::None;
    }
    lastRepeat_ = keyDown_[vk];
    keyDown_[vk] = true;
    if (lastRepeat_ || !gate.Open()) {
        return StatsBroadcast::None;
    }
    sink.RecordKey(StatsKeyName(vk, scan, flags));
    return StatsBroadcast::Throttled;
}

StatsBroadcast InputStatsRouter::OnMouse(unsigned message, int x, int y, const StatsGate& gate, InputStatsSink& sink) {
    if (!gate.Open()) {
        return StatsBroadcast::None;
    }
    switch (message) {
        case kMouseMove:
            return OnMoves({PointerSample{{x, y}, 0}}, gate, sink);
        case kLeftButtonDown:
            sink.RecordLeftClick();
            return StatsBroadcast::Forced;
        case kRightButtonDown:
            sink.RecordRightClick();
            return StatsBroadcast::Forced;
        case kMiddleButtonDown:
            return StatsBroadcast::Forced;  // not counted, but the page still refreshes
        case kMouseWheel:
            sink.RecordWheel();
            return StatsBroadcast::Forced;
        default:
            return StatsBroadcast::None;
    }
}

StatsBroadcast InputStatsRouter::OnMoves(const PointerMoves& moves, const StatsGate& gate, InputStatsSink& sink) {
    if (!gate.Open() || moves.empty()) {
        return StatsBroadcast::None;
    }
    std::vector<ScreenPoint> points;
    points.reserve(moves.size());
    for (const PointerSample& move : moves) {
        points.push_back(move.point);
    }
    sink.RecordMouseMoves(points);
    return StatsBroadcast::Throttled;
}

bool StatsBroadcastThrottle::Admit(std::uint64_t nowMs, bool force) {
    if (!force && any_ && nowMs - last_ < kIntervalMs) {
        return false;
    }
    last_ = nowMs;
    any_ = true;
    return true;
}

}  // namespace quorv
