#include "capture/editor/image_editor_frame_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/frames/frameless_chrome_win.h"
#include "app/i18n/translator.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/ui_poster.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_files_win.h"
#include "app/util/utils_window_win.h"
#include "capture/editor/image_editor_geometry.h"
#include "capture/image/image_codecs.h"
#include "capture/image/image_codecs_win.h"
#include "capture/screenshot/screenshot_tips_win.h"
#include "capture/surface/image_performance_log.h"
#include "capture/surface/native_image_surface.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {

namespace {

constexpr char kEditorTheme[] = "screenshot";

std::string EditorTitle(const Translator& texts) {
    return texts.Translate("image_editor.title", "Edit Image");
}

// The editor draws its own frame; its zones are in logical units (pixels at 96 DPI).
const FramelessChrome& EditorChrome() {
    static const FramelessChrome chrome{
        [](POINT point, SIZE area, UINT dpi, bool maximized) {
            const double unit = static_cast<double>(dpi) / 96.0;
            return static_cast<LRESULT>(
                EditorHitTest(point.x / unit, point.y / unit, area.cx / unit, area.cy / unit, maximized));
        },
        [](HWND window, UINT dpi) {
            const ScreenPoint minimum = EditorMinimumClientSize(dpi);
            RECT frame{0, 0, minimum.x, minimum.y};
            Utils::AdjustWindowRectForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                                          static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
            return SIZE{frame.right - frame.left, frame.bottom - frame.top};
        },
    };
    return chrome;
}

}  // namespace

CImageEditorFrame::CImageEditorFrame(const ConfigManager& config, TipShower& tips, const Translator& texts,
                                     ErrorReports& reports, ResourceManager& resources, UiPoster& ui,
                                     Utils::ClipboardOwner& clipboard, SaveStarter save, FinalRelease release)
    : config_(config),
      tips_(tips),
      texts_(texts),
      reports_(reports),
      resources_(resources),
      ui_(ui),
      clipboard_(clipboard),
      release_(std::move(release)),
      save_(std::move(save)) {
    if (!save_)
        save_ = [](PixelImage, std::wstring, std::string, SaveDialog::Completion) { return false; };
}

CImageEditorFrame::~CImageEditorFrame() {
    *alive_ = false;
    popup_.Destroy();
}

QUORV_WINDOW_CLASS(CImageEditorFrame, L"Quorv_ImageEditorFrame", 0, IDC_ARROW, COLOR_WINDOW, nullptr)

HWND CImageEditorFrame::CreateFrameWindow() {
    const WindowTraits traits = Traits();
    return Create(nullptr, nullptr, L"", traits.style, traits.exStyle);
}

HWND CImageEditorFrame::EditorWindow() const {
    return static_cast<HWND>(popup_.NativeWindow());
}

BOOL CImageEditorFrame::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindowIfValid(*this);
            return TRUE;
        case WM_DESTROY:
            Release();
            return TRUE;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = {kEditorMinWidth, kEditorMinHeight};
            return TRUE;
        }
        case WM_TIMER:
            if (wParam == kThemeTimer)
                OnThemeTimer();
            return TRUE;
        default:
            return FALSE;
    }
}

void CImageEditorFrame::OnFinalMessage(HWND) {
    if (release_)
        release_(this);  // may delete this frame: the last thing done here
}

