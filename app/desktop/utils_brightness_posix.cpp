// Native stand-in: there is no display to dim, so the level is held and nothing is shown.

#include "app/desktop/utils_brightness.h"

namespace quorv::Utils {

namespace {

class HeldBrightness final : public BrightnessBackend {
public:
    int Open() override { return 100; }
    void Apply(int) override {}
    void Close() override {}
};

}  // namespace

std::unique_ptr<BrightnessBackend> CreateScreenBrightnessBackend() {
    return std::make_unique<HeldBrightness>();
}

}  // namespace quorv::Utils
