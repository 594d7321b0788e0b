#pragma once
// Whether this computer's desktop takes the input a controlling peer sends, and the reason it gives the peer
// when it does not. Injected input reaches only the input desktop of the session at the console: while the
// computer is locked (or shows the elevation prompt) the input desktop is the secure one, and while another
// user is switched to, this session is not at the console; the system drops the input either way without
// telling. The facts are read by the platform's injector.

#include <cstdint>
#include <string_view>

namespace quorv {

enum class InputRefusal : std::uint8_t {
    None,
    Elevated,      // the window in front runs as administrator
    Locked,        // the input desktop is not this program's (lock screen, elevation prompt)
    OtherSession,  // another session is at the console (another user is switched to)
};

inline constexpr std::uint32_t kNoConsoleSession = 0xFFFFFFFFu;

struct InputDesktopFacts {
    bool inputDesktopOpened = true;  // the input desktop could be opened (it cannot while it is the secure one)
    bool inputDesktopIsOurs = true;  // its name is the one of the desktop this program runs on
    bool remoteSession = false;      // this session is a remote one, which is never at the console
    std::uint32_t ownSession = 0;
    std::uint32_t consoleSession = 0;  // kNoConsoleSession while no session is attached to it
};

InputRefusal DesktopInputRefusal(const InputDesktopFacts& facts);

// The "reason" of an "input_refused" record, and back; a reason this version does not know reads as
// Elevated, the only one older versions sent.
std::string_view InputRefusalReason(InputRefusal refusal);
InputRefusal InputRefusalOfReason(std::string_view reason);

}  // namespace quorv
