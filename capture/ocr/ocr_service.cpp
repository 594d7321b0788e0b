#include "capture/ocr/ocr_service.h"

#include <algorithm>
#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/util/text_conversion.h"

namespace quorv {

namespace {

constexpr std::string_view kScheme = "https://";
constexpr std::string_view kBoundaryStem = "QuorvOcrImageBoundary";
constexpr std::string_view kPartHeaders =
    "Content-Disposition: form-data; name=\"image\"; filename=\"capture.png\"\r\n"
    "Content-Type: image/png\r\n\r\n";

bool Contains(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end(),
                       [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }) != bytes.end();
}

void Append(std::vector<std::uint8_t>& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace

std::optional<OcrEndpoint> ParseOcrEndpoint(std::string_view url) {
    if (url.size() <= kScheme.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = url[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i])
            return std::nullopt;
    }
    std::string_view rest = url.substr(kScheme.size());
    if (rest.find('#') != std::string_view::npos)
        return std::nullopt;
    for (char c : rest) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '\\')
            return std::nullopt;
    }
    const std::size_t pathStart = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, pathStart);
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return std::nullopt;
    OcrEndpoint endpoint;
    if (pathStart != std::string_view::npos) {
        endpoint.path = std::string(rest.substr(pathStart));
        if (endpoint.path.front() == '?')
            endpoint.path.insert(0, "/");
    }
    std::string_view host = authority;
    const std::size_t colon = authority.rfind(':');
    const bool bracketed = !authority.empty() && authority.front() == '[';
    if (colon != std::string_view::npos && (!bracketed || colon > authority.find(']'))) {
        const std::string_view portText = authority.substr(colon + 1);
        if (portText.empty() || portText.size() > 5)
            return std::nullopt;
        std::uint32_t port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9')
                return std::nullopt;
            port = port * 10 + static_cast<std::uint32_t>(c - '0');
        }
        if (port == 0 || port > 65535)
            return std::nullopt;
        endpoint.port = static_cast<std::uint16_t>(port);
        host = authority.substr(0, colon);
    }
    if (bracketed) {
        if (host.size() < 3 || host.back() != ']')
            return std::nullopt;
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty())
        return std::nullopt;
    endpoint.host = std::string(host);
    return endpoint;
}

OcrMultipartBody BuildOcrMultipartBody(const std::vector<std::uint8_t>& png) {
    OcrMultipartBody body;
    body.boundary = std::string(kBoundaryStem);
    for (unsigned suffix = 1; Contains(png, body.boundary); ++suffix)
        body.boundary = std::string(kBoundaryStem) + std::to_string(suffix);
    body.header = "Content-Type: multipart/form-data; boundary=" + body.boundary;
    const std::string opening = "--" + body.boundary + "\r\n" + std::string(kPartHeaders);
    const std::string closing = "\r\n--" + body.boundary + "--\r\n";
    body.bytes.reserve(opening.size() + png.size() + closing.size());
    Append(body.bytes, opening);
    body.bytes.insert(body.bytes.end(), png.begin(), png.end());
    Append(body.bytes, closing);
    return body;
}

TextRecognitionResult ParseOcrAnswer(std::string_view body, OcrTrace& trace) {
    trace.step = "parse_answer";
    const nlohmann::json answer = nlohmann::json::parse(body.begin(), body.end());
    if (!answer.is_object())
        return trace.Fail(0);
    const auto code = answer.find("code");
    if (code == answer.end() || !code->is_number_integer())
        return trace.Fail(0);
    const bool fits =
        code->is_number_unsigned()
            ? code->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
            : code->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                  code->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!fits)
        return trace.Fail(0);
    const auto value = static_cast<std::int32_t>(code->get<std::int64_t>());
    trace.fields[kOcrFieldServiceError] = static_cast<std::uint32_t>(value);
    if (value != 0)
        return trace.Fail(static_cast<std::uint32_t>(value), kOcrFieldServiceError);
    const auto text = answer.find("text");
    if (text == answer.end() || !text->is_string())
        return trace.Fail(0);
    TextRecognitionResult result;
    result.text = Utf8ToWide(text->get_ref<const std::string&>());
    result.ok = true;
    return result;
}

TextRecognitionResult PostOcrImage(const std::vector<std::uint8_t>& png, OcrTrace& trace,
                                   std::string_view endpointSetting, OcrHttpTransport& transport) {
    // Nothing leaves without an https endpoint that the user set: the failure's one log line names why.
    trace.step = endpointSetting.empty() ? "endpoint_missing" : "endpoint_not_https_without_user";
    const std::optional<OcrEndpoint> endpoint = ParseOcrEndpoint(endpointSetting);
    if (!endpoint)
        return trace.Fail(0);
    trace.step = "build_request";
    trace.fields["encoded_bytes"] = png.size();
    if (png.empty() || png.size() > 0xFFFFFFFFull)
        return trace.Fail(0);
    const OcrMultipartBody body = BuildOcrMultipartBody(png);
    if (body.bytes.size() > 0xFFFFFFFFull)
        return trace.Fail(0);

    std::uint32_t status = 0;
    if (auto failure = transport.Send(*endpoint, body.header, body.bytes, status)) {
        trace.step = failure->step;
        return trace.Fail(failure->code, kOcrFieldWin32Error);
    }
    trace.step = "check_status";
    trace.fields[kOcrFieldHttpStatus] = status;
    if (status < 200 || status > 299)
        return trace.Fail(status, kOcrFieldHttpStatus);

    trace.step = "read_answer";
    std::string answer;
    for (;;) {
        std::size_t available = 0;
        if (auto failure = transport.Available(available)) {
            trace.step = failure->step;
            return trace.Fail(failure->code, kOcrFieldWin32Error);
        }
        trace.fields["response_bytes"] = answer.size();
        if (available == 0)
            break;
        if (available > kOcrAnswerLimit || answer.size() > kOcrAnswerLimit - available)
            return trace.Fail(0);
        const std::size_t before = answer.size();
        answer.resize(before + available);
        std::size_t read = 0;
        if (auto failure = transport.Read(reinterpret_cast<std::uint8_t*>(answer.data()) + before, available, read)) {
            trace.step = failure->step;
            return trace.Fail(failure->code, kOcrFieldWin32Error);
        }
        answer.resize(before + std::min(read, available));
    }
    try {
        return ParseOcrAnswer(answer, trace);
    } catch (const nlohmann::json::exception& e) {
        return trace.Fail(static_cast<std::uint32_t>(e.id), kOcrFieldJsonError);
    }
}

}  // namespace quorv
