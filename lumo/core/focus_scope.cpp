#include "lumo/core/focus_scope.h"

#include <optional>

#include "lumo/core/event.h"
#include "lumo/core/window.h"

namespace lumo {

std::shared_ptr<FocusScope> FocusScope::create(std::shared_ptr<Widget> c) {
    auto scope = std::make_shared<FocusScope>();
    scope->setChild(std::move(c));
    return scope;
}

void FocusScope::attach(Window* w) {
    if (w == window()) {
        Widget::attach(w);
        return;
    }
    if (window()) {
        FocusManager& fm = window()->focusManager;
        auto& stack = fm.scopeStack;
        for (size_t i = 0; i < stack.size(); ++i) {
            if (stack[i].scope.lock().get() != this)
                continue;
            std::shared_ptr<Widget> restore = stack[i].restoreFocus.lock();
            const bool wasLast = i + 1 == stack.size();
            if (!wasLast)
                stack[i + 1].restoreFocus = stack[i].restoreFocus;
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
            if (wasLast) {
                fm.requestFocus(nullptr);
                if (restore)
                    fm.requestFocus(restore.get());
                if (!fm.focusedWidget()) {
                    if (Widget* active = fm.activeScope())
                        fm.moveFocus(active, true);
                }
            }
            break;
        }
    }
    if (w) {
        FocusManager& fm = w->focusManager;
        bool present = false;
        for (const auto& entry : fm.scopeStack) {
            if (entry.scope.lock().get() == this)
                present = true;
        }
        if (!present) {
            std::weak_ptr<Widget> focused = fm.focused;
            fm.scopeStack.push_back({weak_from_this(), focused});
            fm.requestFocus(nullptr);
            // The subtree must know its window before traversal can focus into it.
            Widget::attach(w);
            fm.moveFocus(this, true);
            return;
        }
    }
    Widget::attach(w);
}

std::shared_ptr<Shortcuts> Shortcuts::create(std::shared_ptr<Widget> c, std::vector<ShortcutBinding> b) {
    auto s = std::make_shared<Shortcuts>();
    s->bindings = std::move(b);
    s->setChild(std::move(c));
    return s;
}

namespace {

// The nearest enclosing command of that name; empty when the walk meets a disabled or invisible widget.
std::optional<CommandScope::Command> resolveCommand(Widget* from, const std::string& name) {
    std::optional<CommandScope::Command> found;
    for (std::shared_ptr<Widget> cur = from->shared_from_this(); cur; cur = cur->parent()) {
        if (!cur->isEnabled() || !cur->isVisible())
            return std::nullopt;
        if (found)
            continue;
        if (auto* scope = dynamic_cast<CommandScope*>(cur.get())) {
            if (auto it = scope->commands.find(name); it != scope->commands.end())
                found = it->second;
        }
    }
    return found;
}

}  // namespace

void Shortcuts::onEvent(Event& e) {
    if (e.type != kEventKeyDown || e.handled || !isEnabled()) {
        Widget::onEvent(e);
        return;
    }
    auto& key = static_cast<KeyEvent&>(e);
    const auto copy = bindings;
    for (const auto& b : copy) {
        if (b.keyCode != key.keyCode || b.modifiers != key.modifiers)
            continue;
        bool done = false;
        if (b.onTrigger) {
            done = b.onTrigger();
        } else if (!b.command.empty()) {
            if (auto cmd = resolveCommand(this, b.command); cmd && cmd->execute) {
                if (!cmd->canExecute || cmd->canExecute())
                    done = cmd->execute();
            }
        }
        if (done) {
            e.handled = true;
            e.stopPropagation = true;
            return;
        }
    }
    Widget::onEvent(e);
}

std::shared_ptr<CommandScope> CommandScope::create(std::shared_ptr<Widget> c) {
    auto s = std::make_shared<CommandScope>();
    s->setChild(std::move(c));
    return s;
}

CommandScope* CommandScope::setCommand(const std::string& name, Command command) {
    commands[name] = std::move(command);
    return this;
}

}  // namespace lumo
