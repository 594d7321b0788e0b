// A service on the real clipboard: a paired peer's hostile offers leave the clipboard as it was;
// a good offer becomes a data object that a paste reads through OLE, its file through a stream
// whose bytes come from the peer.

#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <future>

#include <gtest/gtest.h>

#include "app/runtime/private_messages.h"
#include "app/runtime/ui_dispatch.h"
#include "devices/shared_clipboard.h"
#include "session_test_support.h"

namespace quorv::test {
namespace {

// The service's UI thread: OLE initialised, its tasks run and its window messages dispatched.
class OleUiThread {
public:
    explicit OleUiThread(FakeUi& ui) : ui_(ui) {
        thread_ = std::thread([this] {
            OleInitialize(nullptr);
            while (!stop_.load()) {
                ui_.RunAll();
                MSG message;
                while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
            }
            // Lets go of a placed data object without rendering its formats.
            OleSetClipboard(nullptr);
            OleUninitialize();
        });
    }
    ~OleUiThread() {
        stop_.exchange(true);
        thread_.join();
    }

private:
    FakeUi& ui_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"<not opened>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void PutText(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

class RealClipboardService : public ::testing::Test {
protected:
    void SetUp() override {
        OleInitialize(nullptr);
        service.Stop();
        service.env.systemClipboard = systemClipboard.get();
        service.Start();
        service.Trust(kPeerId, real.fingerprint);
        ASSERT_TRUE(control.Open(service.Port()));
        ASSERT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["connected"] == true; }));
        ASSERT_TRUE(clipboard.Open(service.Port(), "clipboard"));
        ASSERT_TRUE(WaitFor([&] { return service.HasClipboard(kPeerId); }));
    }
    void TearDown() override {
        ui.reset();
        OleUninitialize();
    }
    void Offer(const std::string& id, nlohmann::json files, nlohmann::json formats) {
        clipboard.Send({{"type", "clipboard_offer"}, {"offer_id", id}, {"files", files}, {"formats", formats}});
    }

    LogCapture log;
    // No main window is attached to the dispatch: a read's wait serves nothing of its own.
    UiDispatcher dispatch;
    std::unique_ptr<SharedClipboard> systemClipboard = MakeSystemSharedClipboard(dispatch);
    ServiceUnderTest service;
    FakeIdentity real{kPeerId};
    FakePeer control{real};
    FakePeer clipboard{real};
    std::unique_ptr<OleUiThread> ui = std::make_unique<OleUiThread>(service.env.ui);
};

