#include "actions/schedule/schedule_timer.h"

#include <chrono>

#include <asio/error_code.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

namespace quorv {
namespace {

class SteadyScheduleTimer final : public ScheduleTimer {
public:
    explicit SteadyScheduleTimer(asio::io_context& context) : timer_(context) {}

    void Arm(std::int64_t waitNs, Handler handler) override {
        timer_.expires_after(std::chrono::nanoseconds(waitNs));
        timer_.async_wait([handler = std::move(handler)](const asio::error_code& error) { handler(bool(error)); });
    }

    void Cancel() override { timer_.cancel(); }

private:
    asio::steady_timer timer_;
};

}  // namespace

std::unique_ptr<ScheduleTimer> MakeSteadyScheduleTimer(asio::io_context& context) {
    return std::make_unique<SteadyScheduleTimer>(context);
}

}  // namespace quorv
