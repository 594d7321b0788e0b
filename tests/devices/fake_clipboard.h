#pragma once
// A clipboard in memory that counts sequence numbers as the system does (one step for emptying,
// one for each format set), lists what the system's listing would offer, and holds a placed peer
// offer so a test can paste from it.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "devices/device_text.h"
#include "devices/shared_clipboard.h"

namespace quorv::test {

class FakeClipboard final : public SharedClipboard {
public:
    explicit FakeClipboard(std::atomic<std::uint32_t>& sequence) : sequence_(sequence) {}

    struct Placed {
        std::vector<RemoteFileEntry> files;
        RemoteReader fileReader;
        std::vector<RemoteFormatEntry> formats;
        RemoteReader formatReader;
    };

    // The user copies: the clipboard is emptied and each format set (a drop list is one more).
    void Copy(std::map<std::uint32_t, std::vector<std::uint8_t>> formats,
              std::vector<std::filesystem::path> dropped = {}) {
        std::function<void()> release;
        {
            std::lock_guard lock(mutex_);
            release = TakePlacedLocked();
            ++sequence_;
            sequence_ += static_cast<std::uint32_t>(formats.size() + (dropped.empty() ? 0 : 1));
            content_ = std::move(formats);
            dropped_ = std::move(dropped);
        }
        if (release)
            release();
    }
    // Text as the system keeps it: UTF-16 with its terminator, and the locale beside it.
    void CopyText(std::string_view text) {
        std::vector<std::uint8_t> utf16;
        for (const char c : text) {
            utf16.push_back(static_cast<std::uint8_t>(c));
            utf16.push_back(0);
        }
        utf16.insert(utf16.end(), {0, 0});
        Copy({{13, utf16}, {16, {9, 4, 0, 0}}});
    }
    std::uint32_t Id(const std::string& name) { return RegisterFormat(name); }

    std::shared_ptr<Placed> CurrentPlaced() {
        std::lock_guard lock(mutex_);
        return placed_;
    }
    bool HoldsNothing() {
        std::lock_guard lock(mutex_);
        return !placed_ && content_.empty() && dropped_.empty();
    }
    std::map<std::uint32_t, std::vector<std::uint8_t>> Content() {
        std::lock_guard lock(mutex_);
        return content_;
    }
    int Releases() const { return releases_.load(); }

    // A paste of a placed format or file, whole, through the placed readers (the calling thread
    // blocks while the bytes come).
    std::optional<std::vector<std::uint8_t>> Paste(bool file, std::size_t index, ReadResult* result = nullptr) {
        const auto placed = CurrentPlaced();
        if (!placed)
            return std::nullopt;
        const std::uint64_t size = file ? placed->files.at(index).size : placed->formats.at(index).size;
        std::vector<std::uint8_t> bytes(size);
        std::uint32_t read = 0;
        const ReadResult r = (file ? placed->fileReader : placed->formatReader)(
            index, 0, bytes.data(), static_cast<std::uint32_t>(size), &read);
        if (result)
            *result = r;
        if (r != kReadOk)
            return std::nullopt;
        bytes.resize(read);
        return bytes;
    }

    std::optional<ClipboardListing> List() override {
        std::lock_guard lock(mutex_);
        if (!opens)
            return std::nullopt;
        ClipboardListing listing;
        for (const auto& [format, data] : content_) {
            if (format < 0xC000 && !IsMemoryClipboardFormat(format))
                continue;
            std::string name;
            for (const auto& [known, id] : names_)
                if (id == format)
                    name = known;
            listing.formats.push_back({format, name, data.size()});
        }
        listing.dropped = dropped_;
        return listing;
    }
    bool ReadFormatRange(std::uint32_t format, std::uint64_t size, std::uint64_t offset, std::uint8_t* out,
                         std::uint32_t count) override {
        std::lock_guard lock(mutex_);
        const auto found = content_.find(format);
        if (found == content_.end() || found->second.size() != size || offset > size || count > size - offset)
            return false;
        std::copy_n(found->second.begin() + static_cast<std::ptrdiff_t>(offset), count, out);
        return true;
    }
    std::uint32_t RegisterFormat(const std::string& name) override {
        std::lock_guard lock(mutex_);
        ++registrations;
        const auto [entry, added] = names_.emplace(name, static_cast<std::uint32_t>(0xC000 + names_.size()));
        return entry->second;
    }
    bool PlaceRemoteOffer(std::vector<RemoteFileEntry> files, RemoteReader fileReader,
                          std::vector<RemoteFormatEntry> formats, RemoteReader formatReader,
                          std::function<void()> onRelease) override {
        ++placements;
        // Another program holds the clipboard open: the system lets go of the data object at once.
        if (refusals.load() > 0) {
            --refusals;
            if (onRelease)
                onRelease();
            return false;
        }
        std::function<void()> release;
        {
            std::lock_guard lock(mutex_);
            release = TakePlacedLocked();
            placed_ = std::make_shared<Placed>(
                Placed{std::move(files), std::move(fileReader), std::move(formats), std::move(formatReader)});
            onRelease_ = std::move(onRelease);
            content_.clear();
            dropped_.clear();
            sequence_ += 2;
        }
        if (release)
            release();
        return true;
    }
    bool Clear() override {
        std::function<void()> release;
        {
            std::lock_guard lock(mutex_);
            release = TakePlacedLocked();
            content_.clear();
            dropped_.clear();
            ++sequence_;
        }
        if (release)
            release();
        return true;
    }
    bool ServeWhileWaiting(std::chrono::milliseconds slice) override {
        return serveWhileWaiting && serveWhileWaiting(slice);
    }

    bool opens = true;
    // Placements refused before one is taken, as while another program has the clipboard open.
    std::atomic<int> refusals{0};
    std::atomic<int> placements{0};
    // Stands for the system's wait on the UI thread; set before any read. Unset: no thread serves.
    std::function<bool(std::chrono::milliseconds)> serveWhileWaiting;
    std::atomic<int> registrations{0};

private:
    std::function<void()> TakePlacedLocked() {
        placed_.reset();
        if (!onRelease_)
            return {};
        ++releases_;
        return std::exchange(onRelease_, nullptr);
    }

    std::mutex mutex_;
    std::atomic<std::uint32_t>& sequence_;
    std::map<std::uint32_t, std::vector<std::uint8_t>> content_;
    std::vector<std::filesystem::path> dropped_;
    std::map<std::string, std::uint32_t> names_;
    std::shared_ptr<Placed> placed_;
    std::function<void()> onRelease_;
    std::atomic<int> releases_{0};
};

}  // namespace quorv::test
