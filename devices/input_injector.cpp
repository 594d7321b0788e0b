#include "devices/input_injector.h"

namespace quorv {

void InputInjector::ButtonsUp(std::uint32_t buttons) {
    std::vector<MouseInput> inputs;
    for (const std::uint32_t bit : {kButtonLeft, kButtonRight, kButtonMiddle, kButtonX1, kButtonX2}) {
        if ((buttons & bit) != 0)
            inputs.push_back({MouseInput::Kind::Up, {}, bit, 0});
    }
    if (!inputs.empty())
        Mouse(inputs);
}

}  // namespace quorv
