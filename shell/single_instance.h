#pragma once
// Whether another copy of the program runs, from what creating the single-instance mutex reported.
//
// A copy that runs elevated (the "startup_admin" relaunch) creates the mutex at a high integrity level;
// creating it again from a copy at medium level then fails with access denied instead of reporting that
// it exists. Both answers mean that a copy runs.

namespace quorv {

inline constexpr unsigned long kErrorAccessDenied = 5;     // ERROR_ACCESS_DENIED
inline constexpr unsigned long kErrorAlreadyExists = 183;  // ERROR_ALREADY_EXISTS

enum class InstanceState {
    First,           // this copy holds the mutex now
    AlreadyRunning,  // another copy holds it: hand over and end
    Unknown,         // the mutex could not be created for another reason: go on without it
};

// gotHandle: CreateMutexW returned a handle; lastError: GetLastError() right after it.
InstanceState ClassifyInstanceMutex(bool gotHandle, unsigned long lastError);

}  // namespace quorv
