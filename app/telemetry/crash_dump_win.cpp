#include "app/telemetry/crash_dump_win.h"

#include <dbghelp.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <string>
#include <system_error>

#include "app/desktop/utils_screen_restore_win.h"
#include "app/telemetry/crash_dump.h"
#include "app/util/debug_log.h"
#include "app/util/tray_hidden_windows_win.h"
#include "app/util/utils_window_rescue_win.h"
#include "base/module_function_win.h"
#include "base/steady_clock.h"
#include "base/thread_names.h"

namespace quorv {
namespace {

using WriteDumpFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                  PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

constexpr std::size_t kFolderCapacity = 32768;
// The code the crash line gives a call of std::terminate (an uncaught C++ exception), and the exit code it ends
// the process with (abort's).
constexpr DWORD kTerminateCode = 0xE0000003;
constexpr UINT kTerminateExitCode = 3;

// Written on the reports' worker before `g_armed` is set (release); read by the crashing thread
// after it saw `g_armed` (acquire).
std::atomic<bool> g_armed{false};
// Whether CrashFilter is the process's filter, and whether it stays so when disarmed.
std::atomic<bool> g_installed{false};
std::atomic<bool> g_keepForRepair{false};
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_previousFilter{nullptr};
std::atomic<WriteDumpFn> g_writeDump{nullptr};
HMODULE g_dumpModule = nullptr;
bool g_writerLookedUp = false;
wchar_t g_crashFolder[kFolderCapacity];
std::size_t g_crashFolderLength = 0;
// Only the first crashing thread writes a dump; the path is built in this buffer.
std::atomic_flag g_dumping = ATOMIC_FLAG_INIT;
wchar_t g_dumpPath[kFolderCapacity + kDumpNameCapacity];
// Whether an unhandled fault ends the process, and the file its line is left in for the next start. Set
// once at start-up, before any thread but the UI thread runs.
std::atomic<bool> g_endsProcess{false};
wchar_t g_lastCrashPath[kFolderCapacity];
// Only the first crashing thread writes the line and ends the process; a second waits for that.
std::atomic_flag g_ending = ATOMIC_FLAG_INIT;

void LoadDumpWriter() {
    if (g_dumpModule != nullptr) {
        if (!g_writerLookedUp) {
            g_writerLookedUp = true;
            g_writeDump.store(base::ModuleFunction<WriteDumpFn>(g_dumpModule, "MiniDumpWriteDump"));
        }
        return;
    }
    // From the system folder only: a library of that name beside the program is never picked up.
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    const std::wstring path = std::wstring(system, length) + L"\\dbghelp.dll";
    g_dumpModule = LoadLibraryW(path.c_str());
    if (g_dumpModule == nullptr) {
        LogFormat("[Telemetry] the dump writer could not be loaded (error {})", GetLastError());
        return;
    }
    g_writerLookedUp = true;
    g_writeDump.store(base::ModuleFunction<WriteDumpFn>(g_dumpModule, "MiniDumpWriteDump"));
}

void WriteDump(EXCEPTION_POINTERS* pointers, WriteDumpFn writeDump) {
    const DWORD code = pointers->ExceptionRecord != nullptr ? pointers->ExceptionRecord->ExceptionCode : 0;
    const auto tick = static_cast<std::uint64_t>(base::SystemSteadyClock().SteadyMs());
    const DWORD thread = GetCurrentThreadId();
    const DWORD process = GetCurrentProcessId();
    std::size_t length = 0;
    for (; length < g_crashFolderLength; ++length)
        g_dumpPath[length] = g_crashFolder[length];
    if (length > 0 && g_dumpPath[length - 1] != L'\\' && g_dumpPath[length - 1] != L'/')
        g_dumpPath[length++] = L'\\';
    if (FormatDumpFileName(g_dumpPath + length, kDumpNameCapacity, code, process, thread, tick) == 0)
        return;
    HANDLE file = CreateFileW(g_dumpPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    MINIDUMP_EXCEPTION_INFORMATION information{};
    information.ThreadId = thread;
    information.ExceptionPointers = pointers;
    information.ClientPointers = FALSE;
    writeDump(GetCurrentProcess(), process, file, static_cast<MINIDUMP_TYPE>(0), &information, nullptr, nullptr);
    CloseHandle(file);
}

// The crash line to the log, and to the file the next start reads. Runs on the crashing thread: no
// allocation, no lock of ours.
void RecordCrash(const char* line, std::size_t length) noexcept {
    // Tagged and ended as every log line is.
    constexpr wchar_t kTag[] = L"[Quorv] ";
    constexpr int kTagLength = static_cast<int>(sizeof(kTag) / sizeof(wchar_t)) - 1;
    wchar_t wide[512];
    for (int i = 0; i < kTagLength; ++i)
        wide[i] = kTag[i];
    const int count = MultiByteToWideChar(CP_UTF8, 0, line, static_cast<int>(length), wide + kTagLength,
                                          510 - kTagLength);
    const int end = kTagLength + (count > 0 ? count : 0);
    wide[end] = L'\n';
    wide[end + 1] = L'\0';
    OutputDebugStringW(wide);
    if (g_lastCrashPath[0] == L'\0')
        return;
    HANDLE file = CreateFileW(g_lastCrashPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    WriteFile(file, "\n", 1, &written, nullptr);
    FlushFileBuffers(file);
    CloseHandle(file);
}

void RecordFault(DWORD code, std::uint64_t address) noexcept {
    const DWORD thread = GetCurrentThreadId();
    char name[base::kThreadNameCapacity];
    base::ThreadNameOf(thread, name, sizeof(name));
    char line[256];
    const std::size_t length = FormatCrashLine(line, sizeof(line), code, address, thread, name);
    RecordCrash(line, length);
}

// A C++ exception no one caught (or another call of std::terminate) ends the process too, with abort's code.
[[noreturn]] void OnTerminate() noexcept {
    if (!g_ending.test_and_set()) {
        Utils::RestoreScreenAtCrash();
        Utils::ReturnBorrowedWindowsAtCrash();
        Utils::ShowTrayHiddenWindows();
        RecordFault(kTerminateCode, 0);
        TerminateProcess(GetCurrentProcess(), kTerminateExitCode);
    }
    Sleep(INFINITE);
    std::abort();
}

void EnsureFilterInstalled() noexcept {
    if (!g_installed.exchange(true))
        g_previousFilter.store(SetUnhandledExceptionFilter(&CrashFilter));
}

}  // namespace

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pointers) {
    const bool ends = g_endsProcess.load(std::memory_order_acquire);
    if (ends && g_ending.test_and_set()) {
        // Another thread crashed first and is ending the process.
        Sleep(INFINITE);
    }
    const WriteDumpFn writeDump = g_writeDump.load(std::memory_order_acquire);
    if (g_armed.load(std::memory_order_acquire) && writeDump != nullptr && pointers != nullptr &&
        !g_dumping.test_and_set()) {
        WriteDump(pointers, writeDump);
    }
    Utils::RestoreScreenAtCrash();
    Utils::ReturnBorrowedWindowsAtCrash();
    Utils::ShowTrayHiddenWindows();
    const EXCEPTION_RECORD* record = pointers != nullptr ? pointers->ExceptionRecord : nullptr;
    const DWORD code = record != nullptr ? record->ExceptionCode : 0;
    if (ends)
        RecordFault(code, record != nullptr ? reinterpret_cast<std::uintptr_t>(record->ExceptionAddress) : 0);
    LONG result = EXCEPTION_CONTINUE_SEARCH;
    const LPTOP_LEVEL_EXCEPTION_FILTER previous = g_previousFilter.load();
    if (previous != nullptr && previous != &CrashFilter)
        result = previous(pointers);
    // The process ends here with the fault's code: left to the system, a fault on another thread than the
    // first can end that thread alone (under Wine, or with a debugger asked in), and the program would go on
    // half alive or end as if it had closed normally.
    if (ends && result != EXCEPTION_CONTINUE_EXECUTION)
        TerminateProcess(GetCurrentProcess(), code != 0 ? code : kTerminateExitCode);
    if (ends)
        g_ending.clear();  // handled after all: a later fault is ended again
    return result;
}

bool EndProcessOnUnhandledFaults(const std::filesystem::path& dataFolder) noexcept {
    try {
        const std::wstring path = (dataFolder / kLastCrashFileName).wstring();
        if (path.size() >= kFolderCapacity)
            return false;
        path.copy(g_lastCrashPath, path.size());
        g_lastCrashPath[path.size()] = L'\0';
    } catch (...) {
        return false;
    }
    // No system dialog and no debugger for a fault the filter does not see (the system's own threads).
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    std::set_terminate(&OnTerminate);
    g_endsProcess.store(true, std::memory_order_release);
    EnsureFilterInstalled();
    return true;
}

bool InstallCrashFilter(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    LoadDumpWriter();
    if (g_writeDump.load() == nullptr)
        return false;
    const std::wstring text = folder.wstring();
    if (text.size() >= kFolderCapacity)
        return false;
    // While armed the crashing thread may read the folder: disarm around the change.
    g_armed.exchange(false);
    text.copy(g_crashFolder, text.size());
    g_crashFolder[text.size()] = L'\0';
    g_crashFolderLength = text.size();
    g_armed.store(true, std::memory_order_release);
    EnsureFilterInstalled();
    return true;
}

void DisarmCrashFilter() noexcept {
    if (g_armed.exchange(false) && !g_keepForRepair.load() && !g_endsProcess.load() && g_installed.exchange(false))
        SetUnhandledExceptionFilter(g_previousFilter.exchange(nullptr));
}

void KeepCrashRepairFilter() noexcept {
    g_keepForRepair.store(true);
    EnsureFilterInstalled();
}

bool IsCrashFilterArmed() noexcept {
    return g_armed.load();
}

}  // namespace quorv
