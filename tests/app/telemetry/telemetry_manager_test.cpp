#include "app/telemetry/telemetry_manager.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/telemetry/fake_report_transport.h"
#include "app/telemetry/report_test_folder.h"
#include "app/util/debug_log.h"

namespace quorv {
namespace {

namespace fs = std::filesystem;
using testing::FakeReportTransport;
using testing::ReportTestFolder;

constexpr std::int64_t kSecondNs = 1'000'000'000;

class TelemetryManagerTest : public ::testing::Test {
protected:
    ~TelemetryManagerTest() override {
        if (manager)
            manager->Shutdown();
    }

    TelemetryManager& Start(const TelemetrySettings& settings) {
        TelemetryManager::Options options;
        options.transport = transport;
        options.monotonicNs = [this] { return nowNs.load(); };
        options.unixSeconds = [] { return std::int64_t{1700000000}; };
        manager = std::make_unique<TelemetryManager>(options);
        manager->Init(folder.path(), settings);
        manager->WaitForWorker();
        return *manager;
    }
    static TelemetrySettings On(std::string endpoint = "https://reports.example.test/") {
        return {true, std::move(endpoint), {"client-1", "key-1"}};
    }
    void Record(std::string category, std::string name, std::string detail = {}, DiagnosticFields fields = {}) {
        manager->RecordEvent(std::move(category), std::move(name), std::move(detail), std::move(fields));
        manager->WaitForWorker();
    }

    fs::path Telemetry() const { return folder.path() / "telemetry"; }
    fs::path Reports() const { return Telemetry() / "reports"; }
    std::string InstallationId() const { return ReportTestFolder::Read(Telemetry() / "installation_id"); }
    nlohmann::json RequestJson(std::size_t index) const {
        const HttpsRequest request = transport->Requests().at(index);
        return nlohmann::json::parse(request.body.begin(), request.body.end());
    }

    ReportTestFolder folder;
    std::shared_ptr<FakeReportTransport> transport = std::make_shared<FakeReportTransport>();
    std::atomic<std::int64_t> nowNs{1000 * kSecondNs};
    std::unique_ptr<TelemetryManager> manager;
};

TEST(TelemetrySettingsTest, AreReadFromTheStoreTheyAreGivenAndAWrongTypeCountsAsMissing) {
    ConfigManager config;
    TelemetrySettings settings = ReadTelemetrySettings(config);
    EXPECT_FALSE(settings.enabled);
    EXPECT_EQ(settings.endpoint, "");

    ASSERT_TRUE(config.Set("", {{"telemetry",
                                 {{"enabled", true},
                                  {"endpoint", "https://reports.example.test/"},
                                  {"client_id", 7},
                                  {"signing_key", "key-1"}}}}));
    settings = ReadTelemetrySettings(config);
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.endpoint, "https://reports.example.test/");
    EXPECT_EQ(settings.credentials.clientId, "") << "a number where the id belongs";
    EXPECT_EQ(settings.credentials.signingKey, "key-1");

