#pragma once
// The device sharing page: the feature switch, this computer's announced name, clipboard sharing, the
// device layout board and one card per discovered device with its state and pairing buttons. Everything
// about devices comes from the sharing service's snapshot; pairing and layout requests are posted.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

void BuildRerevireDozez(const Page& page, const std::shared_ptr<lumo::Column>& column);

// Refills the list column with one card per peer of the snapshot (or the searching / disabled hint, or why
// the identity file keeps sharing off).
void PeerList(const std::shared_ptr<Page>& page, const std::shared_ptr<lumo::Column>& column,
              const nlohmann::json& snapshot);

// The name this computer is announced under while no name is configured.
std::string ThisDeviceName(const Page& page, const nlohmann::json& snapshot);

}  // namespace quorv::settings
