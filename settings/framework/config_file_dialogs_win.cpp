#include "settings/framework/config_file_dialogs_win.h"

#include <commdlg.h>

#include <cwchar>
#include <string>

namespace quorv {
namespace {

constexpr DWORD kPathCapacity = 260;
constexpr wchar_t kFilter[] = L"JSON files (*.json)\0*.json\0All files (*.*)\0*.*\0";
constexpr wchar_t kDefaultExtension[] = L"json";

}  // namespace

std::optional<std::filesystem::path> ChooseConfigFile(HWND owner, settings::ConfigFileDialog kind,
                                                      const std::filesystem::path& startFolder) {
    wchar_t file[kPathCapacity] = {};
    const bool save = kind == settings::ConfigFileDialog::Export;
    if (save) {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        swprintf(file, kPathCapacity, L"quorv-settings-%04u-%02u-%02u.json", now.wYear, now.wMonth, now.wDay);
    }
    const std::wstring folder = startFolder.wstring();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = kPathCapacity;
    dialog.lpstrDefExt = kDefaultExtension;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.Flags = save ? OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT
                        : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen)
        return std::nullopt;
    return std::filesystem::path(file);
}

}  // namespace quorv
