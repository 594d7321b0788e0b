// Fuzzes the message dispatch of a connection past its handshake: the first byte chooses a paired
// or an unpaired peer and whether its valid hello comes first; the rest, split at every 0xff
// byte, becomes protected messages (hello, layout, pairing or anything else).

#include <cstddef>
#include <cstdint>

#include "fuzz/device_session_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static device_fuzz::Harness harness;
    if (size == 0)
        return 0;
    const bool trusted = (data[0] & 1) != 0;
    const bool hello = (data[0] & 2) != 0;
    harness.Run(trusted, true, hello, device_fuzz::SplitMessages(data + 1, size - 1), true);
    return 0;
}
