#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

// Confines keyboard focus to its subtree while attached to a window, and gives the focus back to what had it
// before when it goes away. Not a hit target itself: presses on its own area fall through.
class FocusScope : public WidgetOf<FocusScope> {
public:
    FocusScope() { setDebugName("FocusScope"); }
    static std::shared_ptr<FocusScope> create(std::shared_ptr<Widget> child);

    bool isHitTarget() const override { return false; }
    void attach(Window* w) override;

    // The widget a popover is anchored to; the semantics tree places the scope under it.
    std::weak_ptr<Widget> anchor;
};

// A key chord with a handler, or a command name resolved against the enclosing CommandScopes.
struct ShortcutBinding {
    int32_t keyCode = 0;
    int32_t modifiers = 0;  // must equal the event's modifiers exactly
    std::function<bool()> onTrigger;
    std::string command;
};

// Turns key presses inside its subtree into actions.
class Shortcuts : public WidgetOf<Shortcuts> {
public:
    static std::shared_ptr<Shortcuts> create(std::shared_ptr<Widget> child, std::vector<ShortcutBinding> bindings);
    void onEvent(Event& e) override;

    std::vector<ShortcutBinding> bindings;
};

// A table of named commands that Shortcuts resolve.
class CommandScope : public WidgetOf<CommandScope> {
public:
    struct Command {
        std::function<bool()> execute;
        std::function<bool()> canExecute;
    };
    CommandScope() { setDebugName("CommandScope"); }
    static std::shared_ptr<CommandScope> create(std::shared_ptr<Widget> child);
    CommandScope* setCommand(const std::string& name, Command command);

    std::unordered_map<std::string, Command> commands;
};

}  // namespace lumo
