#include "shell/single_instance.h"

namespace quorv {

InstanceState ClassifyInstanceMutex(bool gotHandle, unsigned long lastError) {
    if (lastError == kErrorAlreadyExists || (!gotHandle && lastError == kErrorAccessDenied)) {
        return InstanceState::AlreadyRunning;
    }
    return gotHandle ? InstanceState::First : InstanceState::Unknown;
}

}  // namespace quorv
