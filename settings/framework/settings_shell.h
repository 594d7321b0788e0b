#pragma once
// The settings shell: the window's whole widget tree for one build. The navigation column of the 16
// pages on the left; on the right the page header (title and reset), the back button of sub-pages and
// the page itself, made by the page router; around them the background, the overlay layer with the
// notices, and the title-bar frame.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
class Overlay;
class Widget;
}  // namespace lumo

namespace quorv::settings {

using PageBuilder = std::function<void(const Page& page, const std::shared_ptr<lumo::Column>& column)>;

// The page builders by page id, and the action editor panel shown above "/actions" while an action is
// open. An id without a builder gets the generic editor; without an editor nothing covers the page.
struct PageRouter {
    std::map<std::string, PageBuilder, std::less<>> pages;
    std::function<std::shared_ptr<lumo::Widget>(const Page& page)> actionEditor;
};

// The first segment of a page path ("/actions/3" -> "actions"; "/" -> "").
std::string PageIdOf(const std::string& path);

// Appends the content of the page at page.path to column. A builder that fails leaves only the logged
// error text in the page area, so the navigation and the rest of the window keep working.
void BuildPage(const Page& page, const std::shared_ptr<lumo::Column>& column, const PageRouter& router);

// The window's root: the frame of the title bar around the shell. pendingError, when not empty, shows
// at once as an error notice.
std::shared_ptr<lumo::Widget> BuildShell(const Page& page, const std::string& pendingError, const PageRouter& router);

// Clears the focusable flag of widget and of everything below it; a focused widget loses the focus.
void ClearFocusableSubtree(const std::shared_ptr<lumo::Widget>& widget);

// The notice listener: each "notice" {"text", "error", "duration"} shows a toast in the middle of the page
// area that goes after its duration (2 s, errors 5 s); a new notice replaces the shown one at once, an
// empty text removes it. Toasts never take a click.
void InstallNotices(const Page& page, const std::shared_ptr<lumo::Overlay>& overlay, const std::string& pendingError);

// The update banner's listener: a "remote_version_info" whose "version" is newer than the running one
// (and not dismissed while this Draft lives) shows a card at the top right; a click on it opens
// "/general" at the version check. Shows the state's last answer at once.
void InstallUpdate(const Page& page, const std::shared_ptr<lumo::Overlay>& overlay);

}  // namespace quorv::settings
