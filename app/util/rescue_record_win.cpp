#include "app/util/rescue_record_win.h"

#include <windows.h>

#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/util/debug_log.h"
#include "app/util/json_file.h"

namespace quorv::Utils {
namespace {

RescueWindowFacts FactsOf(HWND window) {
    RescueWindowFacts facts;
    facts.exists = IsWindow(window) != FALSE;
    if (facts.exists) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        facts.processId = process;
        facts.visible = IsWindowVisible(window) != FALSE;
    }
    return facts;
}

void WriteRecord(const std::filesystem::path& path, const RescueRecord& record) {
    std::error_code error;
    if (record.Empty()) {
        std::filesystem::remove(path, error);
        return;
    }
    if (!AtomicWriteFile(path, RescueRecordToJson(record).dump(), error)) {
        LogFormat("[Rescue] the record could not be written: {}", error.message());
    }
}

}  // namespace

void RescueLeftovers(const std::filesystem::path& dataFolder) {
    const std::filesystem::path path = dataFolder / kRescueRecordFileName;
    RescueRecord record;
    if (!ReadRescueRecordFile(path, record)) {
        return;
    }
    int shown = 0;
    for (const RescueWindow& entry : record.hiddenWindows) {
        HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(entry.handle));
        if (ShouldShowAgain(entry, FactsOf(window))) {
            // Posted to the window's own thread: a hung program cannot hold up the start.
            ShowWindowAsync(window, SW_SHOW);
            ++shown;
        }
    }
    if (record.systemCursorChanged) {
        SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0);
    }
    LogFormat("[Rescue] the last run ended without giving back {} hidden window(s){}; {} shown again",
              record.hiddenWindows.size(), record.systemCursorChanged ? " and the system cursor" : "", shown);
    std::error_code error;
    std::filesystem::remove(path, error);
}

void StartRescueRecord(RescueRecordKeeper& keeper, const std::filesystem::path& dataFolder,
                       std::function<bool(std::function<void()>)> schedule) {
    keeper.StartWriting(
        [path = dataFolder / kRescueRecordFileName](const RescueRecord& record) { WriteRecord(path, record); },
        std::move(schedule));
}

}  // namespace quorv::Utils
