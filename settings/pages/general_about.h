#pragma once
// The two blocks at the end of the General page: the configuration file actions (open the data folder,
// export, import after a confirmation) and the About block (running version, version check, and the
// answer of the last check as a status line or a new-version card).

#include <memory>
#include <string>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

// The maker's home page, opened by the new-version card's website button.
inline constexpr const char* kHomePageUrl = "https://quorv.app/";

// Appends the open-folder card and the export and import cards to column.
void AppendConfigFileActions(const Page& page, const std::shared_ptr<lumo::Column>& column);

// Appends the About block (built from the page state's "version_info" and "remote_version_info") to
// column.
void AppendAboutBlock(const Page& page, const std::shared_ptr<lumo::Column>& column);

// Whether the version check's answer announces a version to install: a remote version that is newer than
// the running one (the update banner's comparison), or any remote version while the running one is unknown.
bool AnnouncesNewVersion(const std::string& remote, const std::string& running);

}  // namespace quorv::settings
