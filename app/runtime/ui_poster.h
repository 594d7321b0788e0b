#pragma once
// What a poster of UI work asks of the program's UI dispatch: hand a task to the UI thread, the thread
// that runs the main window's message loop. The program's UiDispatcher is the one implementation; tests
// hand in their own.

#include <functional>

namespace quorv {

using UiTask = std::function<void()>;

class UiPoster {
public:
    // True when the task was posted. False when it was empty or could not be posted; it has then been
    // destroyed without being called. On the UI thread too, the task runs only from the message loop.
    virtual bool PostToUi(UiTask task) = 0;
    // True when the task ran to its end on the calling UI thread, or was posted. False when it was
    // empty, threw (logged), or could not be posted.
    virtual bool RunOnUi(UiTask task) = 0;
    // True on the UI thread while its window lives.
    virtual bool IsOnUiThread() const = 0;

protected:
    ~UiPoster() = default;
};

}  // namespace quorv
