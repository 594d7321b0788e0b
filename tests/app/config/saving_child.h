#pragma once
// A child process that saves the configuration over and over until it is killed, for the
// crash-safety test. The native build forks; the Windows build starts this test program again with
// a filter that selects the child's test and reports progress through a named semaphore.

#include <filesystem>
#include <functional>
#include <memory>

namespace quorv::testing {

// Defined by the test: runs inside the child.
void SaveConfigUntilKilled(const std::filesystem::path& folder, const std::function<void()>& savedOne);

class SavingChild {
public:
    virtual ~SavingChild() = default;
    // Blocks until the child finished `count` more saves; false when it ended instead.
    virtual bool WaitForSaves(int count) = 0;
    // Ends the child at once and waits until it is gone.
    virtual void Kill() = 0;
};

std::unique_ptr<SavingChild> StartSavingChild(const std::filesystem::path& folder);

// Inside a child started by StartSavingChild on Windows: runs SaveConfigUntilKilled and never
// returns. Elsewhere returns false at once.
bool RunAsSavingChildIfAsked();

// The test that the Windows child runs.
inline constexpr const char* kSavingChildTestFilter = "ConfigCrashChild.SavesUntilKilled";

}  // namespace quorv::testing
