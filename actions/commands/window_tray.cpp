#include "actions/commands/window_tray.h"

#include <atomic>

namespace quorv {

namespace {
std::atomic<TrayWindowList*> g_list{nullptr};
}  // namespace

TrayWindowList* InstalledTrayWindowList() {
    return g_list.load();
}

TrayWindowList* InstallTrayWindowList(TrayWindowList* list) {
    return g_list.exchange(list);
}

}  // namespace quorv
