// Fuzzes the "hello" of an unpaired device past its handshake: the input is a JSON object whose
// members (name, screen size, displays, an id other than the handshake's, anything else) join the
// hello's type, version, id and channel; input that is no object becomes the name. Checked after every input besides
// what the harness checks: no record is left once the session has closed (a hello refused half way leaves nothing), and
// every name and display id the service keeps is bounded and free of control, reordering and invisible characters.

#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/device_text.h"
#include "devices/peer_text.h"
#include "fuzz/device_session_harness.h"

namespace {

bool IsClean(const std::string& text, std::size_t limit) {
    return text.size() <= limit && quorv::CleanPeerText(text, limit) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static device_fuzz::Harness harness;
    const std::string input(reinterpret_cast<const char*>(data), size);
    nlohmann::json hello = nlohmann::json::parse(input, nullptr, false);
    if (!hello.is_object())
        hello = {{"name", input}};
    hello["type"] = "hello";
    hello["version"] = quorv::kProtocolVersion;
    if (!hello.contains("device_id"))
        hello["device_id"] = device_fuzz::kPeerId;
    hello["channel"] = "control";
    const std::string text = hello.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    harness.Run(false, true, false, {std::vector<std::uint8_t>(text.begin(), text.end())}, true);
    // The session has closed by now: a stranger that only said hello (accepted or refused half
    // way) leaves no record and no name.
    fuzz_support::Check(harness.Service().peers.empty());
    for (const auto& [id, peer] : harness.Service().peers) {
        fuzz_support::Check(IsClean(peer.name, quorv::kMaxPeerNameBytes));
        for (const quorv::DisplayInfo& display : peer.displays)
            fuzz_support::Check(IsClean(display.id, quorv::kMaxDisplayIdBytes));
    }
    return 0;
}
