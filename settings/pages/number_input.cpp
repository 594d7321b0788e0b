#include "settings/pages/number_input.h"

#include "app/config/config_keys.h"

namespace quorv::settings {

void NumberInput(const Page& page, const std::shared_ptr<lumo::Column>& col, std::string_view section,
                 const IntSetting& key, const std::string& label, const std::string& desc) {
    page.Input(col, ConfigPointer(section, key.name), label, desc, key.min, key.max, false);
}

}  // namespace quorv::settings
