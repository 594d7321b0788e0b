#pragma once
// What the input hooks' wheel gestures work with. Start-up owns every piece and hands the set to the hooks
// when it starts them; all of it outlives the hooks. The hook thread resolves a wheel gesture's shape by
// the rules and hands its action to the UI thread through `ui`, where it runs on the runner (or the user
// is told, through the main window, that the stroke's window stayed behind).

namespace quorv {

class GestureMatch;
class LuaRunner;
class MainWindowCommands;
class UiPoster;

struct HookActionLinks {
    const GestureMatch& gestureRules;
    LuaRunner& luaRunner;
    MainWindowCommands& mainWindow;
    UiPoster& ui;
};

}  // namespace quorv
