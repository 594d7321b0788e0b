#include "input/hooks/drag_cursor_win.h"

#include <windows.h>

#include "app/util/rescue_record.h"
#include "input/hooks/probe_decisions.h"

namespace quorv {
namespace {

constexpr DWORD kSystemCursorNormal = 32512;  // OCR_NORMAL

}  // namespace

void SystemDragCursor::Set(int kind) {
    switch (PlanCursorChange(installed_, kind)) {
        case CursorChange::None:
            return;
        case CursorChange::Reload:
            SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0);
            break;
        case CursorChange::Install: {
            LPCWSTR shape = kind == 1 ? IDC_SIZEALL : (kind == 2 ? IDC_SIZENWSE : IDC_SIZENESW);
            HCURSOR shared = LoadCursorW(nullptr, shape);
            auto copy =
                static_cast<HCURSOR>(CopyImage(shared, IMAGE_CURSOR, 0, 0, LR_COPYFROMRESOURCE | LR_DEFAULTSIZE));
            if (copy != nullptr && !SetSystemCursor(copy, kSystemCursorNormal)) {
                DestroyCursor(copy);
            }
            break;
        }
    }
    installed_ = kind;
    // A run killed mid-drag leaves every program with the drag cursor: the next start restores it.
    rescue_.SetSystemCursorChanged(kind != 0);
}

void SystemDragCursor::Restore() {
    if (installed_ != 0) {
        SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0);
        installed_ = 0;
        rescue_.SetSystemCursorChanged(false);
    }
}

}  // namespace quorv
