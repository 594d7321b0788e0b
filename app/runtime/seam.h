#pragma once
// A seam is the one call through which a feature reaches a service that lives in a higher layer, where
// the feature must also run without it: in tests and tools that build the feature alone. While that
// service has not filled it, calling it does nothing but write a log line saying the service is not
// installed, and returns a value-initialised result. Seams are filled before RunApplication starts and
// only read afterwards.

#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quorv {

// The line "<name>: not installed, skipped" (also written by the stand-ins of app/runtime).
void LogSeamNotInstalled(std::string_view name) noexcept;

template <typename Signature>
class Seam;

template <typename R, typename... Args>
class Seam<R(Args...)> {
public:
    explicit Seam(std::string_view name) : name_(name) {}

    void Fill(std::function<R(Args...)> call) { call_ = std::move(call); }
    bool IsBuilt() const { return static_cast<bool>(call_); }
    std::string_view Name() const { return name_; }

    R operator()(Args... args) const {
        if (call_) {
            return call_(std::forward<Args>(args)...);
        }
        LogSeamNotInstalled(name_);
        if constexpr (!std::is_void_v<R>) {
            return R{};
        }
    }

private:
    std::string_view name_;
    std::function<R(Args...)> call_;
};

}  // namespace quorv
