#include "app/resources/resource_manager.h"

#include <zstd.h>

#include "app/resources/embedded_archive.h"
#include "app/util/debug_log.h"

namespace quorv {

namespace {

// Capacity used when the frame does not say how large its content is.
constexpr std::size_t kUnknownSizeCapacity = 256u * 1024u * 1024u;

std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

}  // namespace

ResourceManager::ResourceManager() : dynamic_(std::make_shared<const DynamicState>()) {}

void ResourceManager::Load() {
    LoadFrom(EmbeddedResourceArchive());
}

void ResourceManager::LoadFrom(std::span<const std::uint8_t> frame) {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    index_.clear();

    const unsigned long long declared = ZSTD_getFrameContentSize(frame.data(), frame.size());
    std::size_t capacity = 0;
    if (declared == ZSTD_CONTENTSIZE_ERROR) {
        Log("[Resources] archive frame is malformed");
        return;
    }
    if (declared == ZSTD_CONTENTSIZE_UNKNOWN) {
        Log("[Resources] archive frame does not declare its size");
        capacity = kUnknownSizeCapacity;
    } else {
        capacity = static_cast<std::size_t>(declared);
    }

    archive_.assign(capacity, 0);
    const std::size_t unpacked = ZSTD_decompress(archive_.data(), archive_.size(), frame.data(), frame.size());
    if (ZSTD_isError(unpacked)) {
        LogFormat("[Resources] archive cannot be unpacked: {}", std::string(ZSTD_getErrorName(unpacked)));
        archive_.clear();
        archive_.shrink_to_fit();
        return;
    }
    archive_.resize(unpacked);
    archive_.shrink_to_fit();

    const auto discard = [this] {
        archive_.clear();
        archive_.shrink_to_fit();
    };
    if (archive_.size() < 8) {
        Log("[Resources] archive is shorter than its header");
        discard();
        return;
    }
    const std::uint32_t headerSize = ReadU32(archive_, 0);
    const std::uint32_t dataOffset = ReadU32(archive_, 4);
    const std::uint64_t total = archive_.size();
    if (headerSize < 8 || headerSize > dataOffset || dataOffset > total) {
        LogFormat("[Resources] archive header is invalid: header {}, data {}, size {}", headerSize, dataOffset, total);
        discard();
        return;
    }
    if (headerSize % 8 != 0) {
        Log("[Resources] archive header size is not a multiple of 8");
        discard();
        return;
    }

    NameMap<Location> index;
    const std::uint64_t entries = (headerSize - 8) / 8;
    std::uint64_t nameCursor = headerSize;
    std::uint64_t dataCursor = dataOffset;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint32_t nameLength = ReadU32(archive_, 8 + 8 * i);
        const std::uint32_t dataLength = ReadU32(archive_, 12 + 8 * i);
        if (nameCursor + nameLength > dataOffset || dataCursor + dataLength > total) {
            LogFormat("[Resources] archive entry {} runs past its area", i);
            discard();
            return;
        }
        std::string name(reinterpret_cast<const char*>(archive_.data() + nameCursor), nameLength);
        index.insert_or_assign(std::move(name), Location{static_cast<std::uint32_t>(dataCursor), dataLength});
        nameCursor += nameLength;
        dataCursor += dataLength;
    }
    index_ = std::move(index);
    LogFormat("[Resources] archive loaded with {} entries", static_cast<std::uint64_t>(index_.size()));
}

std::optional<ResourceView> ResourceManager::Get(std::string_view name) const {
    const std::shared_ptr<const DynamicState> dynamic = dynamic_.load(std::memory_order_acquire);
    if (const auto it = dynamic->entries.find(name); it != dynamic->entries.end()) {
        return ResourceView{it->second->data(), it->second->size(), it->second};
    }
    if (const auto it = index_.find(name); it != index_.end()) {
        return ResourceView{archive_.data() + it->second.offset, it->second.length, nullptr};
    }
    return std::nullopt;
}

void ResourceManager::SetDynamic(std::string name, std::vector<std::uint8_t> bytes) {
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    std::shared_ptr<const DynamicState> current = dynamic_.load(std::memory_order_acquire);
    for (;;) {
        auto next = std::make_shared<DynamicState>(*current);
        next->entries.insert_or_assign(name, shared);
        if (dynamic_.compare_exchange_weak(current, std::shared_ptr<const DynamicState>(std::move(next)),
                                           std::memory_order_acq_rel)) {
            return;
        }
    }
}

void ResourceManager::RemoveDynamic(std::string_view name) {
    std::shared_ptr<const DynamicState> current = dynamic_.load(std::memory_order_acquire);
    for (;;) {
        auto next = std::make_shared<DynamicState>(*current);
        if (const auto it = next->entries.find(name); it != next->entries.end()) {
            next->entries.erase(it);
        }
        if (dynamic_.compare_exchange_weak(current, std::shared_ptr<const DynamicState>(std::move(next)),
                                           std::memory_order_acq_rel)) {
            return;
        }
    }
}

}  // namespace quorv
