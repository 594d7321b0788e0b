#pragma once
// A listener's pause after a failed accept. When the process is out of file handles (or the system out
// of buffers), the waiting connection stays queued and an accept tried again at once fails again, so
// the service's thread would spin on it while the shortage lasts. The listener waits a moment before
// each new try instead, and says so once per run of failures and again when it takes a connection.

#include <asio.hpp>
#include <chrono>
#include <functional>
#include <string>

namespace quorv {

inline constexpr std::chrono::milliseconds kAcceptRetryDelay{100};

class AcceptPause {
public:
    AcceptPause(asio::io_context& context, std::string listener) : timer_(context), listener_(std::move(listener)) {}

    // After a failed accept: `again` (the next accept) runs after the pause, unless it is cancelled.
    void Failed(const asio::error_code& error, std::function<void()> again);
    // After an accept that took a connection.
    void Succeeded();
    // The listener closes: a waiting try is dropped.
    void Cancel();

private:
    asio::steady_timer timer_;
    std::string listener_;
    bool failing_ = false;
};

}  // namespace quorv
