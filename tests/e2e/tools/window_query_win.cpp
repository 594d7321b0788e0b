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
//   window-query.exe pasted-file N OUT  pastes file N of the clipboard's virtual files (OleGetClipboard,
//                                FileGroupDescriptorW, FileContents) into OUT; prints "NAME SIZE" with the
//                                size the descriptor gives
// Exits with 0 when something was found, else 1.

#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>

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
    if (count == 4 && std::wcscmp(args[1], L"pasted-file") == 0)
        return PasteVirtualFile(std::wcstol(args[2], nullptr, 10), args[3]);
    if (count < 3) {
        std::printf(
            "usage: window-query.exe role N | class CLASS | close CLASS | workarea primary | front CLASS | "
            "cursor | pasted-file N OUT\n");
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
