#include "lumo/core/context.h"

#include "lumo/core/widget.h"

namespace lumo {

Context::Context()
    : windowCell(std::make_shared<Window*>(nullptr)),
      namedValues(std::make_shared<NamedValues>()),
      batchUpdateManager(BatchUpdateManager::global()) {}

void Context::cancelBuildSubscriptions() {
    auto subs = std::move(buildSubscriptions);
    buildSubscriptions.clear();
    for (auto& s : subs)
        s.cancel();
}

void Context::setWindow(Window* w) {
    if (w != window)
        cancelBuildSubscriptions();
    window = w;
    if (!windowCell)
        windowCell = std::make_shared<Window*>(nullptr);
    *windowCell = w;
}

void Context::setBatchUpdateManager(std::shared_ptr<BatchUpdateManager> m) {
    batchUpdateManager = m ? std::move(m) : BatchUpdateManager::global();
    // Both the value and its handle: a set through the handle re-labels the value with the handle's manager.
    if (namedValues && namedValues->revision.impl) {
        namedValues->revision.impl->updateManager = batchUpdateManager;
        namedValues->revision.manager = batchUpdateManager;
    }
}

void Context::prepareBuild(Widget* root) {
    if (!root) {
        buildRoot.reset();
        return;
    }
    buildRoot = root->shared_from_this();
}

}  // namespace lumo
