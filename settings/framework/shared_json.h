#pragma once
// A JSON value that copies share until one of them is changed (copy on write). The page context of a build
// holds the default configuration, the host's state and the language list, and every handler that keeps the
// page keeps a copy: a deep copy of each took milliseconds of allocations, a shared one takes a counter.
// Reading goes through the value (const); writing through operator[] or assignment first makes the value
// this copy's own. Copies are made and written on one thread at a time, as the Page that holds them.

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace quorv::settings {

class SharedJson {
public:
    SharedJson() = default;
    SharedJson(nlohmann::json value) : value_(std::make_shared<nlohmann::json>(std::move(value))) {}
    SharedJson& operator=(nlohmann::json value) {
        value_ = std::make_shared<nlohmann::json>(std::move(value));
        return *this;
    }

    const nlohmann::json& get() const { return value_ ? *value_ : Null(); }
    operator const nlohmann::json&() const { return get(); }
    const nlohmann::json& operator*() const { return get(); }
    const nlohmann::json* operator->() const { return &get(); }

    // Reading.
    // No begin(): the JSON library would take a range for an array to convert; iterate over get().
    nlohmann::json::const_iterator end() const { return get().end(); }
    template <typename Key>
    nlohmann::json::const_iterator find(Key&& key) const {
        return get().find(std::forward<Key>(key));
    }
    template <typename Key>
    bool contains(Key&& key) const {
        return get().contains(std::forward<Key>(key));
    }
    template <typename Key>
    const nlohmann::json& at(Key&& key) const {
        return get().at(std::forward<Key>(key));
    }
    bool is_array() const { return get().is_array(); }
    bool is_object() const { return get().is_object(); }
    bool is_null() const { return get().is_null(); }
    bool empty() const { return get().empty(); }
    std::size_t size() const { return get().size(); }
    std::string dump() const { return get().dump(); }
    friend bool operator==(const SharedJson& a, const nlohmann::json& b) { return a.get() == b; }
    friend bool operator==(const SharedJson& a, const SharedJson& b) { return a.get() == b.get(); }
    friend std::ostream& operator<<(std::ostream& out, const SharedJson& value) { return out << value.get(); }

    // Writing: the value becomes this copy's own first.
    nlohmann::json& Writable() {
        if (!value_)
            value_ = std::make_shared<nlohmann::json>();
        else if (value_.use_count() > 1)
            value_ = std::make_shared<nlohmann::json>(*value_);
        return *value_;
    }
    template <typename Key>
    nlohmann::json& operator[](Key&& key) {
        return Writable()[std::forward<Key>(key)];
    }
    template <typename Key>
    const nlohmann::json& operator[](Key&& key) const {
        return get()[std::forward<Key>(key)];
    }

private:
    static const nlohmann::json& Null() {
        static const nlohmann::json null;
        return null;
    }

    std::shared_ptr<nlohmann::json> value_;
};

}  // namespace quorv::settings
