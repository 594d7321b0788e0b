#pragma once
// Opens the exclusion dialog for a target window (the "excludeApp" command). The exclude dialog's
// controller implements it.

namespace quorv {

// app/context/action_context.h: the record every action runs against.
struct ActionContext;

class ExcludeDialogShower {
public:
    virtual ~ExcludeDialogShower() = default;
    // target: the window's action context, as the Lua runtime passes it. Any thread: a call from another
    // thread is handed to the UI thread.
    virtual void ShowExcludeDialog(const ActionContext& target) = 0;
};

}  // namespace quorv
