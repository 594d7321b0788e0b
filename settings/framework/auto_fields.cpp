// The generic editor of any configuration value, used for every path that has no page of its own.
// Until its field editors exist it shows the value at the path as JSON text.

#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft.h"
#include "settings/framework/draft_access.h"

namespace quorv::settings {

void Page::AutoFields(const std::shared_ptr<lumo::Column>& col, const std::string& path) const {
    const nlohmann::json& value = ReadAt(draft->config, path);
    auto card = Section(col, std::string());
    auto text = Label(value.dump(2), 13);
    text->setFontFamily("Consolas");
    card->addChild(text);
}

}  // namespace quorv::settings
