#include "settings/pages/global_block_page.h"

#include "app/config/config_keys.h"
#include "app/config/sections/switch_sections.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft_access.h"

namespace quorv::settings {
namespace {

// The full-screen exceptions matter only while full-screen windows pause the global features.
void ShowFullscreenExceptions(const Draft& draft, lumo::Widget& box) {
    box.setVisible(ReadAs<bool>(draft.config, ConfigPointer(GlobalConfig::kSection, GlobalConfig::kIgnoreFullscreen.name),
                                GlobalConfig::kIgnoreFullscreen.fallback));
}

}  // namespace

void BuildGlobalBlock(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const auto behavior = page.Section(column, "settings.global_block.behavior");
    const auto exceptions = page.MakeColumn();
    page.Toggle(behavior, ConfigPointer(kGlobalSection, kIgnoreFullscreenKey),
                "settings.global_block.ignore_fullscreen", "settings.global_block.ignore_fullscreen_desc",
                [draft = page.draft, weak = std::weak_ptr<lumo::Column>(exceptions)] {
                    if (const auto box = weak.lock())
                        ShowFullscreenExceptions(*draft, *box);
                });
    exceptions->addChild(page.Label(page.tr("settings.global_block.fullscreen_allow"), 14));
    auto allowDesc = page.Label(page.tr("settings.global_block.fullscreen_allow_desc"), 13);
    allowDesc->setTextColor(page.mutedColor);
    exceptions->addChild(allowDesc);
    page.AppRules(exceptions, ConfigPointer(kGlobalSection, kFullscreenAllowKey),
                  "settings.global_block.fullscreen_allow_placeholder");
    behavior->addChild(exceptions);
    ShowFullscreenExceptions(*page.draft, *exceptions);

    const auto excluded = page.Section(column, "settings.global_block.exclude_apps");
    auto excludeDesc = page.Label(page.tr("settings.global_block.exclude_apps_desc"), 13);
    excludeDesc->setTextColor(page.mutedColor);
    excluded->addChild(excludeDesc);
    page.AppRules(excluded, ConfigPointer(kGlobalSection, kExcludeKey), "settings.global_block.exclude_placeholder");
}

}  // namespace quorv::settings
