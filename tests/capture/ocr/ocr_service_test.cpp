// The network engine's request and answer rules against a fake transport, and the failure reports of
// the trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "capture/ocr/ocr_service.h"

namespace quorv {
namespace {

struct RecordedEvent {
    std::string category;
    std::string name;
    std::string detail;
    DiagnosticFields fields;
};

struct FakeReports {
    bool on = true;
    std::vector<RecordedEvent> events;
    OcrReports Make() {
        OcrReports reports;
        reports.enabled = [this] { return on; };
        reports.record = [this](std::string category, std::string name, std::string detail, DiagnosticFields fields) {
            events.push_back({category, name, detail, fields});
        };
        return reports;
    }
};

// Answers with a status and a body handed out in chunks; counts what was asked of it.
class FakeTransport final : public OcrHttpTransport {
public:
    std::uint32_t status = 200;
    std::string body;
    std::size_t chunk = 1000;
    std::optional<Failure> sendFailure;
    int sends = 0;
    std::size_t bytesRead = 0;
    std::string sentHeader;
    std::vector<std::uint8_t> sentBody;
    OcrEndpoint sentTo;

    std::optional<Failure> Send(const OcrEndpoint& endpoint, const std::string& header,
                                const std::vector<std::uint8_t>& sent, std::uint32_t& answerStatus) override {
        ++sends;
        sentTo = endpoint;
        sentHeader = header;
        sentBody = sent;
        answerStatus = status;
        return sendFailure;
    }
    std::optional<Failure> Available(std::size_t& count) override {
        count = std::min(chunk, body.size() - bytesRead);
        return std::nullopt;
    }
    std::optional<Failure> Read(std::uint8_t* into, std::size_t count, std::size_t& read) override {
        std::memcpy(into, body.data() + bytesRead, count);
        bytesRead += count;
        read = count;
        return std::nullopt;
    }
};

const std::vector<std::uint8_t> kPng{0x89, 'P', 'N', 'G', 1, 2, 3};
constexpr const char* kEndpoint = "https://127.0.0.1:8443/recognize";

struct Outcome {
    TextRecognitionResult result;
    std::vector<RecordedEvent> events;
    int sends = 0;
};

Outcome PostImage(FakeTransport& transport, std::string_view endpoint = kEndpoint) {
    FakeReports reports;
    const base::ManualSteadyClock clock(0);
    OcrTrace trace(reports.Make(), clock);
    Outcome outcome;
    outcome.result = PostOcrImage(kPng, trace, endpoint, transport);
    outcome.events = reports.events;
    outcome.sends = transport.sends;
    return outcome;
}

TEST(OcrAnswer, TableOfAnswers) {
    struct Case {
        const char* what;
        std::uint32_t status;
        std::string body;
        bool ok;
        std::wstring text;
        std::string detail;  // of the failure event
    };
    const Case cases[] = {
        {"empty text", 200, R"({"code":0,"text":""})", true, L"", ""},
        {"text", 204, R"({"code":0,"text":"héllo\n中文"})", true, L"héllo\n中文", ""},
        {"service code", 200, R"({"code":3,"text":"x"})", false, L"", "3"},
        {"negative service code", 200, R"({"code":-2})", false, L"", "4294967294"},
        {"code 2^31", 200, R"({"code":2147483648,"text":""})", false, L"", ""},
        {"string code", 200, R"({"code":"0","text":""})", false, L"", ""},
        {"fractional code", 200, R"({"code":0.0,"text":""})", false, L"", ""},
        {"no code", 200, R"({"text":"x"})", false, L"", ""},
        {"numeric text", 200, R"({"code":0,"text":5})", false, L"", ""},
        {"no text", 200, R"({"code":0})", false, L"", ""},
        {"not an object", 200, R"([0])", false, L"", ""},
        {"not JSON", 200, "<html>", false, L"", "101"},  // the JSON library's error id
        {"empty body", 200, "", false, L"", "101"},
        {"404", 404, R"({"code":0,"text":"ignored"})", false, L"", "404"},
        {"199", 199, R"({"code":0,"text":""})", false, L"", "199"},
        {"300", 300, R"({"code":0,"text":""})", false, L"", "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTransport transport;
        transport.status = c.status;
        transport.body = c.body;
        transport.chunk = 3;  // the answer arrives in pieces
        const Outcome outcome = PostImage(transport);
        EXPECT_EQ(outcome.result.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(outcome.result.text, c.text);
            EXPECT_TRUE(outcome.events.empty());
        } else {
            ASSERT_EQ(outcome.events.size(), 1u);
            EXPECT_EQ(outcome.events[0].category, "ocr");
            EXPECT_EQ(outcome.events[0].detail, c.detail);
        }
    }
}

TEST(OcrAnswer, JsonErrorIsReportedWithItsId) {
    FakeTransport transport;
    transport.body = "{not json";
    const Outcome outcome = PostImage(transport);
    ASSERT_EQ(outcome.events.size(), 1u);
    EXPECT_EQ(outcome.events[0].detail, "101");  // the JSON library's parse error
    EXPECT_EQ(outcome.events[0].fields.at("json_error"), 101);
    EXPECT_EQ(outcome.events[0].fields.at("http_status"), 200);
}

TEST(OcrAnswer, StopsReadingAtTheLimit) {
    FakeTransport transport;
    transport.body.assign(kOcrAnswerLimit + 100, ' ');
    transport.chunk = 1 << 20;
    const Outcome outcome = PostImage(transport);
    EXPECT_FALSE(outcome.result.ok);
    EXPECT_LE(transport.bytesRead, kOcrAnswerLimit);
    EXPECT_EQ(outcome.events.at(0).detail, "");

    // Exactly the limit is read, then fails as not JSON at its first byte (a parse through ten megabytes
    // of white space would only cost time).
    FakeTransport exact;
    exact.body.assign(kOcrAnswerLimit, 'x');
    exact.chunk = 1 << 20;
    const Outcome read = PostImage(exact);
    EXPECT_EQ(exact.bytesRead, kOcrAnswerLimit);
    ASSERT_EQ(read.events.size(), 1u);
    EXPECT_EQ(read.events[0].fields.at("json_error"), 101);
}

TEST(OcrRequest, TransportFailureCarriesTheSystemCode) {
    FakeTransport transport;
    transport.sendFailure = OcrHttpTransport::Failure{"connect", 12029};
    const Outcome outcome = PostImage(transport);
    EXPECT_FALSE(outcome.result.ok);
    ASSERT_EQ(outcome.events.size(), 1u);
    EXPECT_EQ(outcome.events[0].name, "connect");
    EXPECT_EQ(outcome.events[0].detail, "12029");
    EXPECT_EQ(outcome.events[0].fields.at("win32_error"), 12029);
    EXPECT_EQ(outcome.events[0].fields.at("encoded_bytes"), static_cast<std::int64_t>(kPng.size()));
}

TEST(OcrRequest, NothingIsSentWithoutAnHttpsEndpoint) {
    for (const char* endpoint :
         {"", "http://127.0.0.1:8080/ocr", "https://user:secret@127.0.0.1/ocr", "ftp://x", "https://", "https://:443/",
          "https://127.0.0.1:0/", "https://127.0.0.1:70000/", "https://127.0.0.1/a#frag", "https://127.0.0.1/a b"}) {
        SCOPED_TRACE(endpoint);
        FakeTransport transport;
        const Outcome outcome = PostImage(transport, endpoint);
        EXPECT_FALSE(outcome.result.ok);
        EXPECT_EQ(outcome.sends, 0);
        EXPECT_EQ(outcome.events.size(), 1u);
    }
}

TEST(OcrRequest, EndpointParts) {
    const auto plain = ParseOcrEndpoint("HTTPS://ocr.example.test");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->host, "ocr.example.test");
    EXPECT_EQ(plain->port, 443);
    EXPECT_EQ(plain->path, "/");
    const auto full = ParseOcrEndpoint("https://127.0.0.1:1/v1/ocr?lang=en");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->host, "127.0.0.1");
    EXPECT_EQ(full->port, 1);
    EXPECT_EQ(full->path, "/v1/ocr?lang=en");
    const auto v6 = ParseOcrEndpoint("https://[::1]:9443");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->port, 9443);
    const auto query = ParseOcrEndpoint("https://h?x=1");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->path, "/?x=1");
}

