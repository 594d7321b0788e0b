#include "capture/save_dialog/save_dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "capture/image/image_codecs.h"

namespace quorv {
namespace {

using Result = SaveDialog::Result;

// Answers the save requests from a script and records what was asked.
class ScriptedAsker : public SavePathAsker {
public:
    std::deque<SavePathChoice> answers;
    std::vector<std::wstring> asked;
    int closeCalls = 0;

    SavePathChoice Ask(const std::wstring& defaultFileName, const std::string&, const std::function<bool()>&) override {
        asked.push_back(defaultFileName);
        if (answers.empty())
            return {};
        SavePathChoice choice = answers.front();
        answers.pop_front();
        return choice;
    }
    void CloseOpenDialog() override { ++closeCalls; }
};

// A pool and a UI thread whose tasks the test runs by hand.
struct Harness {
    std::shared_ptr<ScriptedAsker> asker = std::make_shared<ScriptedAsker>();
    std::deque<std::function<void()>> pool;
    std::deque<std::function<void()>> ui;
    bool poolRefuses = false;
    std::map<std::filesystem::path, std::vector<std::uint8_t>> files;
    bool writeFails = false;
    SaveDialog dialog{Environment()};

    SaveDialog::Environment Environment() {
        SaveDialog::Environment environment;
        environment.asker = asker;
        environment.postToPool = [this](std::function<void()> job) {
            if (poolRefuses)
                return false;
            pool.push_back(std::move(job));
            return true;
        };
        environment.postToUi = [this](std::function<void()> task) {
            ui.push_back(std::move(task));
            return true;
        };
        environment.writeFile = [this](const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                                       std::error_code& error) {
            if (writeFails) {
                error = std::make_error_code(std::errc::permission_denied);
                return false;
            }
            files[path] = bytes;
            return true;
        };
        return environment;
    }

