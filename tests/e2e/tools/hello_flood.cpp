// A console tool of the end-to-end scenarios: a stranger on the network against quorv.exe's session
// listener. One device asks to pair (which brings the settings window forward on the device page)
// and stays connected; then COUNT devices with fresh ids each say hello with a name of NAME_BYTES
// bytes and leave. Prints "asked <code>" and "hellos <sent>"; exits 1 when the first device could not
// ask. The asking device waits up to a minute for each answer (a loaded machine answers late); the
// flooding ones give up after the fake peer's few seconds.
//   hello-flood ADDRESS PORT COUNT NAME_BYTES

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/devices/fake_peer.h"

namespace {

using quorv::test::FakePeer;

constexpr std::chrono::milliseconds kAskerPatience{60000};

// FakePeer::Open on the control channel with the asker's patience for each answer; the step that failed
// goes to stderr.
bool OpenPatiently(FakePeer& peer, std::uint16_t port) {
    if (!peer.Connect(port)) {
        std::fprintf(stderr, "hello-flood: no connection\n");
        return false;
    }
    const auto message = peer.Signed(peer.CryptoClient("control"));
    peer.SendPlain(message);
    if (!peer.FinishClientHandshake(message, kAskerPatience)) {
        std::fprintf(stderr, "hello-flood: no handshake\n");
        return false;
    }
    if (!peer.ReceiveType("hello", kAskerPatience)) {
        std::fprintf(stderr, "hello-flood: no hello\n");
        return false;
    }
    peer.Send(peer.Hello("control"));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using quorv::test::FakeIdentity;
    using quorv::test::FakePeer;
    if (argc != 5) {
        std::fprintf(stderr, "usage: hello-flood ADDRESS PORT COUNT NAME_BYTES\n");
        return 2;
    }
    asio::error_code error;
    const auto address = asio::ip::make_address_v4(argv[1], error);
    const auto port = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10));
    const unsigned long count = std::strtoul(argv[3], nullptr, 10);
    const std::string name(std::strtoul(argv[4], nullptr, 10), 'n');
    if (error || port == 0) {
        std::fprintf(stderr, "hello-flood: bad address or port\n");
        return 2;
    }

    FakeIdentity asker("ee" + std::string(30, '0'));
    FakePeer asking(asker);
    asking.address = address;
    if (!OpenPatiently(asking, port)) {
        std::fprintf(stderr, "hello-flood: the asking device got no session\n");
        return 1;
    }
    const std::string code = asking.AskToPair(kAskerPatience);
    std::printf("asked %s\n", code.c_str());
    std::fflush(stdout);
    if (code.empty())
        return 1;

    FakeIdentity stranger("ff" + std::string(30, '0'));
    unsigned long sent = 0;
    for (unsigned long i = 0; i < count; ++i) {
        const std::string digits = std::to_string(i);
        stranger.deviceId = "ff" + std::string(30 - digits.size(), '0') + digits;
        FakePeer peer(stranger);
        peer.address = address;
        if (!peer.Open(port, "control", false) || !peer.ReceiveType("hello"))
            continue;
        nlohmann::json hello = peer.Hello("control");
        hello["name"] = name;
        peer.Send(hello);
        peer.WaitClosed(std::chrono::milliseconds(200));
        ++sent;
    }
    std::printf("hellos %lu\n", sent);
    return 0;
}
