#include "app/util/utils_files_win.h"

#include <knownfolders.h>
#include <shlobj.h>

namespace quorv::Utils {

namespace {
constexpr DWORD kPathCapacity = 260;
}

std::wstring GetWindowTitle(HWND window) {
    if (window == nullptr || !IsWindow(window)) {
        return {};
    }
    std::wstring title;
    int length = GetWindowTextLengthW(window);
    if (length > 0) {
        title.resize(static_cast<std::size_t>(length) + 1);
        int copied = GetWindowTextW(window, title.data(), length + 1);
        title.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    }
    return SanitizeFileName(std::move(title));
}

std::wstring AppendLocalTime(const std::wstring& base) {
    if (base.empty()) {
        return kEmptyBaseName;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return AppendTimeSuffix(base,
                            LocalTimeFields{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond});
}

std::wstring MakeCaptureFileName(HWND window, const std::wstring& fallback) {
    return AppendLocalTime(ChooseCaptureBaseName(GetWindowTitle(window), fallback));
}

std::wstring GetPicturesFolder() {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path)) && path != nullptr) {
        folder = path;
    }
    CoTaskMemFree(path);
    return folder.empty() ? std::wstring(kPicturesFallbackFolder) : folder;
}

std::filesystem::path GetExecutablePath() {
    wchar_t path[kPathCapacity] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, kPathCapacity);
    return std::filesystem::path(std::wstring(path, length));
}

std::filesystem::path GetExecutableDirectory() {
    return GetExecutablePath().parent_path();
}

}  // namespace quorv::Utils
