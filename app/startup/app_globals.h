#pragma once
// The two process-wide pointers to objects on RunApplication's stack. Set before the main window is
// created and cleared in the stop order; code that can run outside that time tests them for null.
// Both are read and written on the UI thread only.

namespace quorv {

class CMainFrame;
class LuaRunner;

extern CMainFrame* g_mainFrame;
extern LuaRunner* g_luaRuntime;

}  // namespace quorv
