#include "devices/input_desktop.h"

namespace quorv {

InputRefusal DesktopInputRefusal(const InputDesktopFacts& facts) {
    if (!facts.remoteSession &&
        (facts.consoleSession == kNoConsoleSession || facts.consoleSession != facts.ownSession))
        return InputRefusal::OtherSession;
    if (!facts.inputDesktopOpened || !facts.inputDesktopIsOurs)
        return InputRefusal::Locked;
    return InputRefusal::None;
}

std::string_view InputRefusalReason(InputRefusal refusal) {
    switch (refusal) {
        case InputRefusal::Locked:
            return "locked";
        case InputRefusal::OtherSession:
            return "other_session";
        case InputRefusal::Elevated:
        case InputRefusal::None:
            break;
    }
    return "elevated";
}

InputRefusal InputRefusalOfReason(std::string_view reason) {
    if (reason == "locked")
        return InputRefusal::Locked;
    if (reason == "other_session")
        return InputRefusal::OtherSession;
    return InputRefusal::Elevated;
}

}  // namespace quorv
