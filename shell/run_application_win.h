#pragma once
// The process's life from the entry point to ExitProcess, on the main thread (the UI thread).

#include <windows.h>

namespace quorv {

class LanguageManager;

inline constexpr const wchar_t* kSingleInstanceMutexName = L"Local\\Quorv.SingleInstance";

// Returns 0 on every path that returns; after a normal run it ends the process with ExitProcess(0).
// Throws when the data folder cannot be created or a service fails to start. The languages are the
// ones start-up loads (handed to the main window).
int RunApplication(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show,
                   const LanguageManager& languages);

}  // namespace quorv
