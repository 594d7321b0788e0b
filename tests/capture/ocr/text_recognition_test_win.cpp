// The system engine and the network transport: neither throws. Under Wine the system recognizer cannot be
// activated and fails; on Windows it reads an image without text as nothing found. On a window's
// single-threaded apartment it fails everywhere, and so does the network service, which does not exist here.

#include "capture/ocr/text_recognition.h"

#include <objbase.h>
#include <windows.h>
#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "capture/ocr/ocr_http_transport_win.h"
#include "capture/ocr/ocr_service.h"
#include "tests/support/wine_detection_win.h"

namespace quorv {
namespace {

using test_support::RunningUnderWine;

// What the system recognizer gives for an image without text: a failure under Wine, nothing found elsewhere
// (a Windows without any recognition language fails too, which says so).
void ExpectNoTextRead(const TextRecognitionResult& result) {
    if (RunningUnderWine()) {
        EXPECT_FALSE(result.ok) << "the runtime recognizer cannot be activated under Wine";
        return;
    }
    EXPECT_TRUE(result.ok) << "the system recognizer failed (is an OCR language installed?)";
    EXPECT_TRUE(result.text.empty());
}

PixelImage Grey(std::int32_t width, std::int32_t height) {
    PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF808080u);  // opaque grey
    return image;
}

TEST(SystemTextRecognition, FindsNoTextWithoutThrowingOnAPoolThread) {
    TextRecognitionResult result;
    result.ok = true;
    bool threw = false;
    std::thread worker([&] {
        try {
            result = RecognizeText(Grey(40, 20), NoErrorReports());
        } catch (...) {
            threw = true;
        }
    });
    worker.join();
    EXPECT_FALSE(threw);
    ExpectNoTextRead(result);
}

TEST(SystemTextRecognition, FailsOnASingleThreadedApartmentThread) {
    TextRecognitionResult result;
    result.ok = true;
    std::thread ui([&] {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        result = RecognizeText(Grey(8, 8), NoErrorReports());
        // The thread's apartment is left as it was.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
        CoUninitialize();
        CoUninitialize();
    });
    ui.join();
    EXPECT_FALSE(result.ok) << "the recognizer needs the multithreaded apartment, on Windows too";
}

TEST(NetworkTextRecognition, NothingLeavesWithoutAnEndpoint) {
    // The configuration has no "ocr"/"endpoint": the call fails before any request.
    EXPECT_FALSE(RecognizeTextOnline(Grey(4, 4), "", NoErrorReports()).ok);
}

TEST(NetworkTextRecognition, ClosedPortFailsAtSending) {
    const auto endpoint = ParseOcrEndpoint("https://127.0.0.1:1/ocr");
    ASSERT_TRUE(endpoint);
    WinHttpOcrTransport transport;
    std::uint32_t status = 0;
    const std::vector<std::uint8_t> body(16, 'x');
    const auto failure = transport.Send(*endpoint, "Content-Type: multipart/form-data; boundary=b", body, status);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->step, "send_request");
    EXPECT_NE(failure->code, 0u);
}

// A local server that answers in clear text: the request must go out as TLS and fail, never fall back.
TEST(NetworkTextRecognition, PlainServerIsRefusedAndSeesOnlyTls) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(listener, INVALID_SOCKET);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    int length = sizeof(address);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    std::atomic<int> firstByte{-1};
    std::thread server([&] {
        SOCKET client = accept(listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        char byte = 0;
        if (recv(client, &byte, 1, 0) == 1)
            firstByte = static_cast<unsigned char>(byte);
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 22\r\n\r\n{\"code\":0,\"text\":\"x\"}";
        send(client, answer, sizeof(answer) - 1, 0);
        closesocket(client);
    });
    const std::string url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/ocr";
    const auto endpoint = ParseOcrEndpoint(url);
    ASSERT_TRUE(endpoint);
    const base::ManualSteadyClock clock(0);
    OcrTrace trace(OcrReports{}, clock);
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    WinHttpOcrTransport transport;
    const TextRecognitionResult result = PostOcrImage(png, trace, url, transport);
    closesocket(listener);
    server.join();
    WSACleanup();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(firstByte.load(), 0x16);  // a TLS handshake record, not "POST"
}

}  // namespace
}  // namespace quorv
