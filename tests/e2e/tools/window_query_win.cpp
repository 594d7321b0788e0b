// A console tool of the end-to-end scenarios: lists the program's top-level windows of one role, or
// asks a window of a class to close.
//   window-query.exe role N      one line per visible window of role N:
//                                "title=T foreground=F iconic=I rect=LEFT,TOP,RIGHT,BOTTOM"
//   window-query.exe class CLASS prints "found" when a visible window of that class exists, else "missing"
//   window-query.exe close CLASS posts WM_CLOSE to the first window of that class; prints "closed" or
//                                "missing"
//   window-query.exe workarea primary  the primary monitor's work area: "LEFT TOP RIGHT BOTTOM"
//   window-query.exe front CLASS prints "front" when the foreground window is of that class, else
//                                "behind LEFT,TOP,RIGHT,BOTTOM" (the first visible window of the class) or
//                                "missing"
//   window-query.exe cursor      prints the pointer's place on the desktop: "X,Y"
//   window-query.exe answers CLASS SECONDS  sends the first window of that class (shown or not) a message that
//                                does nothing and prints "answers" when its thread handles it within SECONDS,
//                                "hung" when it does not, or "missing"
//   window-query.exe dpi N DPI   tells the first visible window of role N that it is now on a monitor of
//                                DPI dots per inch, as Windows does when a window moves to a monitor of
//                                another scale: WM_GETDPISCALEDSIZE, then WM_DPICHANGED with a suggested
//                                rectangle moved by a tenth of the window's size and scaled to the new DPI.
//                                Prints "before L,T,R,B suggested L,T,R,B after L,T,R,B"
//   window-query.exe pasted-file N OUT  pastes file N of the clipboard's virtual files (OleGetClipboard,
//                                FileGroupDescriptorW, FileContents) into OUT; prints "NAME SIZE" with the
//                                size the descriptor gives
//   window-query.exe save-as PATH  gives the open file dialog (a visible #32770 window with a file name box)
//                                PATH as its file name and presses its OK button, as a user who typed the
//                                name and pressed Return; prints "saving", or "missing" when no such dialog
//                                is open, or "refused" when the box does not take the name
//   window-query.exe cancel-file-dialog  presses the open file dialog's Cancel button, as a user who pressed
//                                Escape; prints "cancelling", or "missing" when no file dialog is open
// Exits with 0 when something was found, else 1.

#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "base/utf_conversion.h"

namespace {

struct RoleQuery {
    int role = 0;
    int found = 0;
};

BOOL CALLBACK ListWindow(HWND window, LPARAM data) {
    auto* query = reinterpret_cast<RoleQuery*>(data);
    const auto role = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(window, L"Quorv.WindowRole")));
    if (role != query->role || !IsWindowVisible(window))
        return TRUE;
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    RECT rect{};
    GetWindowRect(window, &rect);
    std::printf("title=%s foreground=%d iconic=%d rect=%ld,%ld,%ld,%ld\n", base::WideToUtf8(title).c_str(),
                GetForegroundWindow() == window ? 1 : 0, IsIconic(window) ? 1 : 0, rect.left, rect.top, rect.right,
                rect.bottom);
    ++query->found;
    return TRUE;
}

// Finds the first visible top-level window of a role.
struct RoleWindow {
    int role = 0;
    HWND window = nullptr;
};

BOOL CALLBACK FindRoleWindow(HWND window, LPARAM data) {
    auto* query = reinterpret_cast<RoleWindow*>(data);
    const auto role = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(window, L"Quorv.WindowRole")));
    if (role != query->role || !IsWindowVisible(window))
        return TRUE;
    query->window = window;
    return FALSE;
}

