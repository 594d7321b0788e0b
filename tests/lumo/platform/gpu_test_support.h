#pragma once
// Captures what the "render" logger writes while a test runs.

#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "lumo/core/logging.h"

namespace lumo::test {

class RenderLogCapture {
public:
    RenderLogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(512)) {
        sink_->set_pattern("%v");
        getLogger("render")->sinks().push_back(sink_);
    }
    ~RenderLogCapture() {
        auto& sinks = getLogger("render")->sinks();
        std::erase(sinks, sink_);
    }
    std::vector<std::string> lines() const { return sink_->last_formatted(); }
    // How many captured lines contain the text.
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace lumo::test