TEST_F(RealClipboardService, HostileOffersLeaveTheClipboardAndAGoodOneIsPastedThroughOle) {
    PutText(L"mine");
    const DWORD before = GetClipboardSequenceNumber();
    Offer("h1", {{{"path", ".."}, {"size", 1}}}, nlohmann::json::array());
    Offer("h2", {{{"path", "C:/Windows/win.ini"}, {"size", 1}}}, nlohmann::json::array());
    Offer("h3", {{{"path", "NUL"}, {"size", 1}}}, nlohmann::json::array());
    Offer("h4", {{{"path", "dir"}, {"size", 1}, {"directory", true}}}, nlohmann::json::array());
    Offer("h5", nlohmann::json::array(), {{{"format", 8}, {"size", 300ull << 20}}});
    ASSERT_TRUE(WaitFor([&] { return log.Count("clipboard offer of " + kPeerId + " ignored") >= 5; }));
    EXPECT_EQ(ClipboardText(), L"mine");
    EXPECT_EQ(GetClipboardSequenceNumber(), before);

    const std::wstring text = L"shared text";
    const std::size_t textBytes = (text.size() + 1) * sizeof(wchar_t);
    Offer("good", {{{"path", "folder/big.bin"}, {"size", 500000}}}, {{{"format", 13}, {"size", textBytes}}});
    ASSERT_TRUE(clipboard.ReceiveType("clipboard_lock"));
    const CLIPFORMAT descriptorFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"FileGroupDescriptorW"));
    EXPECT_TRUE(IsClipboardFormatAvailable(descriptorFormat));

    // The peer answers every read with the range's offsets as bytes.
    std::atomic<bool> stopAnswers{false};
    std::thread answers([&] {
        while (!stopAnswers.load()) {
            const auto request = clipboard.ReceiveType("clipboard_read", std::chrono::milliseconds(100));
            if (!request)
                continue;
            std::vector<std::uint8_t> bytes(request->at("size").get<std::size_t>());
            const auto offset = request->at("offset").get<std::uint64_t>();
            if (request->at("kind") == "format")
                std::memcpy(bytes.data(), reinterpret_cast<const std::uint8_t*>(text.c_str()) + offset, bytes.size());
            else
                for (std::size_t i = 0; i < bytes.size(); ++i)
                    bytes[i] = static_cast<std::uint8_t>((offset + i) % 251);
            clipboard.SendRange(request->at("request_id"),
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
    });

    IDataObject* pasted = nullptr;
    ASSERT_EQ(OleGetClipboard(&pasted), S_OK);
    FORMATETC descriptor{descriptorFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(pasted->GetData(&descriptor, &medium), S_OK);
    const auto* group = static_cast<const FILEGROUPDESCRIPTORW*>(GlobalLock(medium.hGlobal));
    EXPECT_EQ(group->cItems, 1u);
    EXPECT_EQ(std::wstring(group->fgd[0].cFileName), L"folder\\big.bin");
    EXPECT_EQ(group->fgd[0].nFileSizeLow, 500000u);
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);

    FORMATETC contents{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"FileContents")), nullptr, DVASPECT_CONTENT, 0,
                       TYMED_ISTREAM};
    ASSERT_EQ(pasted->GetData(&contents, &medium), S_OK);
    std::vector<std::uint8_t> file(500000);
    ULONG total = 0;
    for (;;) {
        ULONG got = 0;
        const HRESULT result = medium.pstm->Read(file.data() + total, static_cast<ULONG>(file.size() - total), &got);
        total += got;
        if (result != S_OK || got == 0 || total == file.size())
            break;
    }
    EXPECT_EQ(total, 500000u);
    bool equal = total == 500000u;
    for (std::size_t i = 0; equal && i < file.size(); ++i)
        equal = file[i] == static_cast<std::uint8_t>(i % 251);
    EXPECT_TRUE(equal);
    ReleaseStgMedium(&medium);
    pasted->Release();
    // A plain paste of the text.
    EXPECT_EQ(ClipboardText(), text);

    // The UI thread ends while the peer still answers.
    ui.reset();
    stopAnswers.exchange(true);
    answers.join();
}

// The main window's part for posted UI tasks, on the thread that creates it: the dispatcher is the
// window's user data.
LRESULT CALLBACK WaitTestDispatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dispatch = reinterpret_cast<UiDispatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kMsgRunUiTask && dispatch != nullptr) {
        dispatch->RunPosted(static_cast<std::uintptr_t>(lParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A read on the UI thread waits in a COM modal wait: the UI tasks posted meanwhile (a peer's format
// read among them) still run there. Another thread's wait serves nothing and says so at once.
TEST(SharedClipboardWait, TheUiThreadsWaitRunsItsPostedTasks) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &WaitTestDispatchProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Quorv_TestClipboardWaitDispatch";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    UiDispatcher dispatch;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dispatch));
    dispatch.Attach(window);
    std::unique_ptr<SharedClipboard> system = MakeSystemSharedClipboard(dispatch);
    SharedClipboard& clipboard = *system;

    EXPECT_FALSE(std::async(std::launch::async, [&clipboard] {
                     return clipboard.ServeWhileWaiting(std::chrono::milliseconds(5));
                 }).get());
    int ran = 0;
    ASSERT_TRUE(dispatch.PostToUi([&ran] { ++ran; }));
    // Posted from another thread while this one waits, as the service's worker posts a read.
    auto later = std::async(std::launch::async, [&ran, &dispatch] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return dispatch.PostToUi([&ran] { ran += 10; });
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool served = true;
    while (ran != 11 && std::chrono::steady_clock::now() < deadline)
        served = clipboard.ServeWhileWaiting(std::chrono::milliseconds(20)) && served;
    EXPECT_TRUE(later.get());
    EXPECT_TRUE(served);
    EXPECT_EQ(ran, 11);

    dispatch.Attach(nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
    OleUninitialize();
}

}  // namespace
}  // namespace quorv::test