    void RunPool() {
        while (!pool.empty()) {
            auto job = std::move(pool.front());
            pool.pop_front();
            job();
        }
    }
    void RunUi() {
        while (!ui.empty()) {
            auto task = std::move(ui.front());
            ui.pop_front();
            task();
        }
    }
};

SaveDialog::Producer Bytes(std::vector<std::uint8_t> bytes) {
    return [bytes] { return bytes; };
}

SavePathChoice Chosen(const char* path) {
    return {SavePathChoice::Kind::Chosen, path};
}

TEST(SaveDialog, SavesRunOneAfterAnotherAndCompleteOnceInOrder) {
    Harness h;
    h.asker->answers = {Chosen("/pictures/a.png"), Chosen("/pictures/b.png")};
    std::vector<std::string> completions;
    ASSERT_TRUE(h.dialog.QueueSave(Bytes({1, 2}), L"a", "test", [&](Result r) {
        completions.push_back("a" + std::to_string(static_cast<int>(r)));
    }));
    ASSERT_TRUE(h.dialog.QueueSave(
        Bytes({3}), L"b", "test", [&](Result r) { completions.push_back("b" + std::to_string(static_cast<int>(r))); }));
    // Only the first dialog is under way; the second waits for it.
    EXPECT_EQ(h.pool.size(), 1u);
    h.RunPool();
    EXPECT_EQ(h.asker->asked, (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_TRUE(completions.empty());  // completions arrive on the UI thread
    h.RunUi();
    EXPECT_EQ(completions, (std::vector<std::string>{"a0", "b0"}));
    EXPECT_EQ(h.files.at("/pictures/a.png"), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(h.files.at("/pictures/b.png"), (std::vector<std::uint8_t>{3}));
}

TEST(SaveDialog, Outcomes) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        SavePathChoice answer;
        bool writeFails;
        Result result;
        bool asked;
    };
    const Case cases[] = {
        {"saved", {1}, Chosen("/x.png"), false, Result::Saved, true},
        {"cancelled", {1}, {SavePathChoice::Kind::Cancelled, {}}, false, Result::Cancelled, true},
        {"dialog failed", {1}, {SavePathChoice::Kind::Failed, {}}, false, Result::Failed, true},
        {"write failed", {1}, Chosen("/x.png"), true, Result::Failed, true},
        {"nothing to save", {}, Chosen("/x.png"), false, Result::Failed, false},
    };
    for (const Case& c : cases) {
        Harness h;
        h.asker->answers = {c.answer};
        h.writeFails = c.writeFails;
        std::vector<Result> results;
        ASSERT_TRUE(h.dialog.QueueSave(Bytes(c.bytes), L"name", "test", [&](Result r) { results.push_back(r); }));
        h.RunPool();
        h.RunUi();
        EXPECT_EQ(results, std::vector<Result>{c.result}) << c.name;
        EXPECT_EQ(h.asker->asked.size(), c.asked ? 1u : 0u) << c.name;
        EXPECT_EQ(h.files.size(), c.result == Result::Saved ? 1u : 0u) << c.name;
    }
}

TEST(SaveDialog, StopCancelsWaitingSavesAndRefusesNewOnes) {
    Harness h;
    h.asker->answers = {Chosen("/a.png"), Chosen("/b.png")};
    std::vector<std::string> completions;
    ASSERT_TRUE(h.dialog.QueueSave(
        Bytes({1}), L"a", "test", [&](Result r) { completions.push_back("a" + std::to_string(static_cast<int>(r))); }));
    ASSERT_TRUE(h.dialog.QueueSave(
        Bytes({2}), L"b", "test", [&](Result r) { completions.push_back("b" + std::to_string(static_cast<int>(r))); }));
    h.dialog.Stop();
    EXPECT_EQ(h.asker->closeCalls, 1);
    EXPECT_FALSE(h.dialog.QueueSave(Bytes({3}), L"c", "test", [&](Result) { completions.push_back("c"); }));
    // The job already handed to the pool finds the service stopped and shows no dialog.
    h.RunPool();
    h.RunUi();
    EXPECT_TRUE(h.asker->asked.empty());
    EXPECT_EQ(completions, (std::vector<std::string>{"b2", "a2"}));
    EXPECT_TRUE(h.files.empty());
}

TEST(SaveDialog, RefusedPoolCompletesFailed) {
    Harness h;
    h.poolRefuses = true;
    std::vector<Result> results;
    EXPECT_TRUE(h.dialog.QueueSave(Bytes({1}), L"a", "test", [&](Result r) { results.push_back(r); }));
    h.RunUi();
    EXPECT_EQ(results, std::vector<Result>{Result::Failed});
    EXPECT_TRUE(h.asker->asked.empty());
}

TEST(SaveDialog, EmptyCompletionPostsNothing) {
    Harness h;
    h.asker->answers = {Chosen("/a.png")};
    ASSERT_TRUE(h.dialog.QueueSave(Bytes({1}), L"a", "test", nullptr));
    h.RunPool();
    EXPECT_TRUE(h.ui.empty());
    EXPECT_EQ(h.files.size(), 1u);
    h.dialog.NotifyCompletion(nullptr, Result::Saved);
    EXPECT_TRUE(h.ui.empty());
}

TEST(SaveDialog, ProducerThatThrowsCompletesFailed) {
    Harness h;
    std::vector<Result> results;
    ASSERT_TRUE(h.dialog.QueueSave([]() -> std::vector<std::uint8_t> { throw std::runtime_error("encoder"); }, L"a",
                                   "test", [&](Result r) { results.push_back(r); }));
    h.RunPool();
    h.RunUi();
    EXPECT_EQ(results, std::vector<Result>{Result::Failed});
}

TEST(SaveDialog, PngBytesAreWrittenAsHandedAndPixelsAsTheirPng) {
    Harness h;
    h.asker->answers = {Chosen("/pictures/bytes.png"), Chosen("/pictures/pixels.png")};
    const PixelImage image{2, 1, {0xFF030201u, 0xFF060504u}};
    std::vector<Result> results;
    ASSERT_TRUE(h.dialog.SavePngAsync({7, 8, 9}, L"a", "test", [&](Result r) { results.push_back(r); }));
    ASSERT_TRUE(h.dialog.SaveImageAsync(image, L"b", "test", [&](Result r) { results.push_back(r); }));
    h.RunPool();
    h.RunUi();
    EXPECT_EQ(results, (std::vector<Result>{Result::Saved, Result::Saved}));
    EXPECT_EQ(h.files["/pictures/bytes.png"], (std::vector<std::uint8_t>{7, 8, 9}));
    const std::vector<std::uint8_t> png = Utils::EncodePng(image, NoErrorReports());
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(h.files["/pictures/pixels.png"], png);
}

TEST(SaveDialog, PixelWordsAreEncodedOnceAsTheOpaqueFileOfTheirColours) {
    Harness h;
    std::vector<PixelImage> encoded;
    SaveDialog::Environment environment = h.Environment();
    environment.encodePng = [&encoded](const PixelImage& image) {
        encoded.push_back(image);
        return Utils::EncodePng(image, NoErrorReports());
    };
    SaveDialog dialog{std::move(environment)};
    h.asker->answers = {Chosen("/pictures/words.png")};
    const PixelImage words{2, 1, {0xFF010203u, 0x80402010u}};
    std::vector<Result> results;
    ASSERT_TRUE(dialog.SaveImageAsync(words, L"w", "test", [&](Result r) { results.push_back(r); }));
    EXPECT_TRUE(encoded.empty()) << "encoded on the dialog's thread";
    h.RunPool();
    h.RunUi();
    EXPECT_EQ(results, std::vector<Result>{Result::Saved});
    ASSERT_EQ(encoded.size(), 1u);
    EXPECT_EQ(encoded[0].pixels, words.pixels) << "the words reach the encoder as they are";
    const std::vector<std::uint8_t>& file = h.files["/pictures/words.png"];
    EXPECT_EQ(file, Utils::EncodePng(words, NoErrorReports()));
    // The file is opaque with the straight colours: 0x80402010 is about 0x804020 at half alpha.
    const std::optional<PixelImage> back = Utils::DecodeImage(file, NoErrorReports());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, (std::vector<std::uint32_t>{0xFF010203u, 0xFF804020u}));
}

TEST(SaveDialog, PixelsAndPngBytesAreRefusedAfterStop) {
    Harness h;
    h.dialog.Stop();
    bool called = false;
    EXPECT_FALSE(h.dialog.SavePngAsync({1, 2, 3}, L"a", "test", [&](Result) { called = true; }));
    EXPECT_FALSE(
        h.dialog.SaveImageAsync(PixelImage{1, 1, {0xFF010203u}}, L"a", "test", [&](Result) { called = true; }));
    h.RunPool();
    h.RunUi();
    EXPECT_FALSE(called);
    EXPECT_TRUE(h.asker->asked.empty());
}

}  // namespace
}  // namespace quorv
