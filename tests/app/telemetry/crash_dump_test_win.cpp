#include "app/telemetry/crash_dump_win.h"

#include <string>

#include <gtest/gtest.h>

#include "app/telemetry/crash_dump.h"
#include "app/telemetry/fake_report_transport.h"
#include "app/telemetry/report_test_folder.h"
#include "app/telemetry/report_transport.h"
#include "app/telemetry/report_upload.h"
#include "app/telemetry/telemetry_manager.h"

namespace quorv {
namespace {

namespace fs = std::filesystem;
using testing::ReportTestFolder;

constexpr UINT kPreviousFilterExitCode = 42;

LONG WINAPI EndProcessQuietly(EXCEPTION_POINTERS*) {
    return EXCEPTION_EXECUTE_HANDLER;
}
// Ends the crashing child with a code of its own, which shows that the crash filter handed on.
LONG WINAPI ExitFromPreviousFilter(EXCEPTION_POINTERS*) {
    ExitProcess(kPreviousFilterExitCode);
}

std::vector<std::string> Dumps(const fs::path& folder) {
    std::vector<std::string> dumps;
    for (const std::string& name : ReportTestFolder::Names(folder)) {
        if (name.ends_with(".dmp"))
            dumps.push_back(name);
    }
    return dumps;
}

TEST(CrashDumpWinTest, AForcedFaultLeavesADumpAndTheNextStartSendsIt) {
    // The child process runs this test again from the start, so the folder has a fixed name.
    const fs::path data = fs::temp_directory_path() / "quorv-crash-dump-test";
    std::error_code ignored;
    fs::remove_all(data, ignored);
    const fs::path reports = data / "telemetry" / "reports";
    // The child process crashes; after the dump the previous filter ends it (without the system's
    // debugger). Writing a dump takes Wine several seconds: this is the one test that does.
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter(&ExitFromPreviousFilter);
            if (!InstallCrashFilter(reports))
                ExitProcess(3);
            *static_cast<volatile int*>(nullptr) = 1;
        },
        ::testing::ExitedWithCode(kPreviousFilterExitCode), "");

    const auto dumps = Dumps(reports);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(dumps[0].starts_with("crash-C0000005-"));
    EXPECT_GT(fs::file_size(reports / dumps[0]), 0u);

    auto transport = std::make_shared<testing::FakeReportTransport>();
    TelemetryManager::Options options;
    options.transport = transport;
    TelemetryManager manager(options);
    manager.Init(data, {true, "https://reports.example.test", {"client-1", "key-1"}});
    manager.WaitForWorker();
    manager.Shutdown();
    ASSERT_EQ(transport->Requests().size(), 1u);
    EXPECT_EQ(transport->Requests()[0].target, "/v1/crashes");
    EXPECT_TRUE(Dumps(reports).empty());
    fs::remove_all(data, ignored);
}

TEST(CrashDumpWinTest, ADisarmedFilterWritesNothingAndPutsThePreviousFilterBack) {
    ReportTestFolder folder;
    const LPTOP_LEVEL_EXCEPTION_FILTER before = SetUnhandledExceptionFilter(&EndProcessQuietly);
    ASSERT_TRUE(InstallCrashFilter(folder.path()));
    EXPECT_TRUE(IsCrashFilterArmed());
    DisarmCrashFilter();
    EXPECT_FALSE(IsCrashFilterArmed());

    CONTEXT context{};
    RtlCaptureContext(&context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = 0xE0000001;
    EXCEPTION_POINTERS pointers{&record, &context};
    EXPECT_EQ(CrashFilter(&pointers), EXCEPTION_CONTINUE_SEARCH);
    EXPECT_TRUE(Dumps(folder.path()).empty());
    EXPECT_EQ(SetUnhandledExceptionFilter(before), &EndProcessQuietly);
}

TEST(CrashDumpWinTest, TheSystemTransportFailsWithoutAService) {
    // Loopback only: nothing listens on this port, so the connection is refused.
    auto transport = MakeSystemReportTransport();
    std::atomic<bool> cancelled{false};
    UploadContext context;
    context.transport = transport.get();
    context.credentials = {"client-1", "key-1"};
    context.cancelled = &cancelled;
    EXPECT_FALSE(SendEventReport(context, "https://127.0.0.1:1", {{"a", 1}}));
    cancelled = true;
    transport->Interrupt();
    EXPECT_FALSE(SendEventReport(context, "https://127.0.0.1:1", {{"a", 1}}));
}

}  // namespace
}  // namespace quorv
