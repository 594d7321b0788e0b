#include "capture/editor/image_editor_controller_win.h"

#include <commctrl.h>

#include <optional>
#include <stdexcept>
#include <utility>

#include "app/frames/frameless_chrome_win.h"
#include "app/i18n/translator.h"
#include "app/resources/resource_manager.h"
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
constexpr char kEditorThemeTimer[] = "theme";

std::string EditorTitle(const Translator& texts) {
    return texts.Translate("image_editor.title", "Edit Image");
}

// A failure leaves the editor open: the user keeps the annotations made so far.
FeatureWindowOptions EditorHostOptions() {
    FeatureWindowOptions options{"ImageEditor", L"Quorv_ImageEditorFrame", false};
    options.traits = {WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_WINDOWEDGE};
    return options;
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

ImageEditorController::ImageEditorController(const ConfigManager& config, TipShower& tips, const Translator& texts,
                                             ErrorReports& reports, ResourceManager& resources, UiPoster& ui,
                                             ToolkitApplication& toolkit, Utils::ClipboardOwner& clipboard,
                                             SaveStarter save, Gone gone)
    : config_(config),
      tips_(tips),
      texts_(texts),
      reports_(reports),
      resources_(resources),
      clipboard_(clipboard),
      save_(std::move(save)),
      gone_(std::move(gone)),
      window_(EditorHostOptions(), *this, ui, toolkit) {
    if (!save_)
        save_ = [](PixelImage, std::wstring, std::string, SaveDialog::Completion) { return false; };
}

ImageEditorController::~ImageEditorController() {
    *alive_ = false;
    // The render thread ends here, while every part it may call back into is still alive.
    Close();
    window_.popup().Destroy();
}

HWND ImageEditorController::CreateFrameWindow() {
    return window_.ensureWindow();
}

void ImageEditorController::Close() {
    window_.checkUiThread("image editor close");
    DestroyWindowIfValid(window_);
}

void ImageEditorController::OnWindowGone() {
    *alive_ = false;
    surface_.reset();
    if (!resourceKey_.empty()) {
        resources_.RemoveDynamic(resourceKey_);
        resourceKey_.clear();
    }
    if (gone_)
        gone_(this);
}

bool ImageEditorController::InitWithImage(EditorImage image, int width, int height,
                                          const std::string& resourceKey, int, int, const std::wstring& name) {
    resourceKey_ = resourceKey;
    name_ = name;
    return window_.guard("initialization", [&] { Show(std::move(image), width, height); });
}

void ImageEditorController::Show(EditorImage image, int width, int height) {
    LumoPopup& popup = window_.popup();
    popup.CreateEditor(window_.Handle(), EditorTitle(texts_));
    lumo::Win32Window* window = popup.Window();
    ImageToolbarModel model = BuildImageToolbarModel(config_, resources_, texts_);
    dark_ = model.dark;
    PixelImage pixels = std::holds_alternative<std::string>(image)
                            ? DecodeDataUrlImage(std::get<std::string>(image), resources_)
                            : std::move(std::get<PixelImage>(image));
    if (!pixels.IsValid())
        throw std::runtime_error("Cannot show editor pixels");
    surface_ = std::make_shared<NativeImageSurface>(
        std::move(pixels), true, std::move(model), [this](NativeImageResult result) {
            if (!window_.post(&ImageEditorController::HandleResult, std::move(result)))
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
    if (!SetWindowSubclass(editor, &ImageEditorController::FrameSubclassProc, kSubclassId,
                           reinterpret_cast<DWORD_PTR>(this)))
        throw std::runtime_error("Cannot set editor size constraints");
    Utils::AddSystemFrameStyles(editor);
    // The program's icon may be missing from the module; the editor then has none.
    if (!Utils::SetWindowIconsFromResource(editor, kIconResource))
        Log("[ImageEditor] the window icon could not be loaded");
    window_.postToRender("focus", [window, surface = surface_] { window->focusManager.requestFocus(surface.get()); });
    window->show();
    SetForegroundWindow(editor);
    SetFocus(editor);
    if (!window_.startTimer(kEditorThemeTimer, kEditorThemeTimerMs, [this] { OnThemeTimer(); }))
        throw std::runtime_error("Cannot start editor theme timer");
    LogFormat("[ImageEditor] shown {}x{} in a {}x{} window at {},{}", width, height, bounds.right - bounds.left,
              bounds.bottom - bounds.top, bounds.left, bounds.top);
}

LRESULT CALLBACK ImageEditorController::FrameSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                          UINT_PTR, DWORD_PTR reference) {
    auto* editor = reinterpret_cast<ImageEditorController*>(reference);
    std::optional<LRESULT> result;
    editor->window_.guard("window message",
                          [&] { result = editor->OnFrameMessage(window, message, wParam, lParam); });
    return result ? *result : DefSubclassProc(window, message, wParam, lParam);
}

LRESULT ImageEditorController::OnFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
        case WM_GETMINMAXINFO:
            if (const std::optional<LRESULT> handled =
                    FramelessChromeMessage(EditorChrome(), window, message, wParam, lParam))
                return *handled;
            break;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED && surface_)
                SetMaximized(wParam == SIZE_MAXIMIZED);
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, &ImageEditorController::FrameSubclassProc, kSubclassId);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void ImageEditorController::SetMaximized(bool maximized) {
    if (!surface_)
        return;
    window_.postToRender("maximize layout", [surface = surface_, maximized] { surface->SetMaximized(maximized); });
}

