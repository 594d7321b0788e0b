#include "app/util/json_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/config/temp_folder.h"
#include "app/util/file_ops.h"

namespace quorv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::TempFolder;

std::set<std::string> FileNamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(ReadJsonFileTest, AcceptsOnlyACompleteObject) {
    struct Case {
        std::string bytes;
        bool ok;
    };
    const Case cases[] = {
        {R"({"b": [1], "a": "x"})", true},
        {"\xEF\xBB\xBF{\"a\": 1}", true},
        {"{\r\n    \"a\": 1\r\n}\r\n", true},
        {"[1, 2]", false},
        {"5", false},
        {"\"text\"", false},
        {"", false},
        {R"({"a": 1} // note)", false},
        {R"({"a": 1} {})", false},
        {R"({"a": )", false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        TempFolder::WriteFile(folder / "f.json", c.bytes);
        json out = {{"kept", true}};
        EXPECT_EQ(ReadJsonFile(folder / "f.json", out), c.ok) << c.bytes;
        if (c.ok) {
            EXPECT_TRUE(out.is_object());
            EXPECT_FALSE(out.contains("kept"));
        } else {
            EXPECT_EQ(out, (json{{"kept", true}})) << c.bytes;
        }
    }
    json out;
    EXPECT_FALSE(ReadJsonFile(folder / "missing.json", out));
    EXPECT_FALSE(ReadJsonFile(folder.path(), out));
}

TEST(WriteJsonFileTest, WritesSortedIndentedUtf8WithoutFinalLineBreak) {
    TempFolder folder;
    const fs::path path = folder / "deep" / "er" / "out.json";
    const json value = json::parse(R"({"z": {"b": 1, "a": [true]}, "a": "\u00e4\u6d4f"})");
    ASSERT_TRUE(WriteJsonFile(path, value, 4));
    EXPECT_EQ(TempFolder::ReadFile(path),
              "{\n    \"a\": \"\xC3\xA4\xE6\xB5\x8F\",\n    \"z\": {\n        \"a\": [\n            true\n"
              "        ],\n        \"b\": 1\n    }\n}");

    ASSERT_TRUE(WriteJsonFile(path, json{{"n", 1}}, 2));
    EXPECT_EQ(TempFolder::ReadFile(path), "{\n  \"n\": 1\n}");

    EXPECT_THROW(WriteJsonFile(path, json{{"bad", std::string("\xFF")}}, 4), json::type_error);
    EXPECT_FALSE(WriteJsonFile(folder.path(), json::object(), 4));  // a folder is not a file
}

TEST(TempSiblingPathTest, CountsUpInTheTargetsFolder) {
    const fs::path target = fs::path("folder") / "report.json";
    const std::string pid = std::to_string(CurrentProcessIdForFileNames());
    const fs::path first = MakeTempSiblingPath(target);
    const fs::path second = MakeTempSiblingPath(target);
    EXPECT_EQ(first.parent_path(), target.parent_path());
    const std::string prefix = "report.json.tmp." + pid + ".";
    const std::string a = first.filename().string();
    const std::string b = second.filename().string();
    ASSERT_EQ(a.rfind(prefix, 0), 0u) << a;
    ASSERT_EQ(b.rfind(prefix, 0), 0u) << b;
    EXPECT_EQ(std::stoull(b.substr(prefix.size())), std::stoull(a.substr(prefix.size())) + 1);
    EXPECT_EQ(BackupPath(target).filename().string(), "report.json.bak");
}

TEST(ReplaceWithBackupTest, LeavesTheNewContentAndNoBackup) {
    struct Case {
        const char* name;
        bool targetExists;
        bool staleBackup;
        bool skipBackup;
    };
    const Case cases[] = {
        {"missing target", false, false, false}, {"missing target, stale backup", false, true, false},
        {"existing target", true, false, false}, {"existing target, stale backup", true, true, false},
        {"skip backup", true, false, true},      {"skip backup, stale backup", true, true, true},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path target = folder / "c.json";
        TempFolder::WriteFile(folder / "new.tmp", "new");
        if (c.targetExists)
            TempFolder::WriteFile(target, "old");
        if (c.staleBackup)
            TempFolder::WriteFile(BackupPath(target), "stale");
        std::error_code error;
        EXPECT_TRUE(ReplaceWithBackup(folder / "new.tmp", target, c.skipBackup, error)) << c.name;
        EXPECT_FALSE(error) << c.name;
        EXPECT_EQ(TempFolder::ReadFile(target), "new") << c.name;
        EXPECT_EQ(FileNamesIn(folder.path()), std::set<std::string>{"c.json"}) << c.name;
    }
}

// Moves the old target to the backup name, then fails like a swap that stopped half-way.
class HalfSwapFileOps final : public FileOps {
public:
    bool MoveReplace(const fs::path& from, const fs::path& to, std::error_code& error) override {
        return SystemFileOps().MoveReplace(from, to, error);
    }
    bool ReplaceKeepingBackup(const fs::path& target, const fs::path&, const fs::path& backup,
                              std::error_code& error) override {
        fs::rename(target, backup);
        error = std::make_error_code(std::errc::io_error);
        return false;
    }
};

TEST(ReplaceWithBackupTest, AnInterruptedSwapKeepsTheOldFileAsBackup) {
    TempFolder folder;
    const fs::path target = folder / "c.json";
    TempFolder::WriteFile(target, "old");
    TempFolder::WriteFile(folder / "new.tmp", "new");
    HalfSwapFileOps ops;
    std::error_code error;
    EXPECT_FALSE(ReplaceWithBackup(folder / "new.tmp", target, false, error, ops));
    EXPECT_EQ(error, std::make_error_code(std::errc::io_error));
    EXPECT_EQ(TempFolder::ReadFile(BackupPath(target)), "old");
    EXPECT_EQ(TempFolder::ReadFile(folder / "new.tmp"), "new");  // left for the caller
}

TEST(ReplaceWithBackupTest, FailsWhenTheBackupCannotBeDeleted) {
    TempFolder folder;
    const fs::path target = folder / "c.json";
    TempFolder::WriteFile(target, "old");
    TempFolder::WriteFile(folder / "new.tmp", "new");
    fs::create_directories(BackupPath(target) / "inside");  // a non-empty folder under the backup name
    std::error_code error;
    EXPECT_FALSE(ReplaceWithBackup(folder / "new.tmp", target, false, error));
    EXPECT_TRUE(error);
    EXPECT_EQ(TempFolder::ReadFile(target), "old");
}

TEST(AtomicWriteFileTest, WritesOrFailsWithoutLeavingTemporaryFiles) {
    TempFolder folder;
    std::error_code error;

    EXPECT_FALSE(AtomicWriteFile(folder / "empty.bin", std::string_view(), error));
    EXPECT_EQ(error, std::error_code(kFileErrorInvalidArgument, std::generic_category()));
    EXPECT_FALSE(AtomicWriteFile(fs::path(), "x", error));
    EXPECT_EQ(error, std::error_code(kFileErrorInvalidArgument, std::generic_category()));
    EXPECT_TRUE(FileNamesIn(folder.path()).empty());

    const fs::path target = folder / "sub" / "out.bin";
    EXPECT_TRUE(AtomicWriteFile(target, std::vector<std::uint8_t>{'a', 0, 'b'}, error));
    EXPECT_FALSE(error);
    EXPECT_EQ(TempFolder::ReadFile(target), std::string("a\0b", 3));
    EXPECT_TRUE(AtomicWriteFile(target, "second", error));
    EXPECT_EQ(TempFolder::ReadFile(target), "second");
    EXPECT_EQ(FileNamesIn(folder / "sub"), std::set<std::string>{"out.bin"});

    // A folder in the target's place cannot be replaced.
    fs::create_directories(folder / "blocked" / "inside");
    EXPECT_FALSE(AtomicWriteFile(folder / "blocked", "x", error));
    EXPECT_TRUE(error);
    EXPECT_EQ(error.category(), std::system_category());
    EXPECT_EQ(FileNamesIn(folder.path()), (std::set<std::string>{"blocked", "sub"}));
}

TEST(JsonErrorPositionTest, NamesTheLineAndColumnWhereTheTextStopsParsing) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<TextPosition> at;
    } rows[] = {
        {"valid", "{\"a\": 1}", std::nullopt},
        {"trailing comma before the brace", "{\n    \"general\": {\"theme\": \"dark\"},\n  }\n", TextPosition{3, 3}},
        // The place is the last character read: the end of the token that does not fit.
        {"missing comma", "{\"a\": 1\n \"b\": 2}", TextPosition{2, 4}},
        {"comment", "{\n// mine\n}", TextPosition{2, 1}},
        {"cut short", "{\"a\": [1,", TextPosition{1, 10}},
        {"empty", "", TextPosition{1, 1}},
        // Characters, not bytes: "é" and "字" are one column each; a byte-order mark is no column.
        {"after two-byte and three-byte characters", "{\"é字\": x}", TextPosition{1, 8}},
        {"byte-order mark", "\xEF\xBB\xBF{,}", TextPosition{1, 2}},
        {"CR LF lines", "{\r\n\"a\": 1,\r\n}", TextPosition{3, 1}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(JsonErrorPosition(row.text), row.at) << row.name;
    }
}

