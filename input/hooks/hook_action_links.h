#pragma once
// What the input hooks' actions work with. Start-up owns every piece and hands the set to the hooks when
// it starts them; all of it outlives the hooks. The hook thread resolves a wheel gesture's shape by the
// rules and hands wheel gesture actions and edge and corner action texts to the UI thread, where they run
// on the linked runner (or the user is told, through the linked main window, that the stroke's window
// stayed behind).

namespace quorv {

struct ActionTextEffects;
class GestureMatch;
class LuaRunnerLink;
class MainWindowLink;

struct HookActionLinks {
    const GestureMatch& gestureRules;
    const LuaRunnerLink& luaRunner;
    const MainWindowLink& mainWindow;
    // What an edge or corner action text does: the built-in commands and the configured actions.
    const ActionTextEffects& actionTexts;
};

}  // namespace quorv
