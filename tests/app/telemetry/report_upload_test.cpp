#include "app/telemetry/report_upload.h"

#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/telemetry/fake_report_transport.h"
#include "app/telemetry/report_test_folder.h"

namespace quorv {
namespace {

using testing::FakeReportTransport;
using testing::HeaderValue;
using testing::ReportTestFolder;

TEST(ReportUploadTest, ParsesHttpsAddressesOnly) {
    const struct {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* target;
    } cases[] = {
        {"https://reports.example.test/base/v1/events", true, "reports.example.test", 443, "/base/v1/events"},
        {"HTTPS://host:8443", true, "host", 8443, "/"},
        {"https://host?x=1", true, "host", 443, "/?x=1"},
        {"https://[::1]:9000/p#frag", true, "::1", 9000, "/p"},
        {"http://host/p", false, "", 0, ""},
        {"https://", false, "", 0, ""},
        {"https://user:pw@host/p", false, "", 0, ""},
        {"https://host:0/", false, "", 0, ""},
        {"https://host:70000/", false, "", 0, ""},
        {"https://host:/", false, "", 0, ""},
        {"ftp://host", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        const auto url = ParseHttpsUrl(c.url);
        ASSERT_EQ(url.has_value(), c.ok) << c.url;
        if (!url)
            continue;
        EXPECT_EQ(url->host, c.host) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
        EXPECT_EQ(url->target, c.target) << c.url;
    }
}

class ReportUploadFixture : public ::testing::Test {
protected:
    UploadContext Context() {
        UploadContext context;
        context.transport = &transport;
        context.credentials = {"client-1", "key-1"};
        context.cancelled = &cancelled;
        context.unixSeconds = [] { return std::int64_t{1700000000}; };
        return context;
    }
    FakeReportTransport transport;
    std::atomic<bool> cancelled{false};
};

TEST_F(ReportUploadFixture, SuccessIsAStatusFrom200To299) {
    const struct {
        std::optional<int> status;
        bool sent;
    } cases[] = {{200, true},  {204, true},  {299, true},  {199, false},
                 {300, false}, {400, false}, {500, false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        transport.SetStatus(c.status);
        EXPECT_EQ(SendEventReport(Context(), "https://r.example.test", {{"a", 1}}), c.sent) << c.status.value_or(-1);
    }
}

TEST_F(ReportUploadFixture, BuildsTheRequestFromTheEndpointWithoutTrailingSlashes) {
    ASSERT_TRUE(SendEventReport(Context(), "https://r.example.test:8443/base///", {{"a", 1}}));
    const auto requests = transport.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const HttpsRequest& request = requests[0];
    EXPECT_EQ(request.host, "r.example.test");
    EXPECT_EQ(request.port, 8443);
    EXPECT_EQ(request.target, "/base/v1/events");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(std::string(request.body.begin(), request.body.end()), "{\"a\":1}");
    EXPECT_EQ(HeaderValue(request, "Content-Type"), "application/json");
    EXPECT_EQ(HeaderValue(request, "X-Quorv-Client"), "client-1");
    EXPECT_EQ(HeaderValue(request, "X-Quorv-Timestamp"), "1700000000");
    EXPECT_EQ(HeaderValue(request, "X-Quorv-Nonce").size(), 32u);
    EXPECT_FALSE(HeaderValue(request, "X-Quorv-Signature").empty());
}

TEST_F(ReportUploadFixture, SendsNothingWithoutAnHttpsEndpointBodyOrCredentials) {
    EXPECT_FALSE(SendEventReport(Context(), "http://r.example.test", {{"a", 1}}));
    EXPECT_FALSE(SendEventReport(Context(), "", {{"a", 1}}));
    EXPECT_FALSE(PostToEndpoint(Context(), "https://r.example.test", kEventReportPath, kJsonContentType, {}));
    UploadContext noKey = Context();
    noKey.credentials.signingKey.clear();
    EXPECT_FALSE(SendEventReport(noKey, "https://r.example.test", {{"a", 1}}));
    cancelled = true;
    EXPECT_FALSE(SendEventReport(Context(), "https://r.example.test", {{"a", 1}}));
    EXPECT_TRUE(transport.Requests().empty());
}

TEST_F(ReportUploadFixture, CrashReportCarriesTheEventAndTheDumpAsAForm) {
    ReportTestFolder folder;
    const std::string dumpBytes("MDMP\0\x01\x02 binary", 15);
    ReportTestFolder::Write(folder.path() / "crash-C0000005-1-2-3.dmp", dumpBytes);
    ASSERT_TRUE(SendCrashReport(Context(), "https://r.example.test", {{"kind", "crash"}},
                                folder.path() / "crash-C0000005-1-2-3.dmp"));
    const HttpsRequest request = transport.Requests().at(0);
    EXPECT_EQ(request.target, "/v1/crashes");
    EXPECT_EQ(HeaderValue(request, "Content-Type"), CrashReportContentType());
    const std::string body(request.body.begin(), request.body.end());
    const std::string boundary(kCrashFormBoundary);
    EXPECT_TRUE(body.starts_with("--" + boundary + "\r\n"));
    EXPECT_TRUE(body.ends_with("\r\n--" + boundary + "--\r\n"));
    const std::size_t eventAt = body.find("{\"kind\":\"crash\"}");
    const std::size_t dumpAt = body.find(dumpBytes);
    ASSERT_NE(eventAt, std::string::npos);
    ASSERT_NE(dumpAt, std::string::npos);
    EXPECT_LT(eventAt, dumpAt);
}

TEST_F(ReportUploadFixture, RefusesEmptyAndOversizedDumps) {
    ReportTestFolder folder;
    ReportTestFolder::Write(folder.path() / "empty.dmp", "");
    ReportTestFolder::Write(folder.path() / "big.dmp", std::string(kMaxDumpUploadBytes + 1, 'x'));
    EXPECT_FALSE(SendCrashReport(Context(), "https://r.example.test", {}, folder.path() / "empty.dmp"));
    EXPECT_FALSE(SendCrashReport(Context(), "https://r.example.test", {}, folder.path() / "big.dmp"));
    EXPECT_FALSE(SendCrashReport(Context(), "https://r.example.test", {}, folder.path() / "missing.dmp"));
    EXPECT_TRUE(transport.Requests().empty());
}

}  // namespace
}  // namespace quorv
