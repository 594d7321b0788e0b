// The checks of a peer's clipboard offer and the file list of a local one.

#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "app/util/text_conversion.h"
#include "device_test_support.h"
#include "devices/clipboard_offer.h"
#include "devices/device_text.h"

namespace quorv::test {
namespace {

struct OfferRegistrar {
    std::map<std::string, std::uint32_t> names;
    FormatRegistrar Function() {
        return [this](const std::string& name) {
            return names.emplace(name, static_cast<std::uint32_t>(0xC000 + names.size())).first->second;
        };
    }
};

nlohmann::json OfferOf(nlohmann::json files, nlohmann::json formats = nlohmann::json::array()) {
    return {{"type", "clipboard_offer"}, {"offer_id", "0123"}, {"files", files}, {"formats", formats}};
}

nlohmann::json OneFile(const std::string& path, std::uint64_t size = 1, bool directory = false) {
    return nlohmann::json::array({{{"path", path}, {"size", size}, {"directory", directory}}});
}

std::optional<RemoteOffer> Check(const nlohmann::json& message) {
    OfferRegistrar registrar;
    std::string reason;
    auto offer = CheckRemoteOffer(message, registrar.Function(), reason);
    EXPECT_EQ(offer.has_value(), reason.empty());
    return offer;
}

TEST(ClipboardOfferCheck, UnsafeOrUnrepresentablePathsRejectTheWholeOffer) {
    const std::vector<std::string> refused = {"C:/x",
                                              "/x",
                                              "\\x",
                                              "a/../b",
                                              "..",
                                              "a/./b",
                                              "a//b",
                                              "a/",
                                              "a /b",
                                              "a./b",
                                              "a|b",
                                              "a:b",
                                              "a?b",
                                              "a*b",
                                              "a<b",
                                              "a\"b",
                                              std::string("a\x01b"),
                                              std::string(260, 'a'),
                                              "con",
                                              "Nul.txt",
                                              "a/COM1",
                                              "lpt9.tar.gz",
                                              "CONOUT$",
                                              "conin$.log",
                                              "aux .txt",
                                              "COM\xC2\xB9",
                                              "lpt\xC2\xB2.txt",
                                              "a/Com\xC2\xB3.log",
                                              "evil\xE2\x80\xAEtxt.exe",
                                              "a\xE2\x81\xA6"
                                              "b",
                                              "a\xC2\x85"
                                              "b",
                                              "Off\xE2\x80\x8B"
                                              "ice.txt",
                                              "a\xE2\x80\x8D"
                                              "b",
                                              "a\xE2\x81\xA0"
                                              "b",
                                              "\xEF\xBB\xBF"
                                              "a.txt",
                                              "a.txt\xF3\xA0\x80\x81",
                                              "a\xEF\xBF\xB9"
                                              "b",
                                              "a\xE2\x80\xA8"
                                              "b",
                                              "a\xE2\x80\xA9"
                                              "b",
                                              ""};
    for (const std::string& path : refused) {
        nlohmann::json files = OneFile("ok.txt");
        files.push_back(OneFile(path)[0]);
        EXPECT_FALSE(Check(OfferOf(files))) << path;
    }
}

TEST(ClipboardOfferCheck, OrdinaryPathsAreTakenWithBackslashes) {
    const std::vector<std::string> taken = {"folder/sub/file.txt",
                                            "console.txt",
                                            "COM10",
                                            "con2",
                                            "nul_file",
                                            std::string(259, 'a'),
                                            "report (2) (2).txt",
                                            "COM\xC2\xBC",
                                            "\xF0\x9F\x98\x80.png",
                                            "Caf\xC3\xA9 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.txt"};
    for (const std::string& path : taken)
        EXPECT_TRUE(Check(OfferOf(OneFile(path)))) << path;
    // Exactly the most files may hold together.
    EXPECT_TRUE(Check(OfferOf(OneFile("big.bin", 1ull << 40))));
    const auto offer = Check(OfferOf(OneFile("folder/sub/file.txt", 7)));
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->files.at(0).path, L"folder\\sub\\file.txt");
    EXPECT_EQ(offer->files.at(0).size, 7u);
    // A path counts its UTF-16 units: a character outside the basic plane takes two.
    EXPECT_EQ(Utf16Units(L"a\U0001F600"), 3u);
}

TEST(ClipboardOfferCheck, OfferShapesAndFormatsThatAreRefused) {
    nlohmann::json manyFiles = nlohmann::json::array();
    for (int i = 0; i < 65536; ++i)
        manyFiles.push_back({{"path", "f" + std::to_string(i)}, {"size", 0}});
    nlohmann::json manyFormats = nlohmann::json::array();
    for (int i = 0; i < 257; ++i)
        manyFormats.push_back({{"format", 0}, {"name", "n" + std::to_string(i)}, {"size", 1}});
    const auto format = [](nlohmann::json f) { return OfferOf(nlohmann::json::array(), nlohmann::json::array({f})); };
    nlohmann::json twoFiles = OneFile("A.txt");
    twoFiles.push_back(OneFile("a.txt")[0]);
    nlohmann::json repeated = nlohmann::json::array({{{"format", 13}, {"size", 2u}}, {{"format", 13}, {"size", 2u}}});
    nlohmann::json emptyId = OfferOf(OneFile("a"));
    emptyId["offer_id"] = "";
    nlohmann::json longId = OfferOf(OneFile("a"));
    longId["offer_id"] = std::string(257, 'f');
    nlohmann::json noFiles = OfferOf(OneFile("a"));
    noFiles.erase("files");

    const std::vector<std::pair<const char*, nlohmann::json>> cases = {
        {"65,536 files", OfferOf(manyFiles)},
        {"257 formats", OfferOf(nlohmann::json::array(), manyFormats)},
        {"a standard format with a name", format({{"format", 13}, {"name", "x"}, {"size", 2u}})},
        {"a handle format", format({{"format", 2}, {"size", 2u}})},
        {"a format id beyond 32 bits", format({{"format", (1ull << 32) + 13}, {"size", 2u}})},
        {"a private format", format({{"format", 0x0200}, {"size", 2u}})},
        {"a floating format", format({{"format", 1e300}, {"size", 2u}})},
        {"a fractional format", format({{"format", 13.5}, {"size", 2u}})},
        {"a negative format", format({{"format", -1}, {"size", 2u}})},
        {"a negative format with a name", format({{"format", -1}, {"name", "x"}, {"size", 2u}})},
        {"a floating format with a name", format({{"format", 0.5}, {"name", "x"}, {"size", 2u}})},
        {"a repeated format", OfferOf(nlohmann::json::array(), repeated)},
        {"a format of size 0", format({{"format", 13}, {"size", 0}})},
        {"a format of 300 MiB", format({{"format", 8}, {"size", 300ull << 20}})},
        {"a registered name of 256 bytes", format({{"format", 0}, {"name", std::string(256, 'n')}, {"size", 2u}})},
        {"the virtual-file descriptor as a format", format({{"format", 0}, {"name", "FileContents"}, {"size", 2u}})},
        {"both arrays empty", OfferOf(nlohmann::json::array())},
        {"an empty offer id", emptyId},
        {"an offer id of 257 bytes", longId},
        {"no file array", noFiles},
        {"a folder of size 1", OfferOf(OneFile("dir", 1, true))},
        {"paths differing only in case", OfferOf(twoFiles)},
        {"a file without a size", OfferOf(nlohmann::json::array({{{"path", "a"}}}))},
        {"a file of 2^63 bytes", OfferOf(nlohmann::json::array({{{"path", "a"}, {"size", 1ull << 63}}}))},
        {"files of 1 TiB and one byte together",
         OfferOf(nlohmann::json::array(
             {{{"path", "a"}, {"size", 1ull << 39}}, {{"path", "b"}, {"size", (1ull << 39) + 1}}}))},
        {"sizes beyond 64 bits",
         OfferOf(nlohmann::json::array({{{"path", "a"}, {"size", ~0ull}}, {{"path", "b"}, {"size", 1}}}))},
    };
    for (const auto& [what, message] : cases)
        EXPECT_FALSE(Check(message)) << what;
}

TEST(ClipboardOfferCheck, FormatsBecomeLocalIdsInOfferOrder) {
    OfferRegistrar registrar;
    std::string reason;
    const nlohmann::json formats =
        nlohmann::json::array({{{"format", 13u}, {"name", ""}, {"size", 12u}},
                               {{"format", 16u}, {"size", 4u}},
                               {{"format", 0}, {"name", "HTML Format"}, {"size", 256ull << 20}}});
    const auto offer = CheckRemoteOffer(OfferOf(nlohmann::json::array(), formats), registrar.Function(), reason);
    ASSERT_TRUE(offer) << reason;
    ASSERT_EQ(offer->formats.size(), 3u);
    EXPECT_EQ(offer->formats[0].format, 13u);
    EXPECT_EQ(offer->formats[1].size, 4u);
    EXPECT_EQ(offer->formats[2].format, registrar.names.at("HTML Format"));
    EXPECT_EQ(offer->formats[2].size, 256ull << 20);
    // A member of the wrong type where a default is read throws (the session then closes).
    nlohmann::json wrong = OfferOf(nlohmann::json::array({{{"path", 5}, {"size", 1u}}}));
    EXPECT_THROW(CheckRemoteOffer(wrong, registrar.Function(), reason), nlohmann::json::exception);
}

void WriteBytes(const std::filesystem::path& path, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

std::vector<std::string> RelativePaths(const std::vector<LocalFileEntry>& entries) {
    std::vector<std::string> paths;
    for (const LocalFileEntry& entry : entries)
        paths.push_back(entry.relativePath);
    return paths;
}

TEST(ClipboardDataAnswer, WrittenTextIsTheCanonicalFormOfTheAnswer) {
    std::vector<std::uint8_t> range(kMaxReadChunk);
    for (std::size_t i = 0; i < range.size(); ++i)
        range[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    const std::uint8_t quote[] = {'"', '\\', 0, 0xFF};
    const struct {
        std::uint64_t requestId;
        bool success;
        const std::uint8_t* bytes;
        std::size_t length;
    } answers[] = {{1, true, range.data(), range.size()},
                   {18446744073709551615ull, true, quote, sizeof(quote)},
                   {0, true, nullptr, 0},
                   {7, false, range.data(), range.size()},
                   {9, false, nullptr, 0}};
    for (const auto& answer : answers) {
        const nlohmann::json message = {
            {"type", "clipboard_data"},
            {"request_id", answer.requestId},
            {"success", answer.success},
            {"data", answer.success ? EncodeBase64(answer.bytes, answer.length) : std::string()}};
        const std::string text = ClipboardDataText(answer.requestId, answer.success, answer.bytes, answer.length);
        EXPECT_EQ(text, CanonicalDump(message)) << answer.requestId;
        EXPECT_EQ(nlohmann::json::parse(text), message) << answer.requestId;
    }
}

TEST(ClipboardFileList, TopLevelNamesAreMadeUniqueInDropOrder) {
    TempFolder temp;
    const auto root = temp.path();
    WriteBytes(root / "one" / "a.txt", 3);
    WriteBytes(root / "two" / "a.txt", 4);
    for (const char* parent : {"x", "y", "z"})
        std::filesystem::create_directories(root / parent / "report");
    std::filesystem::create_directories(root / "w" / "report (2)");
    const auto entries =
        CollectLocalFiles({root / "one" / "a.txt", root / "missing.txt", root / "two" / "a.txt", root / "x" / "report",
                           root / "y" / "report", root / "w" / "report (2)", root / "z" / "report"});
    EXPECT_EQ(RelativePaths(entries),
              (std::vector<std::string>{"a.txt", "a (2).txt", "report", "report (2)", "report (2) (2)", "report (3)"}));
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[1].size, 4u);
    EXPECT_TRUE(entries[2].directory && entries[2].topLevel && entries[2].size == 0);
}

TEST(ClipboardFileList, FoldersAreWalkedWithoutEnteringLinks) {
    TempFolder temp;
    const auto root = temp.path();
    WriteBytes(root / "photos" / "x" / "y.jpg", 10);
    std::filesystem::create_directories(root / "empty");
    WriteBytes(root / "outside" / "secret.txt", 5);
    std::error_code linkError;
    std::filesystem::create_directory_symlink(root / "outside", root / "photos" / "x" / "linked", linkError);
    std::filesystem::create_symlink(root / "outside" / "secret.txt", root / "photos" / "secret.txt", linkError);
    const auto entries = CollectLocalFiles({root / "photos", root / "empty"});
    EXPECT_EQ(RelativePaths(entries), (std::vector<std::string>{"photos", "photos/x", "photos/x/y.jpg", "empty"}));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0].topLevel);
    EXPECT_FALSE(entries[1].topLevel);
    EXPECT_EQ(entries[2].size, 10u);
    EXPECT_TRUE(entries[3].directory);
    // A dropped link is not listed either.
    if (!linkError)
        EXPECT_TRUE(CollectLocalFiles({root / "photos" / "secret.txt"}).empty());
}

TEST(ClipboardFileList, AListedFileIsReadOnlyWhileItIsTheSameFile) {
    TempFolder temp;
    const auto path = temp.path() / "data.bin";
    WriteBytes(path, 100);
    const auto entries = CollectLocalFiles({path});
    ASSERT_EQ(entries.size(), 1u);
    const auto range = ReadListedFileRange(path, entries[0].identity, 90, 10);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->size(), 10u);
    EXPECT_FALSE(ReadListedFileRange(path, entries[0].identity, 95, 10));
    // Replaced by another file under the same name: refused.
    std::filesystem::rename(path, temp.path() / "old.bin");
    WriteBytes(path, 100);
    EXPECT_FALSE(ReadListedFileRange(path, entries[0].identity, 0, 10));
    // Replaced by a link to the listed file: refused.
    std::filesystem::remove(path);
    std::error_code linkError;
    std::filesystem::create_symlink(temp.path() / "old.bin", path, linkError);
    if (!linkError)
        EXPECT_FALSE(ReadListedFileRange(path, entries[0].identity, 0, 10));
}

}  // namespace
}  // namespace quorv::test
