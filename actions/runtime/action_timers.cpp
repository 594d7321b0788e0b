#include "actions/runtime/action_timers.h"

#include <asio/steady_timer.hpp>

namespace quorv {

namespace {

class SteadyActionTimer final : public ActionTimer, public std::enable_shared_from_this<SteadyActionTimer> {
public:
    SteadyActionTimer(asio::io_context& loop, std::function<void()> onExpired)
        : timer_(loop), onExpired_(std::move(onExpired)) {}

    void Arm(std::chrono::milliseconds delay) {
        timer_.expires_after(delay);
        timer_.async_wait([self = shared_from_this()](const std::error_code& error) {
            std::function<void()> callback = std::move(self->onExpired_);
            self->onExpired_ = nullptr;
            // A timer that expired just before Cancel still has its handler queued with success.
            if (!error && !self->cancelled_ && callback) {
                callback();
            }
        });
    }

    void Cancel() override {
        cancelled_ = true;
        onExpired_ = nullptr;
        timer_.cancel();
    }

private:
    asio::steady_timer timer_;
    std::function<void()> onExpired_;
    bool cancelled_ = false;
};

class SteadyActionTimers final : public ActionTimers {
public:
    std::shared_ptr<ActionTimer> Start(asio::io_context& loop, std::chrono::milliseconds delay,
                                       std::function<void()> onExpired) override {
        auto timer = std::make_shared<SteadyActionTimer>(loop, std::move(onExpired));
        timer->Arm(delay);
        return timer;
    }
};

}  // namespace

std::shared_ptr<ActionTimers> MakeSteadyActionTimers() {
    return std::make_shared<SteadyActionTimers>();
}

}  // namespace quorv
