#pragma once
// Questions about the foreground window's focused control: where its text caret is and whether it takes
// a password, and its input method's mode. UI Automation questions go to one client on a worker thread of the asker's
// own (made at the first question), with a time-out, and what is known is kept per focused window. UI thread.

#include <windows.h>

#include <memory>
#include <optional>

namespace lumo::uia {
struct IUIAutomationTextRange;
}

namespace quorv {

class FocusQueryWorker;

// The bottom of the range's first rectangle at its left (or right) edge.
bool GetTextRangeEdgePoint(lumo::uia::IUIAutomationTextRange* range, bool rightEdge, POINT& point);
// The conversion mode of the foreground window's input method; false when it cannot be read.
bool QueryImeNativeMode(bool& native);

class FocusedControl {
public:
    FocusedControl();
    // A question stuck in a hung program keeps its worker thread (and the client) until it returns.
    ~FocusedControl();
    FocusedControl(const FocusedControl&) = delete;
    FocusedControl& operator=(const FocusedControl&) = delete;

    // The caret in screen pixels: the GUI thread's caret, else the UI Automation caret, else the cursor.
    bool CaretScreenPoint(POINT& point);
    bool UiaCaretPoint(POINT& point);
    // True when the focused control takes a password.
    bool IsPasswordField();
    // Ends the worker thread and its client; the next question starts them again. What is known per window
    // stays. A question stuck in a hung program keeps the old thread and client until it returns.
    void Release();
    bool WorkerStarted() const { return worker_ != nullptr; }

    // The UI Automation client its worker thread asks through.
    struct AutomationClient;

private:
    struct Facts;

    // The worker, started at the first question.
    FocusQueryWorker& Worker();
    template <typename Answer>
    std::optional<Answer> AskFocused(Answer (*question)(const AutomationClient&));

    std::shared_ptr<AutomationClient> client_;
    std::unique_ptr<FocusQueryWorker> worker_;
    std::unique_ptr<Facts> facts_;
};

}  // namespace quorv
