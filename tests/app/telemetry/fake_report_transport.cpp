#include "app/telemetry/fake_report_transport.h"

namespace quorv::testing {

std::optional<int> FakeReportTransport::Send(const HttpsRequest& request, const std::atomic<bool>& cancelled) {
    std::unique_lock<std::mutex> hold(lock_);
    if (cancelled.load())
        return std::nullopt;
    requests_.push_back(request);
    if (holdNext_) {
        holdNext_ = false;
        holding_ = true;
        changed_.notify_all();
        changed_.wait(hold, [this] { return interrupted_; });
        holding_ = false;
        return std::nullopt;
    }
    return status_;
}

void FakeReportTransport::Interrupt() {
    std::lock_guard<std::mutex> hold(lock_);
    interrupted_ = true;
    changed_.notify_all();
}

void FakeReportTransport::SetStatus(std::optional<int> status) {
    std::lock_guard<std::mutex> hold(lock_);
    status_ = status;
}

void FakeReportTransport::HoldNextRequest() {
    std::lock_guard<std::mutex> hold(lock_);
    holdNext_ = true;
}

void FakeReportTransport::WaitUntilHeld() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return holding_; });
}

std::vector<HttpsRequest> FakeReportTransport::Requests() const {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
}

std::string HeaderValue(const HttpsRequest& request, std::string_view name) {
    const std::string_view headers = request.headers;
    std::size_t start = 0;
    while (start <= headers.size()) {
        std::size_t end = headers.find("\r\n", start);
        if (end == std::string_view::npos)
            end = headers.size();
        const std::string_view line = headers.substr(start, end - start);
        if (line.size() > name.size() + 1 && line.substr(0, name.size()) == name && line[name.size()] == ':') {
            std::string_view value = line.substr(name.size() + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            return std::string(value);
        }
        start = end + 2;
    }
    return {};
}

}  // namespace quorv::testing
