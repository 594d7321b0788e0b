#pragma once
// A budget of log lines for events an outsider can cause at will (refused connections, newly heard
// devices): at most `limit` lines in each period, so a flood cannot fill the log. The lines left out
// are counted and the count is reported with the next line written.

#include <chrono>
#include <cstddef>

namespace quorv {

class LogBudget {
public:
    using Clock = std::chrono::steady_clock;

    LogBudget(std::size_t limit, Clock::duration period) : limit_(limit), period_(period) {}

    // Whether a line may be written at `now`. When it may, `leftOut` is the number of lines left out
    // since the last one written (0 otherwise).
    bool Take(Clock::time_point now, std::size_t& leftOut) {
        leftOut = 0;
        if (!started_ || now - periodStart_ >= period_ || now < periodStart_) {
            started_ = true;
            periodStart_ = now;
            written_ = 0;
        }
        if (written_ >= limit_) {
            ++leftOut_;
            return false;
        }
        ++written_;
        leftOut = leftOut_;
        leftOut_ = 0;
        return true;
    }

private:
    std::size_t limit_;
    Clock::duration period_;
    bool started_ = false;
    Clock::time_point periodStart_{};
    std::size_t written_ = 0;
    std::size_t leftOut_ = 0;
};

}  // namespace quorv