void ImageEditorController::OnThemeTimer() {
    if (window_.lumoWindow() != nullptr && ThemePalette(config_, kEditorTheme).dark != dark_)
        RefreshAppearance();
}

void ImageEditorController::RefreshAppearance() {
    if (window_.lumoWindow() == nullptr || !surface_)
        return;
    window_.guard("appearance", [&] {
        ImageToolbarModel model = BuildImageToolbarModel(config_, resources_, texts_);
        dark_ = model.dark;
        SetWindowTextW(EditorWindow(), Utf8ToWide(EditorTitle(texts_)).c_str());
        window_.postToRender("appearance", [surface = surface_, model = std::move(model)]() mutable {
            surface->SetToolbarModel(std::move(model));
        });
    });
}

void ImageEditorController::HandleResult(NativeImageResult result) {
    if (!IsOpen())
        return;
    window_.guard("output", [&] { Output(std::move(result)); });
}

void ImageEditorController::Output(NativeImageResult result) {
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
            Close();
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
}

void ImageEditorController::CopyImage(const PixelImage& image) {
    CopyImageWithTip(tips_, texts_, reports_, clipboard_, image, "ImageEditor");
    Close();
}

void ImageEditorController::SaveImage(PixelImage image) {
    HWND editor = EditorWindow();
    if (lumo::Win32Window* window = window_.lumoWindow())
        window->hide();
    const std::wstring name = name_.empty() ? Utils::MakeCaptureFileName(editor, L"quorv") : name_;
    savePending_ = true;
    const bool queued =
        save_(std::move(image), name, "ImageEditor", [this, alive = alive_](SaveDialog::Result saved) {
            if (*alive)
                OnSaveFinished(saved);
        });
    if (!queued) {
        savePending_ = false;
        Log("[ImageEditor] could not queue save dialog");
        ShowAgain();
    }
}

void ImageEditorController::OnSaveFinished(SaveDialog::Result saved) {
    savePending_ = false;
    LogFormat("[ImageEditor] save finished: {}", static_cast<int>(saved));
    if (saved == SaveDialog::Result::Saved)
        window_.post(&ImageEditorController::Close);
    else
        ShowAgain();
}

void ImageEditorController::ShowAgain() {
    if (HWND editor = EditorWindow()) {
        ::ShowWindow(editor, SW_SHOW);
        SetForegroundWindow(editor);
    }
}

}  // namespace quorv
