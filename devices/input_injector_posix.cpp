#include "devices/input_injector.h"

namespace quorv {

namespace {

class NoInputInjector final : public InputInjector {
public:
    void KeyUp(const HeldKey&) override {}
    void ButtonsUp(std::uint32_t) override {}
};

}  // namespace

InputInjector& SystemInputInjector() {
    static NoInputInjector injector;
    return injector;
}

}  // namespace quorv
