#pragma once
// File names for captures and the program's well-known folders.

#include <windows.h>

#include <filesystem>
#include <string>

#include "app/util/utils_files.h"

namespace quorv::Utils {

// The window's title made safe as a file name; empty for a null or invalid window or an empty title.
std::wstring GetWindowTitle(HWND window);
// base followed by the local date and time; kEmptyBaseName for an empty base.
std::wstring AppendLocalTime(const std::wstring& base);
// Default file name (without extension) for a capture of the window.
std::wstring MakeCaptureFileName(HWND window, const std::wstring& fallback);
// The user's Pictures folder, or kPicturesFallbackFolder.
std::wstring GetPicturesFolder();
// The running executable, and its folder.
std::filesystem::path GetExecutablePath();
std::filesystem::path GetExecutableDirectory();

}  // namespace quorv::Utils
