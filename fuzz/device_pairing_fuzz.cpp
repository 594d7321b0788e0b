// Fuzzes the pairing exchange of a connection past its handshake and hello: the first byte chooses
// a paired or an unpaired peer; the rest, split at every 0xff byte, becomes one message per chunk,
// whose first byte chooses the kind (request, commitment, nonce, acceptance, rejection, busy, ping,
// key, or the chunk's own text) and whose other bytes give the commitment or nonce. The harness
// checks that an unpaired peer never gets stored (no sequence of messages pairs without the user)
// and that a closed session leaves no request shown or waiting for the user.

#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/device_text.h"
#include "fuzz/device_session_harness.h"

namespace {

std::vector<std::uint8_t> Message(const std::vector<std::uint8_t>& chunk) {
    if (chunk.empty())
        return {};
    const std::vector<std::uint8_t> rest(chunk.begin() + 1, chunk.end());
    nlohmann::json message;
    switch (chunk[0] % 9) {
        case 0:
            message = {{"type", "pair_request"}};
            break;
        case 1:
            message = {{"type", "pair_commit"}, {"commitment", quorv::HexEncode(rest)}};
            break;
        case 2:
            message = {{"type", "pair_nonce"}, {"nonce", quorv::HexEncode(rest)}};
            break;
        case 3:
            message = {{"type", "pair_accept"}};
            break;
        case 4:
            message = {{"type", "pair_reject"}};
            break;
        case 5:
            message = {{"type", "ping"}};
            break;
        case 6:
            message = {{"type", "key"}, {"message", 256}, {"vk", 0x5B}, {"scan", 0x5B}, {"extended", true}};
            break;
        case 7:
            message = {{"type", "pair_busy"}};
            break;
        default:
            return rest;
    }
    const std::string text = quorv::CanonicalDump(message);
    return {text.begin(), text.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static device_fuzz::Harness harness;
    if (size == 0)
        return 0;
    const bool trusted = (data[0] & 1) != 0;
    std::vector<std::vector<std::uint8_t>> messages;
    for (const auto& chunk : device_fuzz::SplitMessages(data + 1, size - 1))
        messages.push_back(Message(chunk));
    harness.Run(trusted, true, true, messages, true);
    return 0;
}