    // Another store answers for itself.
    ConfigManager other;
    EXPECT_FALSE(ReadTelemetrySettings(other).enabled);
}

TEST_F(TelemetryManagerTest, AStartWithReportsOffDeletesEverythingKept) {
    ReportTestFolder::Write(Telemetry() / "installation_id", std::string(32, 'a'));
    ReportTestFolder::Write(Reports() / "e1.json", "{}");
    ReportTestFolder::Write(Reports() / "crash-C0000005-1-2-3.dmp", "MDMP");
    TelemetryManager& reports = Start({});
    EXPECT_FALSE(reports.IsEnabled());
    EXPECT_FALSE(fs::exists(Telemetry()));
    Record("clipboard", "set_text_open_failed");
    EXPECT_FALSE(fs::exists(Telemetry()));
    EXPECT_TRUE(transport->Requests().empty());
}

TEST_F(TelemetryManagerTest, KeepsAnIdOfExactlyThirtyTwoCharactersAndReplacesOthers) {
    const struct {
        std::string stored;
        bool kept;
    } cases[] = {
        {std::string(32, 'Z'), true},
        {std::string(32, 'a') + "\n", true},
        {std::string(31, 'a'), false},
        {std::string(33, 'a'), false},
        {"", false},
    };
    for (const auto& c : cases) {
        ReportTestFolder::Write(Telemetry() / "installation_id", c.stored);
        const std::string id = LoadOrCreateInstallationId(Telemetry());
        ASSERT_EQ(id.size(), 32u);
        if (c.kept) {
            EXPECT_EQ(id, c.stored.substr(0, 32));
        } else {
            EXPECT_NE(id, c.stored);
            EXPECT_EQ(InstallationId(), id);  // written without a line end
        }
    }
}

TEST_F(TelemetryManagerTest, SwitchingOffAndOnMakesANewInstallation) {
    TelemetryManager& reports = Start(On());
    ASSERT_TRUE(reports.IsEnabled());
    const std::string first = InstallationId();
    ASSERT_EQ(first.size(), 32u);

    reports.ApplySettings(false, "https://reports.example.test", {"client-1", "key-1"});
    reports.WaitForWorker();
    EXPECT_FALSE(fs::exists(Telemetry()));
    Record("config", "export_failed");
    EXPECT_FALSE(fs::exists(Telemetry()));

    reports.ApplySettings(true, "https://reports.example.test", {"client-1", "key-1"});
    reports.WaitForWorker();
    const std::string second = InstallationId();
    EXPECT_EQ(second.size(), 32u);
    EXPECT_NE(second, first);

    // On while on: only the endpoint changes.
    reports.ApplySettings(true, "https://other.example.test/", {"client-1", "key-1"});
    reports.WaitForWorker();
    Record("config", "import_failed");
    EXPECT_EQ(InstallationId(), second);
    ASSERT_EQ(transport->Requests().size(), 1u);
    EXPECT_EQ(transport->Requests()[0].host, "other.example.test");
    EXPECT_EQ(RequestJson(0)["installation_id"], second);
}

TEST_F(TelemetryManagerTest, ARecordedEventIsSentSignedWithPermittedFieldsAndThenDeleted) {
    Start(On());
    Record("clipboard", "set_text_open_failed", "5", {{"win32_error", 5}, {"user_name", 1}});
    ASSERT_EQ(transport->Requests().size(), 1u);
    const HttpsRequest request = transport->Requests()[0];
    EXPECT_EQ(request.target, "/v1/events");
    EXPECT_EQ(testing::HeaderValue(request, "X-Quorv-Client"), "client-1");
    const nlohmann::json event = RequestJson(0);
    EXPECT_EQ(event["kind"], "event");
    EXPECT_EQ(event["summary"], "clipboard.set_text_open_failed: 5");
    EXPECT_EQ(event["diagnostics"], (nlohmann::json{{"on_ui_thread", 0}, {"win32_error", 5}}));
    EXPECT_EQ(event["time"], "2023-11-14T22:13:20Z");
    EXPECT_TRUE(ReportTestFolder::Names(Reports()).empty());
}

TEST_F(TelemetryManagerTest, TheSameMessageIsReportedOncePerMinute) {
    Start(On());
    Record("clipboard", "set_text_open_failed");
    Record("clipboard", "set_text_open_failed");
    EXPECT_EQ(transport->Requests().size(), 1u);
    nowNs += 60 * kSecondNs - 1;
    Record("clipboard", "set_text_open_failed");
    EXPECT_EQ(transport->Requests().size(), 1u);
    nowNs += 1;
    Record("clipboard", "set_text_open_failed");
    EXPECT_EQ(transport->Requests().size(), 2u);
    // A different message passes at once, and then the first one again.
    Record("clipboard", "set_text_lock_failed");
    Record("clipboard", "set_text_open_failed");
    EXPECT_EQ(transport->Requests().size(), 4u);
}

TEST_F(TelemetryManagerTest, RejectedReportsStayForTheNextFlush) {
    TelemetryManager& reports = Start(On());
    transport->SetStatus(400);
    Record("config", "export_failed");
    EXPECT_EQ(ReportTestFolder::Names(Reports()).size(), 1u);
    transport->SetStatus(500);
    Record("config", "import_failed");
    EXPECT_EQ(ReportTestFolder::Names(Reports()).size(), 2u);
    EXPECT_EQ(transport->Requests().size(), 3u);  // the second flush tried both

    transport->SetStatus(204);
    reports.ApplySettings(true, "https://reports.example.test", {"client-1", "key-1"});
    reports.WaitForWorker();
    EXPECT_TRUE(ReportTestFolder::Names(Reports()).empty());
    EXPECT_EQ(transport->Requests().size(), 5u);
}

TEST_F(TelemetryManagerTest, RecordsNothingWithoutCategoryOrName) {
    Start(On());
    Record("", "set_text_open_failed");
    Record("clipboard", "");
    EXPECT_TRUE(ReportTestFolder::Names(Reports()).empty());
    EXPECT_TRUE(transport->Requests().empty());
}

TEST_F(TelemetryManagerTest, AnEndpointThatIsNotHttpsNeverSwitchesReportsOn) {
    Start(On("http://reports.example.test"));
    Record("config", "export_failed");
    EXPECT_FALSE(fs::exists(Reports()));
    EXPECT_TRUE(transport->Requests().empty());
}

TEST_F(TelemetryManagerTest, WithoutCredentialsReportsAreKeptButNotSent) {
    TelemetrySettings settings = On();
    settings.credentials.signingKey.clear();
    TelemetryManager& reports = Start(settings);
    Record("config", "export_failed");
    EXPECT_EQ(ReportTestFolder::Names(Reports()).size(), 1u);
    EXPECT_TRUE(transport->Requests().empty());

    reports.ApplySettings(true, "https://reports.example.test", {"client-1", "key-1"});
    reports.WaitForWorker();
    EXPECT_EQ(transport->Requests().size(), 1u);
    EXPECT_TRUE(ReportTestFolder::Names(Reports()).empty());
}

TEST_F(TelemetryManagerTest, ErrorLinesOfTheLogBecomeEventsWithTheTagTrail) {
    TelemetryManager& reports = Start(On());
    Log("[Config] loaded");
    Log("[Schedule] tick");
    Log("[Config] could not parse C:\\Users\\Jane Doe\\config.json: failed");
    Log("[Telemetry] a report failed");
    reports.WaitForWorker();
    ASSERT_EQ(transport->Requests().size(), 1u);
    const nlohmann::json event = RequestJson(0);
    EXPECT_EQ(event["kind"], "error_log");
    EXPECT_EQ(event["message"], "[Config] could not parse <path> failed");
    EXPECT_EQ(event["recent_tags"], nlohmann::json::array({"[Config]", "[Schedule]", "[Config]"}));
}

TEST_F(TelemetryManagerTest, TheLogFeedsTheManagerThatSwitchedReportsOnLast) {
    ReportTestFolder otherFolder;
    auto otherTransport = std::make_shared<FakeReportTransport>();
    TelemetryManager::Options options;
    options.transport = otherTransport;
    options.unixSeconds = [] { return std::int64_t{1700000000}; };
    TelemetryManager other(options);
    other.Init(otherFolder.path(), On());
    TelemetryManager& reports = Start(On());

    Log("[Config] could not parse the file: failed");
    reports.WaitForWorker();
    other.WaitForWorker();
    EXPECT_EQ(transport->Requests().size(), 1u);
    EXPECT_TRUE(otherTransport->Requests().empty());

    // The other manager ending leaves the log with this one.
    other.Shutdown();
    Log("[Config] could not parse the file again: failed");
    reports.WaitForWorker();
    EXPECT_EQ(transport->Requests().size(), 2u);
    reports.Shutdown();
    Log("[Config] could not parse the file a third time: failed");
    EXPECT_EQ(transport->Requests().size(), 2u);
}

TEST_F(TelemetryManagerTest, ADumpLeftByACrashIsSentAtTheNextStart) {
    const std::string dump("MDMP\x93\xa7\0\0dump-bytes", 18);
    ReportTestFolder::Write(Reports() / "crash-C0000005-10-20-30.dmp", dump);
    ReportTestFolder::Write(Reports() / "notes.txt", "never sent");
    Start(On());
    ASSERT_EQ(transport->Requests().size(), 1u);
    const HttpsRequest request = transport->Requests()[0];
    EXPECT_EQ(request.target, "/v1/crashes");
    const std::string body(request.body.begin(), request.body.end());
    EXPECT_NE(body.find(dump), std::string::npos);
    EXPECT_NE(body.find("\"event_id\":\"crash-C0000005-10-20-30\""), std::string::npos);
    EXPECT_NE(body.find("\"exception_code\":\"0xC0000005\""), std::string::npos);
    EXPECT_EQ(ReportTestFolder::Names(Reports()), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(TelemetryManagerTest, ShutdownDoesNotWaitForAHangingUploadAndKeepsWhatWasNotSent) {
    TelemetryManager& reports = Start(On());
    transport->HoldNextRequest();
    reports.RecordEvent("config", "export_failed", "", {});
    transport->WaitUntilHeld();
    reports.RecordEvent("config", "import_failed", "", {});
    reports.Shutdown();  // returns although the service never answers
    EXPECT_EQ(ReportTestFolder::Names(Reports()).size(), 2u);
    EXPECT_EQ(transport->Requests().size(), 1u);

    auto nextRun = std::make_shared<FakeReportTransport>();
    transport = nextRun;
    Start(On());
    EXPECT_EQ(nextRun->Requests().size(), 2u);
    EXPECT_TRUE(ReportTestFolder::Names(Reports()).empty());
}

TEST_F(TelemetryManagerTest, NothingHappensBeforeInitOrAfterShutdown) {
    TelemetryManager& reports = Start(On());
    reports.Shutdown();
    EXPECT_FALSE(reports.IsEnabled());
    reports.RecordEvent("config", "export_failed", "", {});
    reports.PostLogLine("[Config] failed");
    reports.ApplySettings(true, "https://reports.example.test", {"client-1", "key-1"});
    EXPECT_TRUE(ReportTestFolder::Names(Reports()).empty());
    EXPECT_TRUE(transport->Requests().empty());
}

}  // namespace
}  // namespace quorv
