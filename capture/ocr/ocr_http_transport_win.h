#pragma once
// The network engine's request over WinHTTP: one synchronous session per request, TLS with the
// system's certificate checks, the engine's time-outs. The handles close (request, connection, session)
// when the transport goes.

#include <windows.h>
#include <winhttp.h>

#include "capture/ocr/ocr_service.h"

namespace quorv {

class WinHttpOcrTransport final : public OcrHttpTransport {
public:
    WinHttpOcrTransport() = default;
    ~WinHttpOcrTransport() override;
    WinHttpOcrTransport(const WinHttpOcrTransport&) = delete;
    WinHttpOcrTransport& operator=(const WinHttpOcrTransport&) = delete;

    std::optional<Failure> Send(const OcrEndpoint& endpoint, const std::string& header,
                                const std::vector<std::uint8_t>& body, std::uint32_t& status) override;
    std::optional<Failure> Available(std::size_t& count) override;
    std::optional<Failure> Read(std::uint8_t* into, std::size_t count, std::size_t& read) override;

private:
    HINTERNET session_ = nullptr;
    HINTERNET connection_ = nullptr;
    HINTERNET request_ = nullptr;
};

}  // namespace quorv
