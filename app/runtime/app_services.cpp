#include "app/runtime/app_services.h"

namespace quorv {

AppServices& Services() {
    static AppServices services;
    return services;
}

}  // namespace quorv
