#include "app/config/config_section_listeners.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/util/debug_log.h"

namespace quorv {

ConfigSectionListeners::Subscription::Subscription(Subscription&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), id_(std::exchange(other.id_, 0)) {}

ConfigSectionListeners::Subscription& ConfigSectionListeners::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Reset();
        owner_ = std::exchange(other.owner_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

ConfigSectionListeners::Subscription::~Subscription() {
    Reset();
}

void ConfigSectionListeners::Subscription::Reset() {
    if (owner_ != nullptr) {
        std::exchange(owner_, nullptr)->Remove(std::exchange(id_, 0));
    }
}

ConfigSectionListeners::Subscription ConfigSectionListeners::Listen(ConfigSections sections, Listener listener) {
    std::lock_guard lock(mutex_);
    auto entry = std::make_shared<Entry>();
    entry->id = nextId_++;
    entry->sections = std::move(sections);
    entry->listener = std::move(listener);
    entries_.push_back(entry);
    return Subscription(this, entry->id);
}

void ConfigSectionListeners::Remove(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& entry) { return entry->id == id; });
    if (it != entries_.end()) {
        (*it)->removed = true;
        entries_.erase(it);
    }
}

void ConfigSectionListeners::Notify(const ConfigSections& changed) const {
    if (changed.empty()) {
        return;
    }
    std::vector<std::shared_ptr<Entry>> entries;
    {
        std::lock_guard lock(mutex_);
        entries = entries_;
    }
    for (const std::shared_ptr<Entry>& entry : entries) {
        ConfigSections heard;
        for (const std::string& section : changed) {
            const bool listened =
                std::find(entry->sections.begin(), entry->sections.end(), section) != entry->sections.end();
            if (listened && std::find(heard.begin(), heard.end(), section) == heard.end()) {
                heard.push_back(section);
            }
        }
        if (heard.empty()) {
            continue;
        }
        {
            // Removed by an earlier listener of this notification.
            std::lock_guard lock(mutex_);
            if (entry->removed) {
                continue;
            }
        }
        try {
            entry->listener(heard);
        } catch (const std::exception& e) {
            LogFormat("[Config] a listener of a configuration change failed: {}", e.what());
        } catch (...) {
            Log("[Config] a listener of a configuration change failed");
        }
    }
}

}  // namespace quorv
