#include "devices/input_injector.h"

namespace quorv {

namespace {

class NoInputInjector final : public InputInjector {
public:
    bool Key(const HeldKey&, bool) override { return false; }
    bool Mouse(const std::vector<MouseInput>&) override { return false; }
    ScreenPoint CursorPosition() override { return {}; }
    void SetCursorPosition(ScreenPoint) override {}
    InjectionScreen Screen() override { return {0, 0, 1920, 1080}; }
    bool IsKeyDown(std::uint32_t) override { return false; }
    std::uint32_t ScanCodeOf(std::uint32_t) override { return 0; }
};

}  // namespace

InputInjector& SystemInputInjector() {
    static NoInputInjector injector;
    return injector;
}

}  // namespace quorv
