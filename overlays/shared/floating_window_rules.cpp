#include "overlays/shared/floating_window_rules.h"

namespace quorv {

namespace {

constexpr std::uint64_t kRaiseOftenMs = 1000;
constexpr std::uint64_t kFollowMs = 5000;
constexpr unsigned kOftenSpacingMs = 100;
constexpr unsigned kLaterSpacingMs = 500;

// Windows of the program that keep the front they took over the floating windows.
bool KeepsFront(WindowRole role) {
    switch (role) {
        case WindowRole::TrayMenu:
        case WindowRole::Tips:
        case WindowRole::PinMenu:
        case WindowRole::SelectionToolbar:
        case WindowRole::GestureOverlay:
        case WindowRole::FindMouse:
        case WindowRole::Screenshot:
        case WindowRole::KeyEcho:
        case WindowRole::CropLock:
            return true;
        default:
            return IsFloatingRole(role);
    }
}

}  // namespace

bool IsFloatingRole(WindowRole role) {
    return role == WindowRole::Pin || role == WindowRole::LongScreenshot || role == WindowRole::QrCode;
}

FloatingRaise DecideFloatingRaise(const ForegroundFacts& front, bool restacksOverTopmost) {
    if (!front.present || (front.ours && KeepsFront(front.role)))
        return FloatingRaise::None;
    if (restacksOverTopmost)
        return FloatingRaise::Follow;
    return front.topmost ? FloatingRaise::Once : FloatingRaise::None;
}

std::optional<unsigned> NextFollowRaiseMs(std::uint64_t ageMs) {
    if (ageMs < kRaiseOftenMs)
        return kOftenSpacingMs;
    if (ageMs < kFollowMs)
        return kLaterSpacingMs;
    return std::nullopt;
}

}  // namespace quorv
