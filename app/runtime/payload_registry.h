#pragma once
// In-process store of the payloads that travel with private window messages. The message carries
// only a token; the receiver takes the payload back by its token. A token that is not (or no longer)
// in the store finds nothing, so a forged or repeated message is ignored.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorv {

// A new token, unique in the process and never 0 (0 stands for "no payload").
std::uintptr_t NextPayloadToken();

template <typename T>
class PayloadRegistry {
public:
    std::uintptr_t Add(T payload) {
        const std::uintptr_t token = NextPayloadToken();
        std::lock_guard guard(lock_);
        items_.emplace(token, std::move(payload));
        return token;
    }

    // Removes and returns the payload of token; empty for an unknown token.
    std::optional<T> Take(std::uintptr_t token) {
        std::optional<T> taken;
        std::lock_guard guard(lock_);
        const auto found = items_.find(token);
        if (found != items_.end()) {
            taken.emplace(std::move(found->second));
            items_.erase(found);
        }
        return taken;
    }

    // Frees every payload without acting on it; the payloads are destroyed outside the lock, so a
    // destructor may use the registry. Returns how many there were.
    std::size_t Clear() {
        std::vector<T> dropped;
        {
            std::lock_guard guard(lock_);
            dropped.reserve(items_.size());
            for (auto& item : items_) {
                dropped.push_back(std::move(item.second));
            }
            items_.clear();
        }
        return dropped.size();
    }

    std::size_t Size() const {
        std::lock_guard guard(lock_);
        return items_.size();
    }

private:
    mutable std::mutex lock_;
    std::unordered_map<std::uintptr_t, T> items_;
};

}  // namespace quorv
