#pragma once
// The network engine's request and answer. The image goes as one part of a multipart form in one HTTPS
// POST to the endpoint the user configured; the answer is a JSON object with an integer "code" (0 for
// success) and the recognised "text". The HTTP calls are behind a transport, so that the request and
// the answer's rules run without a network.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/config/config_keys.h"
#include "capture/ocr/ocr_trace.h"
#include "capture/ocr/text_recognition.h"

namespace quorv {

// The value of "ocr"/"engine" that picks the network engine; any other value (the default "system")
// picks the system's recogniser. The section and its keys are in app/config/config_keys.h.
inline constexpr char kOcrEngineNetwork[] = "network";

inline constexpr std::size_t kOcrAnswerLimit = 10 * 1024 * 1024;
// Time-outs of the request, in milliseconds.
inline constexpr int kOcrResolveTimeoutMs = 10000;
inline constexpr int kOcrConnectTimeoutMs = 10000;
inline constexpr int kOcrSendTimeoutMs = 30000;
inline constexpr int kOcrReceiveTimeoutMs = 30000;

// Where the request goes. Only "https://host[:port][/path]" is accepted: no other scheme, no user
// name or password, no fragment; the port defaults to 443 and the path to "/".
struct OcrEndpoint {
    std::string host;
    std::uint16_t port = 443;
    std::string path = "/";  // with the query, when there is one
};
std::optional<OcrEndpoint> ParseOcrEndpoint(std::string_view url);

// The form body and the header line that names its boundary. The boundary never occurs in the PNG.
struct OcrMultipartBody {
    std::string boundary;
    std::string header;  // "Content-Type: multipart/form-data; boundary=..."
    std::vector<std::uint8_t> bytes;
};
OcrMultipartBody BuildOcrMultipartBody(const std::vector<std::uint8_t>& png);

// The HTTP calls of one request. Each returns nullopt on success, else the failed call's step name and
// its system error code.
class OcrHttpTransport {
public:
    struct Failure {
        std::string step;
        std::uint32_t code = 0;
    };
    virtual ~OcrHttpTransport() = default;
    // Opens the session with the time-outs, connects, sends the whole body in one request with the
    // header line and receives the answer's headers; status gets the HTTP status.
    virtual std::optional<Failure> Send(const OcrEndpoint& endpoint, const std::string& header,
                                        const std::vector<std::uint8_t>& body, std::uint32_t& status) = 0;
    // Bytes of the answer ready to read; 0 at its end.
    virtual std::optional<Failure> Available(std::size_t& count) = 0;
    virtual std::optional<Failure> Read(std::uint8_t* into, std::size_t count, std::size_t& read) = 0;
};

// The answer's JSON: the text of a code-0 answer, else a failure through the trace. Throws
// nlohmann::json::parse_error for a body that is not JSON.
TextRecognitionResult ParseOcrAnswer(std::string_view body, OcrTrace& trace);

// One request and its answer. endpointSetting is the configured endpoint: without a valid https one
// nothing is sent. A JSON error of the answer is caught here and fails with its id.
TextRecognitionResult PostOcrImage(const std::vector<std::uint8_t>& png, OcrTrace& trace,
                                   std::string_view endpointSetting, OcrHttpTransport& transport);

}  // namespace quorv