// A block at one address in this process and in another: the DPI messages carry a pointer in lParam,
// which the system does not copy between processes, so the block holds the same bytes at the same
// address on both sides whichever way the message travels.
class SharedBlock {
public:
    explicit SharedBlock(HANDLE process) : process_(process) {
        // A block whose address is taken here stays reserved over there until the search ends, so the next
        // try gets another address (a block freed at once would come back at the same one every time).
        std::vector<void*> taken;
        for (int tries = 0; tries < 64 && address_ == nullptr; ++tries) {
            void* remote = VirtualAllocEx(process_, nullptr, kSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
            if (remote == nullptr)
                break;
            if (VirtualAlloc(remote, kSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) == remote)
                address_ = remote;
            else
                taken.push_back(remote);
        }
        for (void* remote : taken)
            VirtualFreeEx(process_, remote, 0, MEM_RELEASE);
    }
    ~SharedBlock() {
        if (address_ != nullptr) {
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
            VirtualFree(address_, 0, MEM_RELEASE);
        }
    }
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    void* address() const { return address_; }
    bool write(const void* bytes, SIZE_T size) {
        std::memcpy(address_, bytes, size);
        SIZE_T written = 0;
        return WriteProcessMemory(process_, address_, bytes, size, &written) && written == size;
    }
    bool read(void* bytes, SIZE_T size) {
        SIZE_T got = 0;
        return ReadProcessMemory(process_, address_, bytes, size, &got) && got == size;
    }

private:
    static constexpr SIZE_T kSize = 4096;
    HANDLE process_;
    void* address_ = nullptr;
};

int SendDpiChange(int role, UINT dpi) {
    RoleWindow query;
    query.role = role;
    EnumWindows(&FindRoleWindow, reinterpret_cast<LPARAM>(&query));
    RECT before{};
    if (query.window == nullptr || !GetWindowRect(query.window, &before)) {
        std::printf("missing\n");
        return 1;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(query.window, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) {
        std::fprintf(stderr, "cannot open the window's process: %lu\n", GetLastError());
        return 1;
    }
    int result = 1;
    {
        SharedBlock block(process);
        const LONG width = before.right - before.left;
        const LONG height = before.bottom - before.top;
        const WPARAM dpis = MAKEWPARAM(dpi, dpi);
        SIZE size{MulDiv(width, static_cast<int>(dpi), 96), MulDiv(height, static_cast<int>(dpi), 96)};
        const RECT suggested{before.left + width / 10, before.top + height / 10, before.left + width / 10 + size.cx,
                             before.top + height / 10 + size.cy};
        DWORD_PTR answer = 0;
        if (block.address() == nullptr || !block.write(&size, sizeof(size))) {
            std::fprintf(stderr, "no block shared with the window's process\n");
        } else if (!SendMessageTimeoutW(query.window, WM_GETDPISCALEDSIZE, dpi,
                                        reinterpret_cast<LPARAM>(block.address()), SMTO_ABORTIFHUNG, 5000, &answer) ||
                   !block.write(&suggested, sizeof(suggested)) ||
                   !SendMessageTimeoutW(query.window, WM_DPICHANGED, dpis, reinterpret_cast<LPARAM>(block.address()),
                                        SMTO_ABORTIFHUNG, 5000, &answer)) {
            std::fprintf(stderr, "the window did not answer: %lu\n", GetLastError());
        } else {
            RECT after{};
            GetWindowRect(query.window, &after);
            std::printf("before %ld,%ld,%ld,%ld suggested %ld,%ld,%ld,%ld after %ld,%ld,%ld,%ld\n", before.left,
                        before.top, before.right, before.bottom, suggested.left, suggested.top, suggested.right,
                        suggested.bottom, after.left, after.top, after.right, after.bottom);
            result = 0;
        }
    }
    CloseHandle(process);
    std::fflush(stdout);
    return result;
}

// A paste of one virtual file, as a file manager makes it: the descriptor for the name and size, then
// the file's contents as a stream (or a block). A step that fails says so on the error output, for the
// scenario's failure message.
int PasteVirtualFile(long index, const wchar_t* out) {
    if (FAILED(OleInitialize(nullptr))) {
        std::fprintf(stderr, "OleInitialize failed\n");
        return 1;
    }
    int result = 1;
    IDataObject* data = nullptr;
    const HRESULT opened = OleGetClipboard(&data);
    if (FAILED(opened) || data == nullptr)
        std::fprintf(stderr, "OleGetClipboard failed: 0x%08lx\n", static_cast<unsigned long>(opened));
    if (SUCCEEDED(opened) && data != nullptr) {
        FORMATETC descriptorFormat{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORW)), nullptr,
                                   DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM descriptorMedium{};
        std::wstring name;
        unsigned long long size = 0;
        bool described = false;
        const HRESULT describedResult = data->GetData(&descriptorFormat, &descriptorMedium);
        if (FAILED(describedResult))
            std::fprintf(stderr, "no file descriptor on the clipboard: 0x%08lx\n",
                         static_cast<unsigned long>(describedResult));
        if (SUCCEEDED(describedResult)) {
            if (const auto* group = static_cast<const FILEGROUPDESCRIPTORW*>(GlobalLock(descriptorMedium.hGlobal))) {
                if (index >= 0 && static_cast<unsigned long>(index) < group->cItems) {
                    const FILEDESCRIPTORW& file = group->fgd[index];
                    name = file.cFileName;
                    size = (static_cast<unsigned long long>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
                    described = true;
                } else {
                    std::fprintf(stderr, "the clipboard holds %u files, not file %ld\n", group->cItems, index);
                }
                GlobalUnlock(descriptorMedium.hGlobal);
            }
            ReleaseStgMedium(&descriptorMedium);
        }
        FORMATETC contentsFormat{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILECONTENTS)), nullptr,
                                 DVASPECT_CONTENT, index, TYMED_ISTREAM | TYMED_HGLOBAL};
        STGMEDIUM contents{};
        FILE* file = nullptr;
        const HRESULT contentsResult = described ? data->GetData(&contentsFormat, &contents) : E_FAIL;
        if (described && FAILED(contentsResult))
            std::fprintf(stderr, "no contents for file %ld: 0x%08lx\n", index, static_cast<unsigned long>(contentsResult));
        if (described && SUCCEEDED(contentsResult) && _wfopen_s(&file, out, L"wb") == 0) {
            bool written = true;
            if (contents.tymed == TYMED_ISTREAM) {
                char buffer[65536];
                ULONG got = 0;
                while (SUCCEEDED(contents.pstm->Read(buffer, sizeof(buffer), &got)) && got > 0)
                    written = written && std::fwrite(buffer, 1, got, file) == got;
            } else if (contents.tymed == TYMED_HGLOBAL) {
                const SIZE_T bytes = GlobalSize(contents.hGlobal);
                const void* block = GlobalLock(contents.hGlobal);
                written = block != nullptr && std::fwrite(block, 1, bytes, file) == bytes;
                GlobalUnlock(contents.hGlobal);
            }
            written = std::fclose(file) == 0 && written;
            ReleaseStgMedium(&contents);
            if (written) {
                std::printf("%s %llu\n", base::WideToUtf8(name).c_str(), size);
                result = 0;
            }
        }
        data->Release();
    }
    OleUninitialize();
    return result;
}

