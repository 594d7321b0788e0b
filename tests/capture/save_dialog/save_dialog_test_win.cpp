// The save service with the system's dialog, driven as a user would: the dialog opens with the
// suggested name (here a whole path), and OK, Cancel or the program's shutdown ends it.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

#include "app/runtime/workers.h"
#include "app/util/json_file.h"
#include "capture/image/image_codecs.h"
#include "capture/image/libpng_codec.h"
#include "capture/save_dialog/save_dialog.h"

namespace quorv {
namespace {

using Result = SaveDialog::Result;

struct Completions {
    std::mutex lock;
    std::vector<Result> results;
};

// The dialogs run on `io`, which is joined before `completions` goes.
SaveDialog::Environment RealDialogEnvironment(Completions& completions, ThreadPool& io) {
    SaveDialog::Environment environment;
    environment.asker = MakeSystemSavePathAsker();
    environment.postToPool = PostTo(io);
    environment.postToUi = [&completions](std::function<void()> task) {
        // The test thread plays the UI thread: the task runs at once, under the lock.
        std::lock_guard<std::mutex> hold(completions.lock);
        task();
        return true;
    };
    environment.writeFile = [](const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                               std::error_code& error) { return AtomicWriteFile(path, bytes, error); };
    return environment;
}

BOOL CALLBACK FindDialog(HWND window, LPARAM out) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && std::wstring(name) == L"#32770") {
        *reinterpret_cast<HWND*>(out) = window;
        return FALSE;
    }
    return TRUE;
}

// The open save dialog of this process, waited for up to 20 s.
HWND WaitForDialog() {
    const DWORD deadline = GetTickCount() + 20000;
    do {
        HWND dialog = nullptr;
        EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&dialog));
        if (dialog != nullptr)
            return dialog;
        Sleep(20);
    } while (GetTickCount() < deadline);
    return nullptr;
}

std::optional<Result> WaitForResult(Completions& completions) {
    const DWORD deadline = GetTickCount() + 20000;
    do {
        {
            std::lock_guard<std::mutex> hold(completions.lock);
            if (!completions.results.empty())
                return completions.results.front();
        }
        Sleep(20);
    } while (GetTickCount() < deadline);
    return std::nullopt;
}

std::filesystem::path TargetFile(const char* name) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorv-save-dialog-test";
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / name;
    std::filesystem::remove(file);
    return file;
}

PixelImage SmallImage() {
    PixelImage image{24, 16, std::vector<std::uint32_t>(24 * 16)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x1C1507u & 0xFFFFFFu);
    return image;
}

TEST(SaveDialogWithSystemDialog, OkWritesTheEncodedImage) {
    Completions completions;
    ThreadPool io("save test io", 2);
    SaveDialog service(RealDialogEnvironment(completions, io));
    const std::filesystem::path file = TargetFile("saved.png");
    const PixelImage image = SmallImage();
    ASSERT_TRUE(service.QueueSave([image] { return Utils::EncodePng(image, NoErrorReports()); }, file.wstring(), "test",
                                  [&](Result r) { completions.results.push_back(r); }));
    HWND dialog = WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForResult(completions), Result::Saved);
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const PixelImage decoded = LibPng::DecodePremultiplied(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.IsValid());
    EXPECT_EQ(decoded.pixels, image.pixels);
}

TEST(SaveDialogWithSystemDialog, CancelWritesNothing) {
    Completions completions;
    ThreadPool io("save test io", 2);
    SaveDialog service(RealDialogEnvironment(completions, io));
    const std::filesystem::path file = TargetFile("cancelled.png");
    ASSERT_TRUE(service.QueueSave(
        [] {
            return std::vector<std::uint8_t>{1, 2, 3};
        },
        file.wstring(), "test", [&](Result r) { completions.results.push_back(r); }));
    HWND dialog = WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(WaitForResult(completions), Result::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(SaveDialogWithSystemDialog, StopClosesAnOpenDialog) {
    Completions completions;
    ThreadPool io("save test io", 2);
    SaveDialog service(RealDialogEnvironment(completions, io));
    const std::filesystem::path file = TargetFile("stopped.png");
    ASSERT_TRUE(service.QueueSave(
        [] {
            return std::vector<std::uint8_t>{1, 2, 3};
        },
        file.wstring(), "test", [&](Result r) { completions.results.push_back(r); }));
    ASSERT_NE(WaitForDialog(), nullptr);
    service.Stop();
    EXPECT_EQ(WaitForResult(completions), Result::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace quorv
