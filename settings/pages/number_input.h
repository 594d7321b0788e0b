#pragma once
// A settings card for a whole-number key of the configuration schema: the page takes the key's range
// from the schema, so it accepts exactly what the feature reading the key applies.

#include <memory>
#include <string>
#include <string_view>

#include "app/config/config_schema.h"
#include "settings/framework/draft.h"

namespace quorv::settings {

void NumberInput(const Page& page, const std::shared_ptr<lumo::Column>& col, std::string_view section,
                 const IntSetting& key, const std::string& label, const std::string& desc);

}  // namespace quorv::settings
