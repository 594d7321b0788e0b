// Fuzzes what a connection's read path takes: the first byte chooses whether the bytes arrive
// before the handshake or after it (then with the peer's hello first, paired or not), the rest
// goes onto the connection as it is, frame headers included.

#include <cstddef>
#include <cstdint>

#include "fuzz/device_session_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static device_fuzz::Harness harness;
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const bool established = (mode & 1) != 0;
    const bool trusted = (mode & 2) != 0;
    const bool hello = (mode & 4) != 0;
    harness.Run(trusted, established, hello, {std::vector<std::uint8_t>(data + 1, data + size)}, false);
    return 0;
}
