#pragma once
// The system cursor during an Alt drag: the drag's shape is put in place of the normal arrow for every
// program, and the system cursors are reloaded when the drag ends. Whether a shape is installed is
// reported to the rescue record, so that the next start restores the cursors after a killed run. Not
// locked: it belongs to the hook thread (and to InputManager::Stop after the join). The crash filter does
// not need it: it reloads the system cursors whether or not one was replaced.

namespace quorv {

class RescueRecordKeeper;

class SystemDragCursor {
public:
    // rescue: outlives the cursor.
    explicit SystemDragCursor(RescueRecordKeeper& rescue) : rescue_(rescue) {}
    SystemDragCursor(const SystemDragCursor&) = delete;
    SystemDragCursor& operator=(const SystemDragCursor&) = delete;

    // 0 normal, 1 move, 2 diagonal top-left/bottom-right, 3 diagonal top-right/bottom-left. The system is
    // asked only when the kind changes.
    void Set(int kind);
    // Reloads the system cursors when a drag shape is installed.
    void Restore();
    int Installed() const { return installed_; }

private:
    RescueRecordKeeper& rescue_;
    int installed_ = 0;
};

}  // namespace quorv
