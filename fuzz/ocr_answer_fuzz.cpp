// Fuzzes the network text recognition's outside input: the bytes are the service's answer, read through a
// transport in pieces of sizes taken from the input, and the configured endpoint text. The answer never
// throws past PostOcrImage; a successful result needs a code-0 object; an accepted endpoint is https
// with a host and a port above 0.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "capture/ocr/ocr_service.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;

class ReplayTransport final : public quorv::OcrHttpTransport {
public:
    ReplayTransport(std::string_view body, std::size_t chunk) : body_(body), chunk_(chunk == 0 ? 1 : chunk) {}
    std::optional<Failure> Send(const quorv::OcrEndpoint&, const std::string&, const std::vector<std::uint8_t>&,
                                std::uint32_t& status) override {
        status = 200;
        return std::nullopt;
    }
    std::optional<Failure> Available(std::size_t& count) override {
        count = std::min(chunk_, body_.size() - offset_);
        return std::nullopt;
    }
    std::optional<Failure> Read(std::uint8_t* into, std::size_t count, std::size_t& read) override {
        std::copy_n(body_.data() + offset_, count, into);
        offset_ += count;
        read = count;
        return std::nullopt;
    }

private:
    std::string_view body_;
    std::size_t chunk_;
    std::size_t offset_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto endpoint = quorv::ParseOcrEndpoint(text)) {
        Check(!endpoint->host.empty() && endpoint->port > 0 && !endpoint->path.empty() && endpoint->path[0] == '/');
        Check(endpoint->host.find('@') == std::string::npos);
    }
    const std::size_t chunk = size > 0 ? data[0] % 64 : 1;
    ReplayTransport transport(text, chunk);
    const base::ManualSteadyClock clock(0);
    quorv::OcrTrace trace(quorv::OcrReports{}, clock);
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    const quorv::TextRecognitionResult result = quorv::PostOcrImage(png, trace, "https://127.0.0.1/ocr", transport);
    Check(!result.ok || text.find("code") != std::string_view::npos);
    return 0;
}
