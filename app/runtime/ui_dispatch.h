#pragma once
// Hands work to the UI thread, the thread that runs the main window's message loop. A UI task runs
// at once when the caller is the UI thread (RunOnUi), else it is posted to the main window, which
// runs it from its message loop. The main window registers itself as the dispatch window when it is
// created and removes itself at the start of its teardown; from then on posting fails and the task
// is destroyed unrun.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace quorv {

using UiTask = std::function<void()>;

// True when the task was posted. False when it was empty or could not be posted; it has then been
// destroyed without being called. On the UI thread too, the task runs only from the message loop.
bool PostToUi(UiTask task);
// True when the task ran to its end on the calling UI thread, or was posted. False when it was
// empty, threw (logged), or could not be posted.
bool RunOnUi(UiTask task);
// True on the thread that owns the live dispatch window.
bool IsOnUiThread();

// The main window (its handle as an opaque value) becomes the dispatch window; null clears it.
void SetUiDispatchWindow(void* window);

// The main window's half, on the UI thread: runs the task posted under token and frees it; an
// exception is logged. An unknown token does nothing.
void RunPostedUiTask(std::uintptr_t token);
// Frees the task posted under token without running it (teardown drain). False for an unknown token.
bool DiscardPostedUiTask(std::uintptr_t token);
// Frees every task still pending without running it. Returns how many there were.
std::size_t DiscardPendingUiTasks();

}  // namespace quorv
