#include "app/i18n/language_manager.h"

namespace quorv {

// The native build has no user locale to follow; "auto" then takes the fallback language.
std::string ReadUserLocaleName() {
    return {};
}

}  // namespace quorv
