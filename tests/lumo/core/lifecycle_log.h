#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lumo/core/multi_child_widget.h"

namespace lumo::test {

// Widgets that write their lifecycle calls into a shared log as "<name>.<call>".
using Log = std::vector<std::string>;

template <typename Base>
class Logged : public Base {
public:
    Logged(std::string n, std::shared_ptr<Log> l) : name(std::move(n)), log(std::move(l)) {}
    void onMount() override { log->push_back(name + ".mount"); }
    void onUnmount() override { log->push_back(name + ".unmount"); }
    void afterMount() override { log->push_back(name + ".after"); }
    void didUpdateWidget(Widget* old) override {
        Base::didUpdateWidget(old);
        log->push_back(name + ".update");
    }
    std::string name;
    std::shared_ptr<Log> log;
};

struct KindA : Logged<Widget> {
    using Logged::Logged;
};
struct KindB : Logged<Widget> {
    using Logged::Logged;
};
struct Parent : Logged<MultiChildWidget> {
    using Logged::Logged;
};

}  // namespace lumo::test