TEST(JsonErrorPositionTest, ABrokenFilesReasonNamesThePlace) {
    TempFolder folder;
    const fs::path file = folder / "broken.json";
    TempFolder::WriteFile(file, "{\n  \"a\": 1,\n  \"b\": tru\n}");
    nlohmann::json out = {{"kept", true}};
    std::string reason;
    EXPECT_EQ(ReadJsonFileState(file, out, reason), JsonFileState::kBroken);
    EXPECT_EQ(reason, "is not valid JSON at line 3, column 11");
    EXPECT_EQ(out, (nlohmann::json{{"kept", true}}));
}

TEST(PositionInTextTest, CountsLinesAndCharacters) {
    struct Row {
        std::string_view text;
        std::size_t offset;
        TextPosition at;
    } rows[] = {
        {"", 0, {1, 1}},     {"abc", 0, {1, 1}},    {"abc", 2, {1, 3}},       {"abc", 99, {1, 4}},
        {"a\nb", 2, {2, 1}}, {"a\n\nb", 3, {3, 1}}, {"\xC3\xA9x", 2, {1, 2}}, {"\xE5\xAD\x97x", 3, {1, 2}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PositionInText(row.text, row.offset), row.at) << row.text << " @" << row.offset;
    }
}

TEST(JsonNestsDeeperThanTest, CountsBracketsOutsideStringsOnly) {
    struct Row {
        std::string_view text;
        int maxDepth;
        bool deeper;
    } rows[] = {
        {"", 0, false},
        {"[]", 0, true},
        {"[]", 1, false},
        {"{\"a\": [[1]]}", 2, true},
        {"{\"a\": [[1]]}", 3, false},
        {"[1], [2], {\"b\": 3}", 1, false},  // siblings do not add up
        {"]]]][", 0, true},                   // closing brackets never go below the top
        {"\"[[[\"", 0, false},
        {"[\"\\\"[[\"]", 1, false},           // an escaped quote does not end the string
        {"[\"\\\\\"[[", 1, true},            // an escaped backslash does: the brackets count
        {"[\"\\\\\\\"[\"]", 1, false},      // three backslashes: the quote is escaped again
        {"[\"a\\\"\\\\\"[", 1, true},       // the string ends after the escaped backslash
        {"[\"never closed [[[", 1, false},
        {"\"\\", 0, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(JsonNestsDeeperThan(row.text, row.maxDepth), row.deeper) << row.text << " / " << row.maxDepth;
    }
    const std::string deep = std::string(300, '[') + "\"]]]]\"" + std::string(300, ']');
    EXPECT_TRUE(JsonNestsDeeperThan(deep, kMaxJsonDepth));
    EXPECT_FALSE(JsonNestsDeeperThan(deep, 300));
}

// The parse bounds nesting as it goes: every text gets the answer that counting brackets first and parsing
// after gave (a text both invalid and too deep is "too deep" wherever its faults lie), and a document at the
// bound parses whole.
TEST(ParseJsonTextTest, BoundsNestingInTheSamePassAsTheParse) {
    const auto nested = [](int depth, std::string_view inner) {
        return std::string(std::size_t(depth), '[') + std::string(inner) + std::string(std::size_t(depth), ']');
    };
    const std::string cases[] = {
        nested(kMaxJsonDepth, "1"),
        nested(kMaxJsonDepth + 1, "1"),
        nested(kMaxJsonDepth + 1, "1").substr(0, 400),         // too deep, never closed
        "{\"a\": }" + nested(kMaxJsonDepth + 1, ""),         // invalid before it goes too deep
        nested(kMaxJsonDepth + 1, "").insert(kMaxJsonDepth + 3, "x"),  // too deep before it is invalid
        "[" + std::string(600, ' ') + nested(1, "").append(300 * 3, ' ') + "]",
        "[" + [] {
            std::string wide;
            for (int i = 0; i < 600; ++i)
                wide += i ? ",[{}]" : "[{}]";
            return wide;
        }() + "]",                                              // wide, not deep: closings count down
        "[\"" + std::string(400, '[') + "\"]",                   // brackets inside a string
        "\xEF\xBB\xBF{\"a\": [1, {\"b\": null}]}",
        "{\"a\": 1} {}",
        "",
        "{\"a\": 1e999}",
    };
    for (const std::string& text : cases) {
        const bool deep = JsonNestsDeeperThan(text, kMaxJsonDepth);
        std::string_view body = text;
        if (body.starts_with("\xEF\xBB\xBF"))
            body.remove_prefix(3);
        const json reference = deep ? json(json::value_t::discarded) : json::parse(body, nullptr, false);
        const json parsed = ParseJsonText(text);
        const std::string shown = text.substr(0, 60);
        ASSERT_EQ(parsed.is_discarded(), reference.is_discarded()) << shown;
        if (!reference.is_discarded())
            EXPECT_EQ(parsed, reference) << shown;

        TempFolder folder;
        TempFolder::WriteFile(folder / "f.json", "{\"v\": " + text + "}");
        json out;
        std::string reason;
        const JsonFileState state = ReadJsonFileState(folder / "f.json", out, reason);
        const bool fileDeep = JsonNestsDeeperThan("[" + text + "]", kMaxJsonDepth);
        if (fileDeep)
            EXPECT_EQ(reason, "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels") << shown;
        else if (state != JsonFileState::kRead)
            EXPECT_TRUE(reason.starts_with("is not valid JSON")) << shown << ": " << reason;
    }
}

}  // namespace
}  // namespace quorv
