#pragma once
// The settings window's navigation table: the 16 pages in display order, in four groups.

#include <string_view>
#include <vector>

namespace quorv::settings {

struct NavEntry {
    std::string_view id;        // the page id, the first segment of the page path
    std::string_view labelKey;  // text key of the item's label and the page title
    std::string_view groupKey;  // text key of a heading above the item; empty inside a group
};

const std::vector<NavEntry>& NavEntries();
bool IsNavigationId(std::string_view id);

}  // namespace quorv::settings
