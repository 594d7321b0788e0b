#include "app/resources/resource_manager.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <thread>

#include <nlohmann/json.hpp>

namespace quorv {
namespace {

using Bytes = std::vector<std::uint8_t>;

void AppendU32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The archive layout of the entries; header size and data offset may be forced to other values.
Bytes Layout(const std::vector<std::pair<std::string, std::string>>& entries, std::optional<std::uint32_t> header = {},
             std::optional<std::uint32_t> dataOffset = {}) {
    std::uint32_t names = 0;
    for (const auto& entry : entries)
        names += static_cast<std::uint32_t>(entry.first.size());
    const std::uint32_t h = static_cast<std::uint32_t>(8 + 8 * entries.size());
    Bytes out;
    AppendU32(out, header.value_or(h));
    AppendU32(out, dataOffset.value_or(h + names));
    for (const auto& entry : entries) {
        AppendU32(out, static_cast<std::uint32_t>(entry.first.size()));
        AppendU32(out, static_cast<std::uint32_t>(entry.second.size()));
    }
    for (const auto& entry : entries)
        out.insert(out.end(), entry.first.begin(), entry.first.end());
    for (const auto& entry : entries)
        out.insert(out.end(), entry.second.begin(), entry.second.end());
    return out;
}

Bytes Compress(const Bytes& raw) {
    Bytes frame(ZSTD_compressBound(raw.size()));
    const size_t size = ZSTD_compress(frame.data(), frame.size(), raw.data(), raw.size(), 3);
    frame.resize(size);
    return frame;
}

std::optional<std::string> Text(const ResourceManager& resources, std::string_view name) {
    const auto view = resources.Get(name);
    if (!view)
        return std::nullopt;
    return std::string(view->text());
}

TEST(ResourceManagerTest, FindsEntriesByExactName) {
    ResourceManager resources;
    resources.LoadFrom(Compress(Layout({{"a.json", "{}"}, {"empty", ""}, {"b.svg", "<svg/>"}, {"a.json", "later"}})));
    EXPECT_EQ(Text(resources, "b.svg"), "<svg/>");
    EXPECT_EQ(Text(resources, "empty"), "");
    EXPECT_EQ(Text(resources, "a.json"), "later");  // a repeated name takes the later entry
    EXPECT_EQ(Text(resources, "B.SVG"), std::nullopt);
    EXPECT_EQ(Text(resources, "b.sv"), std::nullopt);
    EXPECT_EQ(resources.Get("b.svg")->owner, nullptr);
}

TEST(ResourceManagerTest, ABrokenArchiveLoadsNoEntry) {
    const std::vector<std::pair<std::string, std::string>> entries = {{"one", "1"}, {"two", "22"}};
    Bytes overlong = Layout(entries);
    overlong[12 + 8] = 3;  // the second entry claims one byte more than the archive holds
    Bytes overlongName = Layout(entries);
    overlongName[8 + 8] = 9;  // the second name runs into the data
    struct Case {
        const char* name;
        Bytes frame;
    };
    const Case cases[] = {
        {"not a frame", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"short header", Compress(Bytes{8, 0, 0, 0})},
        {"header size 12", Compress(Layout(entries, 12u, 20u))},
        {"header size 4", Compress(Layout(entries, 4u))},
        {"data offset below header", Compress(Layout(entries, 24u, 16u))},
        {"data offset past the end", Compress(Layout(entries, 24u, 400u))},
        {"data past the end", Compress(overlong)},
        {"name past the data offset", Compress(overlongName)},
    };
    for (const Case& c : cases) {
        ResourceManager resources;
        resources.LoadFrom(c.frame);
        EXPECT_EQ(Text(resources, "one"), std::nullopt) << c.name;
        EXPECT_EQ(Text(resources, "two"), std::nullopt) << c.name;
    }
}

TEST(ResourceManagerTest, OnlyTheFirstLoadActs) {
    ResourceManager resources;
    resources.LoadFrom(Compress(Layout({{"first", "1"}})));
    resources.LoadFrom(Compress(Layout({{"second", "2"}})));
    resources.Load();
    EXPECT_EQ(Text(resources, "first"), "1");
    EXPECT_EQ(Text(resources, "second"), std::nullopt);
    EXPECT_EQ(Text(resources, "default_config.json"), std::nullopt);
}

TEST(ResourceManagerTest, DynamicEntriesHideArchiveEntriesUntilRemoved) {
    ResourceManager resources;
    resources.LoadFrom(Compress(Layout({{"image", "archived"}})));
    resources.SetDynamic("image", Bytes{'n', 'e', 'w'});
    const auto view = resources.Get("image");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->text(), "new");
    ASSERT_NE(view->owner, nullptr);

    resources.SetDynamic("image", Bytes{'n', 'e', 'w', 'e', 'r'});
    EXPECT_EQ(Text(resources, "image"), "newer");
    resources.RemoveDynamic("image");
    resources.RemoveDynamic("never-added");
    EXPECT_EQ(Text(resources, "image"), "archived");
    EXPECT_EQ(view->text(), "new");  // the held view keeps its bytes
}

TEST(ResourceManagerTest, ConcurrentDynamicChangesAreAllKept) {
    ResourceManager resources;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&resources, t] {
            for (int i = 0; i < kPerThread; ++i) {
                resources.SetDynamic(std::to_string(t) + "/" + std::to_string(i), Bytes{static_cast<std::uint8_t>(i)});
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            const auto view = resources.Get(std::to_string(t) + "/" + std::to_string(i));
            ASSERT_TRUE(view);
            EXPECT_EQ(view->data[0], i);
        }
    }
}

TEST(ResourceManagerTest, TheEmbeddedArchiveHoldsTheDefaultConfiguration) {
    ResourceManager resources;
    resources.Load();
    const auto view = resources.Get("default_config.json");
    ASSERT_TRUE(view);
    const auto defaults = nlohmann::json::parse(view->text(), nullptr, false);
    ASSERT_TRUE(defaults.is_object());
    EXPECT_EQ(defaults.size(), 17u);
}

}  // namespace
}  // namespace quorv
