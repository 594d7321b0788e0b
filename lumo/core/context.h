#pragma once

#include <any>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumo/core/batch_update_manager.h"
#include "lumo/core/reactive.h"

namespace lumo {

class Widget;
class Window;

// The build context handed to a window's build function.
class Context {
public:
    // Values published under a name for the window's build code; writing one bumps the reactive revision, so
    // builds that read the revision are scheduled again.
    struct NamedValues {
        std::unordered_map<std::string, std::any> values;
        Ref<unsigned long long> revision = RefImpl<unsigned long long>::create(0);

        void set(const std::string& name, std::any value) {
            values[name] = std::move(value);
            revision.set(revision.impl->value + 1);
        }
        const std::any* find(const std::string& name) const {
            auto it = values.find(name);
            return it == values.end() ? nullptr : &it->second;
        }
    };

    Context();

    // A different window cancels the build subscriptions; the cell holds the window afterwards.
    void setWindow(Window* w);
    // The manager the named values' revision reports to (the process-wide one when null).
    void setBatchUpdateManager(std::shared_ptr<BatchUpdateManager> m);
    // Remembers the root at the start of a build (needs a shared_ptr-owned root).
    void prepareBuild(Widget* root);
    void cancelBuildSubscriptions();

    std::shared_ptr<Window*> windowCell;
    std::vector<Subscription> buildSubscriptions;
    Window* window = nullptr;
    std::weak_ptr<Widget> buildRoot;
    std::shared_ptr<NamedValues> namedValues;
    std::shared_ptr<BatchUpdateManager> batchUpdateManager;
};

}  // namespace lumo
