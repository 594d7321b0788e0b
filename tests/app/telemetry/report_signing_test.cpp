#include "app/telemetry/report_signing.h"

#include <string>

#include <gtest/gtest.h>

#include "app/telemetry/telemetry_event.h"
#include "app/telemetry/telemetry_platform.h"

namespace quorv {
namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    return HexLower(bytes.data(), bytes.size());
}

std::string HeaderLine(const std::string& headers, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = headers.find("\r\n", start) + 2;
    return headers.substr(start, headers.find("\r\n", start) - start);
}

TEST(ReportSigningTest, HashesMatchPublishedVectors) {
    EXPECT_EQ(Hex(HashSha256(kHashPlain, {}, AsBytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // HMAC-SHA-256 test case 2 of RFC 4231.
    EXPECT_EQ(Hex(HashSha256(kHashHmac, AsBytes("Jefe"), AsBytes("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(ReportSigningTest, SignsWithTheExpectedHeadersAndSignature) {
    const ReportCredentials credentials{"client-1", "key-1"};
    const std::string nonce = "0123456789abcdef0123456789abcdef";
    const std::string headers = SignReportRequest("/v1/events", AsBytes("{\"a\":1}"), credentials, 1700000000, nonce);
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(HeaderLine(headers, 0), "X-Quorv-Client: client-1");
    EXPECT_EQ(HeaderLine(headers, 1), "X-Quorv-Timestamp: 1700000000");
    EXPECT_EQ(HeaderLine(headers, 2), "X-Quorv-Nonce: " + nonce);
    // Computed independently of this program.
    EXPECT_EQ(HeaderLine(headers, 3), "X-Quorv-Signature: Q0kVTcsFm2cVRSOD1UfEhnbkaFydA61cgqMOJ0mT9TE=");
    EXPECT_EQ(headers.find("key-1"), std::string::npos);
}

TEST(ReportSigningTest, EveryRequestGetsItsOwnSignature) {
    const ReportCredentials credentials{"client-1", "key-1"};
    const std::string a = SignReportRequest("/v1/events", AsBytes("same"), credentials, 1700000000);
    const std::string b = SignReportRequest("/v1/events", AsBytes("same"), credentials, 1700000000);
    ASSERT_FALSE(a.empty());
    EXPECT_NE(HeaderLine(a, 2), HeaderLine(b, 2));
    EXPECT_NE(HeaderLine(a, 3), HeaderLine(b, 3));
    const std::string later =
        SignReportRequest("/v1/events", AsBytes("same"), credentials, 1700000001, "0123456789abcdef0123456789abcdef");
    const std::string earlier =
        SignReportRequest("/v1/events", AsBytes("same"), credentials, 1700000000, "0123456789abcdef0123456789abcdef");
    EXPECT_NE(HeaderLine(later, 3), HeaderLine(earlier, 3));
}

TEST(ReportSigningTest, RefusesUnusableCredentials) {
    const ReportCredentials cases[] = {
        {"", "key"},
        {"client", ""},
        {"client\r\nX-Injected: 1", "key"},
        {"client id", "key"},
    };
    for (const ReportCredentials& c : cases) {
        EXPECT_EQ(SignReportRequest("/v1/events", AsBytes("x"), c, 1, "n"), "") << c.clientId;
    }
}

}  // namespace
}  // namespace quorv
