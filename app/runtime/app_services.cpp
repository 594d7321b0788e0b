#include "app/runtime/app_services.h"

namespace quorv {

AppServices& Services() {
    static AppServices services;
    return services;
}

FeatureServices& Features() {
    return Services();
}

}  // namespace quorv
