#include "devices/accept_pause.h"

#include <utility>

#include "app/util/debug_log.h"

namespace quorv {

void AcceptPause::Failed(const asio::error_code& error, std::function<void()> again) {
    if (!failing_) {
        LogFormat("[Devices] the {} listener cannot accept a connection: {}; trying again every {} ms", listener_,
                  error.message(), kAcceptRetryDelay.count());
        failing_ = true;
    }
    timer_.expires_after(kAcceptRetryDelay);
    timer_.async_wait([again = std::move(again)](const asio::error_code& waited) {
        if (!waited)
            again();
    });
}

void AcceptPause::Succeeded() {
    if (failing_)
        LogFormat("[Devices] the {} listener accepts connections again", listener_);
    failing_ = false;
}

void AcceptPause::Cancel() {
    timer_.cancel();
    failing_ = false;
}

}  // namespace quorv