// The file name box of a file dialog: the edit inside the file name combo box (cmb13) of the classic
// dialog, the edit edt1, or else the dialog's only visible edit (the item dialog's file name).
struct NameBoxSearch {
    HWND found = nullptr;
    HWND onlyEdit = nullptr;
    int edits = 0;
};

BOOL CALLBACK FindNameBox(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<NameBoxSearch*>(param);
    wchar_t name[32] = {};
    if (!IsWindowVisible(window) || GetClassNameW(window, name, 32) == 0 || _wcsicmp(name, L"Edit") != 0)
        return TRUE;
    constexpr int kNameCombo = 0x47c;
    constexpr int kNameEdit = 0x480;
    HWND parent = GetParent(window);
    if (GetDlgCtrlID(window) == kNameEdit || (parent != nullptr && GetDlgCtrlID(parent) == kNameCombo)) {
        search->found = window;
        return FALSE;
    }
    ++search->edits;
    search->onlyEdit = window;
    return TRUE;
}

BOOL CALLBACK FindFileDialog(HWND window, LPARAM param) {
    wchar_t name[16] = {};
    if (!IsWindowVisible(window) || GetClassNameW(window, name, 16) == 0 || std::wcscmp(name, L"#32770") != 0)
        return TRUE;
    NameBoxSearch search;
    EnumChildWindows(window, &FindNameBox, reinterpret_cast<LPARAM>(&search));
    HWND box = search.found != nullptr ? search.found : (search.edits == 1 ? search.onlyEdit : nullptr);
    if (box == nullptr)
        return TRUE;
    auto* out = reinterpret_cast<std::pair<HWND, HWND>*>(param);
    *out = {window, box};
    return FALSE;
}

std::wstring WindowText(HWND window) {
    wchar_t text[1024] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                             &length))
        return L"";
    return std::wstring(text, std::min<std::size_t>(length, 1023));
}

// The open file dialog and its name box; {null, null} (and "missing" printed) when none is open.
std::pair<HWND, HWND> OpenFileDialog() {
    std::pair<HWND, HWND> dialog{nullptr, nullptr};
    EnumWindows(&FindFileDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog.first == nullptr) {
        std::printf("missing\n");
        std::fflush(stdout);
    }
    return dialog;
}

int CancelFileDialog() {
    const std::pair<HWND, HWND> dialog = OpenFileDialog();
    if (dialog.first == nullptr)
        return 1;
    PostMessageW(dialog.first, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog.first, IDCANCEL)));
    std::printf("cancelling\n");
    std::fflush(stdout);
    return 0;
}

