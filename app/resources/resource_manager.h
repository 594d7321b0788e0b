#pragma once
// The program's default files, unpacked once from the embedded archive, plus entries that features
// register at run time (looked up first).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorv {

// Bytes of one entry. An archive entry has no owner (the archive lives as long as the process); a
// run-time entry's owner keeps its bytes alive while the view is held.
struct ResourceView {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> owner;

    std::string_view text() const { return {reinterpret_cast<const char*>(data), size}; }
};

class ResourceManager {
public:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    template <typename Value>
    using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

    struct DynamicState {
        NameMap<std::shared_ptr<const std::vector<std::uint8_t>>> entries;
    };

    ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Unpacks and indexes the embedded archive; only the first call (of Load or LoadFrom) acts.
    void Load();
    // The same for the archive in the given zstd frame.
    void LoadFrom(std::span<const std::uint8_t> frame);

    std::optional<ResourceView> Get(std::string_view name) const;

    void SetDynamic(std::string name, std::vector<std::uint8_t> bytes);
    void RemoveDynamic(std::string_view name);

private:
    struct Location {
        std::uint32_t offset;
        std::uint32_t length;
    };

    bool loaded_ = false;
    std::vector<std::uint8_t> archive_;
    NameMap<Location> index_;
    std::atomic<std::shared_ptr<const DynamicState>> dynamic_;
};

}  // namespace quorv
