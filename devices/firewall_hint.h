#pragma once
// Whether the device page tells the user that the firewall may keep other devices out. Windows Firewall
// blocks the discovery datagrams and the session listener until a rule allows them (and keeps them blocked
// on a network of the Public profile); the program then simply never hears from another device. The program
// changes no firewall rule itself: the page says what to allow.

#include <chrono>

namespace quorv {

// How long sharing runs without a word from another device before the hint shows.
inline constexpr std::chrono::seconds kFirewallHintAfter{60};

struct InboundEvidence {
    bool networkRunning = false;
    std::chrono::steady_clock::duration running{};  // since the listeners opened
    bool heardFromAnotherDevice = false;            // an announcement of another device, or a connection to us
};

bool ShouldShowFirewallHint(const InboundEvidence& evidence);

}  // namespace quorv