int SaveAs(const wchar_t* path) {
    const std::pair<HWND, HWND> dialog = OpenFileDialog();
    if (dialog.first == nullptr)
        return 1;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(dialog.second, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path), SMTO_ABORTIFHUNG, 5000,
                        &ignored);
    if (WindowText(dialog.second) != path) {
        std::printf("refused\n");
        std::fflush(stdout);
        return 1;
    }
    PostMessageW(dialog.first, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog.first, IDOK)));
    std::printf("saving\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int wmain(int count, wchar_t** args) {
    if (count == 2 && std::wcscmp(args[1], L"cursor") == 0) {
        POINT point{};
        if (!GetCursorPos(&point))
            return 1;
        std::printf("%ld,%ld\n", point.x, point.y);
        std::fflush(stdout);
        return 0;
    }
    if (count == 4 && std::wcscmp(args[1], L"dpi") == 0)
        return SendDpiChange(_wtoi(args[2]), static_cast<UINT>(_wtoi(args[3])));
    if (count == 4 && std::wcscmp(args[1], L"pasted-file") == 0)
        return PasteVirtualFile(std::wcstol(args[2], nullptr, 10), args[3]);
    if (count == 3 && std::wcscmp(args[1], L"save-as") == 0)
        return SaveAs(args[2]);
    if (count == 2 && std::wcscmp(args[1], L"cancel-file-dialog") == 0)
        return CancelFileDialog();
    if (count == 4 && std::wcscmp(args[1], L"answers") == 0) {
        HWND window = FindWindowExW(nullptr, nullptr, args[2], nullptr);
        DWORD_PTR result = 0;
        const UINT timeoutMs = static_cast<UINT>(_wtoi(args[3])) * 1000;
        const char* answer = window == nullptr ? "missing"
                             : SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0
                                 ? "answers"
                                 : "hung";
        std::printf("%s\n", answer);
        std::fflush(stdout);
        return window != nullptr && answer[0] == 'a' ? 0 : 1;
    }
    if (count < 3) {
        std::printf(
            "usage: window-query.exe role N | class CLASS | close CLASS | workarea primary | front CLASS | "
            "cursor | answers CLASS SECONDS | dpi N DPI | pasted-file N OUT | save-as PATH | cancel-file-dialog\n");
        return 2;
    }
    if (std::wcscmp(args[1], L"role") == 0) {
        RoleQuery query;
        query.role = _wtoi(args[2]);
        EnumWindows(&ListWindow, reinterpret_cast<LPARAM>(&query));
        std::fflush(stdout);
        return query.found > 0 ? 0 : 1;
    }
    if (std::wcscmp(args[1], L"class") == 0) {
        HWND window = FindWindowExW(nullptr, nullptr, args[2], nullptr);
        const bool found = window != nullptr && IsWindowVisible(window);
        std::printf(found ? "found\n" : "missing\n");
        std::fflush(stdout);
        return found ? 0 : 1;
    }
    if (std::wcscmp(args[1], L"close") == 0) {
        HWND window = FindWindowExW(nullptr, nullptr, args[2], nullptr);
        if (window == nullptr || !PostMessageW(window, WM_CLOSE, 0, 0)) {
            std::printf("missing\n");
            std::fflush(stdout);
            return 1;
        }
        std::printf("closed\n");
        std::fflush(stdout);
        return 0;
    }
    if (std::wcscmp(args[1], L"front") == 0) {
        wchar_t name[256] = {};
        HWND front = GetForegroundWindow();
        if (front != nullptr && GetClassNameW(front, name, 256) > 0 && std::wcscmp(name, args[2]) == 0) {
            std::printf("front\n");
            std::fflush(stdout);
            return 0;
        }
        HWND window = FindWindowExW(nullptr, nullptr, args[2], nullptr);
        RECT rect{};
        if (window == nullptr || !IsWindowVisible(window) || !GetWindowRect(window, &rect)) {
            std::printf("missing\n");
            std::fflush(stdout);
            return 1;
        }
        std::printf("behind %ld,%ld,%ld,%ld\n", rect.left, rect.top, rect.right, rect.bottom);
        std::fflush(stdout);
        return 0;
    }
    if (std::wcscmp(args[1], L"workarea") == 0) {
        RECT area{};
        if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
            return 1;
        std::printf("%ld %ld %ld %ld\n", area.left, area.top, area.right, area.bottom);
        std::fflush(stdout);
        return 0;
    }
    std::printf("unknown command\n");
    return 2;
}
