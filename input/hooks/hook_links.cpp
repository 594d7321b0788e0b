#include "input/hooks/hook_links.h"

#include <nlohmann/json.hpp>

namespace quorv {

nlohmann::json MakeKeyRecord(unsigned message, std::uint32_t vk, std::uint32_t scan, bool extended) {
    return nlohmann::json{{"type", "key"}, {"message", message}, {"vk", vk}, {"scan", scan}, {"extended", extended}};
}

}  // namespace quorv