bool CImageEditorFrame::InitWithImage(const std::string& image, int width, int height, const std::string& resourceKey,
                                      int, int, const std::wstring& name) {
    image_ = image;
    resourceKey_ = resourceKey;
    name_ = name;
    width_ = width;
    height_ = height;
    try {
        popup_.CreateEditor(Handle(), EditorTitle(texts_));
        lumo::Win32Window* window = popup_.Window();
        ImageToolbarModel model = BuildImageToolbarModel(config_, resources_, texts_);
        dark_ = model.dark;
        PixelImage pixels = DecodeDataUrlImage(image, resources_);
        const HWND own = Handle();
        const std::shared_ptr<bool> alive = alive_;
        surface_ = std::make_shared<NativeImageSurface>(
            std::move(pixels), true, std::move(model), [this, own, alive](NativeImageResult result) {
                if (!ui_.PostToUi([this, own, alive, result = std::move(result)]() mutable {
                        if (*alive && ::IsWindow(own))
                            HandleResult(std::move(result));
                    }))
                    Log("[ImageEditor] a result could not be handed to the UI thread");
            });
        InstallImagePerformanceLog(window, surface_, "ImageEditor");

        const RECT work = Utils::GetCursorWorkArea();
        window->setPosition(work.left, work.top);
        const ScreenRect bounds =
            EditorOpeningRect(width, height, window->scaleFactor(), {work.left, work.top, work.right, work.bottom});
        if (!window->setBoundsAndRoot(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                                      surface_))
            throw std::runtime_error("Cannot commit editor window");
        HWND editor = EditorWindow();
        if (!SetWindowSubclass(editor, &CImageEditorFrame::FrameSubclassProc, kSubclassId,
                               reinterpret_cast<DWORD_PTR>(this)))
            throw std::runtime_error("Cannot set editor size constraints");
        Utils::AddSystemFrameStyles(editor);
        // The program's icon may be missing from the module; the editor then has none.
        if (!Utils::SetWindowIconsFromResource(editor, kIconResource))
            Log("[ImageEditor] the window icon could not be loaded");
        window->postToRenderThread([window, surface = surface_] {
            try {
                window->focusManager.requestFocus(surface.get());
            } catch (...) {
                Log("[ImageEditor] focus failed");
            }
        });
        window->show();
        SetForegroundWindow(editor);
        SetFocus(editor);
        if (SetTimer(own, kThemeTimer, kEditorThemeTimerMs, nullptr) == 0)
            throw std::runtime_error("Cannot start editor theme timer");
        LogFormat("[ImageEditor] shown {}x{} in a {}x{} window at {},{}", width, height, bounds.right - bounds.left,
                  bounds.bottom - bounds.top, bounds.left, bounds.top);
        return true;
    } catch (const std::exception& e) {
        LogFormat("[ImageEditor] initialization failed: {}", e.what());
    } catch (...) {
        Log("[ImageEditor] initialization failed");
    }
    return false;
}

