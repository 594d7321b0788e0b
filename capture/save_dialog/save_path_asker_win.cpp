// The system's file save dialog: modal without an owner window on the dialog job's thread, PNG as
// the first file type, the Pictures folder as the default, and its own remembered state.

#include <ole2.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>
#include <wrl/client.h>

#include <atomic>

#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_files_win.h"
#include "base/com_apartment_win.h"
#include "base/com_object_win.h"
#include "capture/save_dialog/save_dialog.h"

namespace quorv {
namespace {

using Microsoft::WRL::ComPtr;

// Keeps this dialog's remembered folder apart from other dialogs of the system.
constexpr GUID kSaveDialogClientGuid = {0x44b332b8, 0x5f70, 0x47b2, {0x83, 0x5f, 0x94, 0x7b, 0xf2, 0x3f, 0x0b, 0x89}};

// Learns the dialog's window from its events (into the asker's slot, which outlives the dialog) and closes
// it when the save service is stopping.
class SaveDialogEvents : public base::ComObject<IFileDialogEvents> {
public:
    SaveDialogEvents(std::atomic<HWND>& window, std::function<bool()> stopped)
        : window_(window), stopped_(std::move(stopped)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        if (id == IID_IUnknown || id == IID_IFileDialogEvents) {
            *out = static_cast<IFileDialogEvents*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog* dialog) override { return Seen(dialog); }
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog* dialog, IShellItem*) override { return Seen(dialog); }
    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog* dialog) override { return Seen(dialog); }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog* dialog) override { return Seen(dialog); }
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog* dialog, IShellItem*,
                                               FDE_SHAREVIOLATION_RESPONSE* response) override {
        if (response != nullptr)
            *response = FDESVR_DEFAULT;
        return Seen(dialog);
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog* dialog) override { return Seen(dialog); }
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog* dialog, IShellItem*, FDE_OVERWRITE_RESPONSE* response) override {
        if (response != nullptr)
            *response = FDEOR_DEFAULT;
        return Seen(dialog);
    }

private:
    HRESULT Seen(IFileDialog* dialog) {
        ComPtr<IOleWindow> window;
        HWND handle = nullptr;
        if (dialog != nullptr && SUCCEEDED(dialog->QueryInterface(IID_PPV_ARGS(&window))) &&
            SUCCEEDED(window->GetWindow(&handle)) && handle != nullptr) {
            window_.store(handle);
            if (stopped_())
                PostMessageW(handle, WM_CLOSE, 0, 0);
        }
        return S_OK;
    }

    std::atomic<HWND>& window_;
    std::function<bool()> stopped_;
};

void LogResult(const std::string& category, const char* what, HRESULT result) {
    LogFormat("[SaveDialog] {}: {} failed: 0x{:08X}", category, what, static_cast<std::uint32_t>(result));
}

// Shows one dialog; OLE is entered by the caller. `window` holds the dialog's window from its first event
// until it returns.
SavePathChoice ShowDialog(std::atomic<HWND>& window, const std::wstring& defaultFileName, const std::string& category,
                          const std::function<bool()>& stopped) {
    ComPtr<IFileSaveDialog> dialog;
    HRESULT result = CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
    if (FAILED(result)) {
        LogResult(category, "creating the save dialog", result);
        return {};
    }
    // The bytes are always PNG: the second type only lets the user pick any name.
    const COMDLG_FILTERSPEC types[] = {{L"PNG image (*.png)", L"*.png"}, {L"All files (*.*)", L"*.*"}};
    dialog->SetFileTypes(2, types);
    dialog->SetFileTypeIndex(1);
    dialog->SetDefaultExtension(L"png");
    dialog->SetFileName(defaultFileName.c_str());
    result = dialog->SetClientGuid(kSaveDialogClientGuid);
    if (FAILED(result))
        LogResult(category, "setting the dialog's client id", result);
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options)))
        dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    const std::wstring pictures = Utils::GetPicturesFolder();
    ComPtr<IShellItem> folder;
    if (!pictures.empty() && SUCCEEDED(SHCreateItemFromParsingName(pictures.c_str(), nullptr, IID_PPV_ARGS(&folder))))
        dialog->SetDefaultFolder(folder.Get());

    const ComPtr<SaveDialogEvents> events = base::MakeComObject<SaveDialogEvents>(window, stopped);
    DWORD cookie = 0;
    result = dialog->Advise(events.Get(), &cookie);  // the dialog holds its own reference while advised
    if (FAILED(result)) {
        LogResult(category, "watching the dialog", result);
        return {};
    }
    result = dialog->Show(nullptr);
    window.store(nullptr);
    dialog->Unadvise(cookie);
    if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return {SavePathChoice::Kind::Cancelled, {}};
    if (FAILED(result)) {
        LogResult(category, "showing the dialog", result);
        return {};
    }
    ComPtr<IShellItem> item;
    PWSTR path = nullptr;
    if (FAILED(dialog->GetResult(&item)) || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) {
        LogFormat("[SaveDialog] {}: the dialog gave no file path", category);
        return {};
    }
    SavePathChoice choice{SavePathChoice::Kind::Chosen, std::filesystem::path(path)};
    CoTaskMemFree(path);
    return choice;
}

class SystemSavePathAsker : public SavePathAsker {
public:
    SavePathChoice Ask(const std::wstring& defaultFileName, const std::string& category,
                       const std::function<bool()>& stopped) override {
        const base::ScopedComApartment apartment(base::ComApartmentKind::Ole);
        return ShowDialog(dialogWindow_, defaultFileName, category, stopped);
    }

    void CloseOpenDialog() override {
        if (HWND window = dialogWindow_.load())
            PostMessageW(window, WM_CLOSE, 0, 0);
    }

private:
    // The open dialog's window, known from its first event until Show returns.
    std::atomic<HWND> dialogWindow_{nullptr};
};

}  // namespace

std::shared_ptr<SavePathAsker> MakeSystemSavePathAsker() {
    return std::make_shared<SystemSavePathAsker>();
}

}  // namespace quorv