TEST(OcrRequest, BodyIsOneMultipartPartWithTheImage) {
    FakeTransport transport;
    transport.body = R"({"code":0,"text":"ok"})";
    ASSERT_TRUE(PostImage(transport).result.ok);
    EXPECT_EQ(transport.sentTo.path, "/recognize");
    EXPECT_EQ(transport.sentTo.port, 8443);
    const std::string body(transport.sentBody.begin(), transport.sentBody.end());
    const std::string boundary = transport.sentHeader.substr(transport.sentHeader.find("boundary=") + 9);
    EXPECT_EQ(transport.sentHeader, "Content-Type: multipart/form-data; boundary=" + boundary);
    EXPECT_EQ(body.rfind("--" + boundary + "\r\n", 0), 0u);
    const std::string png(kPng.begin(), kPng.end());
    const std::string closing = "\r\n--" + boundary + "--\r\n";
    EXPECT_NE(body.find("\r\n\r\n" + png + closing), std::string::npos);
    EXPECT_EQ(body.size() - body.rfind(closing), closing.size());
}

TEST(OcrRequest, BoundaryNeverOccursInTheImage) {
    const std::string first = BuildOcrMultipartBody(kPng).boundary;
    std::string hostile = "\x89PNG--" + first + "--\r\n";
    hostile += BuildOcrMultipartBody({}).boundary + "1";
    const std::vector<std::uint8_t> png(hostile.begin(), hostile.end());
    const OcrMultipartBody body = BuildOcrMultipartBody(png);
    EXPECT_NE(body.boundary, first);
    EXPECT_EQ(hostile.find(body.boundary), std::string::npos);
    const std::string text(body.bytes.begin(), body.bytes.end());
    // The boundary occurs exactly twice: opening and closing.
    std::size_t count = 0;
    for (std::size_t at = text.find(body.boundary); at != std::string::npos; at = text.find(body.boundary, at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

TEST(OcrTrace, ReportsOnlyWhileReportsAreOn) {
    FakeReports reports;
    reports.on = false;
    base::ManualSteadyClock clock(100 * base::kNanosecondsPerMs);
    OcrTrace trace(reports.Make(), clock);
    PixelImage image;
    image.width = 3;
    image.height = 2;
    image.pixels.resize(6);
    trace.RecordImage(image);
    trace.step = "decode";
    EXPECT_FALSE(trace.Fail(5, "hresult").ok);
    EXPECT_TRUE(reports.events.empty());

    reports.on = true;
    clock.AdvanceMs(42);
    trace.step = "recognize";
    EXPECT_FALSE(trace.Fail(0x80004005u, "hresult").ok);
    ASSERT_EQ(reports.events.size(), 1u);
    const RecordedEvent& event = reports.events[0];
    EXPECT_EQ(event.name, "recognize");
    EXPECT_EQ(event.detail, "2147500037");
    EXPECT_EQ(event.fields.at("elapsed_ms"), 42);
    EXPECT_EQ(event.fields.at("image_width"), 3);
    EXPECT_EQ(event.fields.at("image_height"), 2);
    EXPECT_EQ(event.fields.at("image_stride"), 12);
    EXPECT_EQ(event.fields.at("input_bytes"), 24);
    EXPECT_EQ(event.fields.at("hresult"), 0x80004005LL);
    EXPECT_TRUE(trace.fields.empty());  // the sending empties them
    for (const auto& [name, value] : event.fields)
        EXPECT_TRUE(IsAllowedDiagnosticField(name)) << name;
}

TEST(TextRecognition, AnImageWithoutPixelsFailsAtOnce) {
    EXPECT_FALSE(RecognizeText(PixelImage{}, NoErrorReports()).ok);
    EXPECT_FALSE(RecognizeTextOnline(PixelImage{}, "https://127.0.0.1:1/ocr", NoErrorReports()).ok);
}

}  // namespace
}  // namespace quorv