LRESULT CALLBACK CImageEditorFrame::FrameSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                      DWORD_PTR reference) {
    auto* frame = reinterpret_cast<CImageEditorFrame*>(reference);
    try {
        return frame->OnFrameMessage(window, message, wParam, lParam);
    } catch (...) {
        Log("[ImageEditor] window message failed");
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CImageEditorFrame::OnFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
        case WM_GETMINMAXINFO:
            if (const std::optional<LRESULT> handled =
                    FramelessChromeMessage(EditorChrome(), window, message, wParam, lParam))
                return *handled;
            break;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED && surface_ && popup_.Window() != nullptr) {
                try {
                    SetMaximized(wParam == SIZE_MAXIMIZED);
                } catch (...) {
                    Log("[ImageEditor] window state update failed");
                }
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, &CImageEditorFrame::FrameSubclassProc, kSubclassId);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void CImageEditorFrame::SetMaximized(bool maximized) {
    lumo::Win32Window* window = popup_.Window();
    if (window == nullptr || !surface_)
        return;
    window->postToRenderThread([surface = surface_, maximized] {
        try {
            surface->SetMaximized(maximized);
        } catch (...) {
            Log("[ImageEditor] maximize layout failed");
        }
    });
}

void CImageEditorFrame::OnThemeTimer() {
    try {
        if (popup_.Window() != nullptr && ThemePalette(config_, kEditorTheme).dark != dark_)
            RefreshAppearance();
    } catch (...) {
        Log("[ImageEditor] theme check failed");
    }
}

void CImageEditorFrame::RefreshAppearance() {
    lumo::Win32Window* window = popup_.Window();
    if (window == nullptr || !surface_)
        return;
    try {
        ImageToolbarModel model = BuildImageToolbarModel(config_, resources_, texts_);
        dark_ = model.dark;
        SetWindowTextW(EditorWindow(), Utf8ToWide(EditorTitle(texts_)).c_str());
        window->postToRenderThread([surface = surface_, model = std::move(model)]() mutable {
            try {
                surface->SetToolbarModel(std::move(model));
            } catch (const std::exception& e) {
                LogFormat("[ImageEditor] appearance failed: {}", e.what());
            } catch (...) {
                Log("[ImageEditor] appearance failed");
            }
        });
    } catch (const std::exception& e) {
        LogFormat("[ImageEditor] appearance failed: {}", e.what());
    } catch (...) {
        Log("[ImageEditor] appearance failed");
    }
}

void CImageEditorFrame::HandleResult(NativeImageResult result) {
    try {
        HWND editor = EditorWindow();
        const EditorResultAction action = DecideEditorResult(result.kind, savePending_);
        switch (action) {
            case EditorResultAction::Minimize:
                if (editor != nullptr)
                    ::ShowWindow(editor, SW_MINIMIZE);
                return;
            case EditorResultAction::ToggleMaximize:
                if (editor != nullptr)
                    Utils::ToggleMaximized(editor);
                return;
            case EditorResultAction::Close:
                DestroyWindowIfValid(*this);
                return;
            case EditorResultAction::Copy:
            case EditorResultAction::Save:
                break;
            default:
                return;
        }
        if (!result.image.IsValid()) {
            // Nothing was copied or saved: say so rather than leave it looking done.
            ShowCaptureFailureTip(tips_, texts_);
            throw std::runtime_error("Invalid editor output");
        }
        if (action == EditorResultAction::Copy)
            CopyImage(result.image);
        else
            SaveImage(std::move(result.image));
    } catch (const std::exception& e) {
        LogFormat("[ImageEditor] output failed: {}", e.what());
    } catch (...) {
        Log("[ImageEditor] output failed");
    }
}

void CImageEditorFrame::CopyImage(const PixelImage& image) {
    CopyImageWithTip(tips_, texts_, reports_, clipboard_, StraightBgraImage(image), "ImageEditor");
    DestroyWindowIfValid(*this);
}

void CImageEditorFrame::SaveImage(PixelImage image) {
    HWND editor = EditorWindow();
    if (lumo::Win32Window* window = popup_.Window())
        window->hide();
    const std::wstring name = name_.empty() ? Utils::MakeCaptureFileName(editor, L"quorv") : name_;
    savePending_ = true;
    const HWND own = Handle();
    const std::shared_ptr<bool> alive = alive_;
    const bool queued = save_(std::move(image), name, "ImageEditor", [this, own, alive](SaveDialog::Result saved) {
        if (!*alive || !::IsWindow(own))
            return;
        savePending_ = false;
        LogFormat("[ImageEditor] save finished: {}", static_cast<int>(saved));
        if (saved == SaveDialog::Result::Saved)
            ::PostMessageW(own, WM_CLOSE, 0, 0);
        else
            ShowAgain();
    });
    if (!queued) {
        savePending_ = false;
        Log("[ImageEditor] could not queue save dialog");
        ShowAgain();
    }
}

void CImageEditorFrame::ShowAgain() {
    if (HWND editor = EditorWindow()) {
        ::ShowWindow(editor, SW_SHOW);
        SetForegroundWindow(editor);
    }
}

void CImageEditorFrame::Release() {
    *alive_ = false;
    KillTimer(Handle(), kThemeTimer);
    popup_.Destroy();
    surface_.reset();
    if (!resourceKey_.empty()) {
        resources_.RemoveDynamic(resourceKey_);
        resourceKey_.clear();
    }
}

}  // namespace quorv
