#pragma once
// The crash filter: while armed, an unhandled exception leaves a process dump in the report folder
// before the previous filter (or the system) takes over. The next flush uploads it. Once the program has
// asked for it at start-up, the filter also ends the process on any thread's unhandled fault: it repairs what
// the program changed outside itself, writes one log line naming the thread and the fault's address, leaves
// that line in the data folder for the next start, and ends the process with the exception's code as its
// exit code (no debugger, no system dialog).

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quorv {

// Longest dump file name, in UTF-16 units with the terminating zero.
inline constexpr std::size_t kDumpNameCapacity = 128;

// "crash-<code, 8 upper-case hex digits>-<pid>-<thread>-<tick>.dmp" into out, zero-terminated;
// the code is the second '-'-separated field of the stem. Returns the length, or 0 when it does
// not fit. Allocates nothing and takes no lock (it runs on a crashing thread).
std::size_t FormatDumpFileName(wchar_t* out, std::size_t capacity, std::uint32_t code, std::uint32_t processId,
                               std::uint32_t threadId, std::uint64_t tick) noexcept;

// "[Crash] unhandled exception C0000005 at 0x00007FF61234ABCD on thread 1234 (render KeyEcho)" into out,
// zero-terminated ("on thread 1234" alone when the thread has no name); cut to fit. Returns the length.
// Allocates nothing and takes no lock.
std::size_t FormatCrashLine(char* out, std::size_t capacity, std::uint32_t code, std::uint64_t address,
                            std::uint32_t threadId, const char* threadName) noexcept;

// The file in the data folder that holds the crash line of a run that ended in a crash.
inline constexpr char kLastCrashFileName[] = "last_crash.txt";

// From now on an unhandled fault on any thread ends the process as described above, leaving its line in
// kLastCrashFileName of the data folder. False when the folder's path is too long to keep.
bool EndProcessOnUnhandledFaults(const std::filesystem::path& dataFolder) noexcept;

// Creates the folder, loads the system's dump writer once (from the system folder only) and arms
// the filter. False when the folder or the writer is missing (an earlier installation then stays).
bool InstallCrashFilter(const std::filesystem::path& folder);
// Disarms the filter and puts back the one it replaced (unless the repair below keeps it). Nothing
// when it is not armed.
void DisarmCrashFilter() noexcept;
bool IsCrashFilterArmed() noexcept;
// Keeps the filter in place for the rest of the run, armed or not, so that a crash still repairs what
// the program changed outside itself (the screen, windows of other programs hidden to the tray). An
// unarmed filter writes no dump.
void KeepCrashRepairFilter() noexcept;

}  // namespace quorv
