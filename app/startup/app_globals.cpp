#include "app/startup/app_globals.h"

namespace quorv {

CMainFrame* g_mainFrame = nullptr;
LuaRunner* g_luaRuntime = nullptr;

}  // namespace quorv
