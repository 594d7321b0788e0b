// lumo-demo.exe: the toolkit's own demo program, used by tests and screenshots.
//   lumo-demo.exe --scene boxes [--animate] [--log FILE] [--frame-log]
//   lumo-demo.exe --scene text [--animate] ... (text_scene.h; --animate repaints the same labels every frame)
//   lumo-demo.exe --scene card|card-click-through|card-1280x800 [--animate] ... (transparent_card_scene.h)
//   lumo-demo.exe --scene widgets ... (widgets_scene.h; logs the widgets' boxes before the first-frame line)
//   lumo-demo.exe --scene overlay ... (overlay_scene.h; logs the buttons' boxes and each new entry count)
//   lumo-demo.exe --scene list ... (list_scene.h; logs the list's box, its offset and range after each change)
//   lumo-demo.exe --scene menus ... (menus_scene.h; logs the boxes, each menu's opening with the process's
//   handle, GDI and USER object counts and the toolkit's window count, and every menu and drop-down choice)
//   lumo-demo.exe --scene textfield ... (textfield_scene.h; logs the fields' boxes, each change and submission;
//   the menu's language follows the user's locale)
//   lumo-demo.exe --scene editor ... (editor_scene.h; logs the boxes, the editor's changes, drops and drag ends)
// --animate keeps one box moving so that frames are produced continuously; --log appends the toolkit's log to
// FILE; --frame-log adds the per-frame debug lines (frame timing) of the render logger.

#include <windows.h>

#include <shellapi.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <spdlog/sinks/basic_file_sink.h>

#include "base/utf_conversion.h"
#include "lumo/core/application.h"
#include "lumo/core/frame_clock.h"
#include "lumo/core/logging.h"
#include "lumo/core/theme.h"
#include "lumo/demo/boxes_scene.h"
#include "lumo/demo/editor_scene.h"
#include "lumo/demo/list_scene.h"
#include "lumo/demo/menus_scene.h"
#include "lumo/demo/overlay_scene.h"
#include "lumo/demo/text_scene.h"
#include "lumo/demo/textfield_scene.h"
#include "lumo/demo/transparent_card_scene.h"
#include "lumo/demo/widgets_scene.h"
#include "lumo/platform/text_scale.h"
#include "lumo/platform/win32_window.h"
#include "lumo/widgets/clipboard.h"

namespace {

struct DemoOptions {
    std::string scene = "boxes";
    std::string logFile;
    bool animate = false;
    bool frameLog = false;
};

// The theme's language for the user's locale ("en-US" is looked up as "en_US").
int userThemeLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0)
        return lumo::themeLanguageForLocale(nullptr);
    std::string code = base::WideToUtf8(name);
    for (char& c : code) {
        if (c == '-')
            c = '_';
    }
    return lumo::themeLanguageForLocale(code.c_str());
}

// Opens the context menu from the UI thread, logging the process's object counts first.
void openMenuWithCounts(lumo::Win32Window* window, std::vector<lumo::ContextMenuItem> items,
                        std::function<void(uint64_t)> onChoice) {
    window->postToUiThread([window, items = std::move(items), onChoice = std::move(onChoice)]() mutable {
        DWORD handles = 0;
        GetProcessHandleCount(GetCurrentProcess(), &handles);
        lumo::getLogger("demo")->info("[Demo] menu open handles={} gdi={} user={} windows={}", handles,
                                      GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                                      GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS),
                                      window->options.application->windows.size());
        window->showContextMenuAtCursor(items, std::move(onChoice));
    });
}

bool parseArguments(DemoOptions& options, std::string& error) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = base::WideToUtf8(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--scene" && hasValue) {
            options.scene = base::WideToUtf8(argv[++i]);
        } else if (arg == "--log" && hasValue) {
            options.logFile = base::WideToUtf8(argv[++i]);
        } else if (arg == "--animate") {
            options.animate = true;
        } else if (arg == "--frame-log") {
            options.frameLog = true;
        } else {
            error = "unknown or incomplete argument: " + arg;
            LocalFree(argv);
            return false;
        }
    }
    LocalFree(argv);
    return true;
}

void addLogFile(const std::string& path) {
    std::shared_ptr<spdlog::sinks::sink> sink;
    try {
        sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot open the log file %s: %s\n", path.c_str(), e.what());
        return;
    }
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e][%l][%n][%t] %v");
    for (const char* category : {"", "app", "window", "render", "demo"}) {
        spdlog::logger* logger = lumo::getLogger(category);
        logger->sinks().push_back(sink);
        logger->flush_on(spdlog::level::trace);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    DemoOptions options;
    std::string error;
    if (!parseArguments(options, error)) {
        MessageBoxW(nullptr, std::wstring(error.begin(), error.end()).c_str(), L"lumo-demo", MB_OK | MB_ICONERROR);
        return 2;
    }
    const bool cardScene = lumo::demo::isTransparentCardScene(options.scene);
    const bool textScene = options.scene == "text";
    const bool widgetsScene = options.scene == "widgets";
    const bool overlayScene = options.scene == "overlay";
    const bool listScene = options.scene == "list";
    const bool menusScene = options.scene == "menus";
    const bool textFieldScene = options.scene == "textfield";
    const bool editorScene = options.scene == "editor";
    const bool ownScene = cardScene || textScene || widgetsScene || overlayScene || listScene || menusScene ||
                          textFieldScene || editorScene;
    if (options.scene != "boxes" && !ownScene) {
        MessageBoxW(nullptr,
                    L"Unknown scene. Scenes: boxes, card, card-click-through, card-1280x800, text, widgets, overlay, "
                    L"list, menus, textfield, editor",
                    L"lumo-demo", MB_OK | MB_ICONERROR);
        return 2;
    }
    if (!options.logFile.empty())
        addLogFile(options.logFile);
    if (options.frameLog)
        lumo::getLogger("render")->set_level(spdlog::level::debug);

    lumo::Application app;
    lumo::installPlatformApplication(app);
    app.setClipboard(lumo::makeSystemClipboard());
    if (!app.init()) {
        MessageBoxW(nullptr, L"LUMO initialization failed", L"lumo-demo", MB_OK | MB_ICONERROR);
        return 1;
    }
    lumo::WindowOptions windowOptions;
    windowOptions.title = "LUMO Demo - boxes";
    windowOptions.width = 800;
    windowOptions.height = 600;
    if (cardScene)
        windowOptions = lumo::demo::transparentCardWindowOptions(options.scene);
    if (textScene)
        windowOptions.title = "LUMO Demo - text";
    if (widgetsScene) {
        windowOptions.title = "LUMO Demo - widgets";
        windowOptions.width = lumo::demo::kWidgetsSceneWidth;
        windowOptions.height = lumo::demo::kWidgetsSceneHeight;
    }
    if (overlayScene) {
        windowOptions.title = "LUMO Demo - overlay";
        windowOptions.width = lumo::demo::kOverlaySceneWidth;
        windowOptions.height = lumo::demo::kOverlaySceneHeight;
    }
    if (menusScene) {
        app.theme().language = userThemeLanguage();
        windowOptions.title = "LUMO Demo - menus";
        windowOptions.width = lumo::demo::kMenusSceneWidth;
        windowOptions.height = lumo::demo::kMenusSceneHeight;
    }
    if (textFieldScene) {
        app.theme().language = userThemeLanguage();
        windowOptions.title = "LUMO Demo - textfield";
        windowOptions.width = lumo::demo::kTextFieldSceneWidth;
        windowOptions.height = lumo::demo::kTextFieldSceneHeight;
    }
    if (editorScene) {
        windowOptions.title = "LUMO Demo - editor";
        windowOptions.width = lumo::demo::kEditorSceneWidth;
        windowOptions.height = lumo::demo::kEditorSceneHeight;
    }
    if (listScene) {
        windowOptions.title = "LUMO Demo - list";
        windowOptions.width = lumo::demo::kListSceneWidth;
        windowOptions.height = lumo::demo::kListSceneHeight;
    }
    auto* window = static_cast<lumo::Win32Window*>(app.createWindow(windowOptions));
    if (!window || !window->isOpen()) {
        MessageBoxW(nullptr, L"The demo window could not be created", L"lumo-demo", MB_OK | MB_ICONERROR);
        return 1;
    }
    lumo::demo::TransparentCardScene card;
    if (cardScene)
        card = lumo::demo::setUpTransparentCard(*window, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                                options.animate);
    lumo::demo::TextScene text;
    if (textScene) {
        text = lumo::demo::makeTextScene();
        window->setRootWidget(text.root);
        if (options.animate)
            window->onFrame = [text] { lumo::demo::repaintTextScene(text); };
    }
    lumo::demo::WidgetsScene widgets;
    if (widgetsScene) {
        widgets = lumo::demo::makeWidgetsScene();
        window->setRootWidget(widgets.root);
    }
    lumo::demo::OverlayScene overlay;
    if (overlayScene) {
        overlay = lumo::demo::makeOverlayScene();
        window->setRootWidget(overlay.root);
    }
    lumo::demo::ListScene list;
    if (listScene) {
        list = lumo::demo::makeListScene();
        window->setRootWidget(list.root);
    }
    lumo::demo::MenusScene menus;
    if (menusScene) {
        menus = lumo::demo::makeMenusScene(
            [window](std::vector<lumo::ContextMenuItem> items, std::function<void(uint64_t)> onChoice) {
                openMenuWithCounts(window, std::move(items), std::move(onChoice));
            });
        window->setRootWidget(menus.root);
    }
    lumo::demo::TextFieldScene fields;
    if (textFieldScene) {
        fields = lumo::demo::makeTextFieldScene();
        window->setRootWidget(fields.root);
    }
    lumo::demo::EditorScene editor;
    if (editorScene) {
        editor = lumo::demo::makeEditorScene();
        window->setRootWidget(editor.root);
    }
    lumo::demo::BoxesScene scene;
    if (!ownScene) {
        scene = lumo::demo::makeBoxesScene();
        window->setRootWidget(scene.root);
    }
    for (size_t i = 0; i < scene.boxes.size(); ++i) {
        std::weak_ptr<lumo::Widget> weak = scene.boxes[i];
        scene.boxes[i]->setOnFocusChange([weak, i](bool gained) {
            if (gained && weak.lock())
                lumo::getLogger("demo")->info("[Demo] focus box={}", i + 1);
        });
    }
    if (options.animate && !ownScene) {
        // The last box swings left and right, one period per two seconds, so that every frame has damage.
        std::weak_ptr<lumo::Widget> mover = scene.boxes.back();
        const int64_t start = lumo::frameClockNow();
        window->onFrame = [mover, start] {
            if (auto box = mover.lock()) {
                const double t = static_cast<double>(lumo::frameClockNow() - start) / 1e9;
                box->setTranslation(static_cast<float>(10.0 * std::sin(t * 3.14159265)), 0.0f);
            }
        };
    }
    // The first presented frame is announced once, for scripts that wait for the window's content.
    auto announced = std::make_shared<bool>(false);
    window->onFrameStatistics = [announced, widgets, overlay, list, menus, fields,
                                 editor](const lumo::FrameTiming& timing) {
        lumo::demo::logEntryCountIfChanged(overlay);
        if (!*announced) {
            *announced = true;
            lumo::demo::logWidgetBoxes(widgets.named);
            lumo::demo::logWidgetBoxes(overlay.named);
            lumo::demo::logWidgetBoxes(list.named);
            lumo::demo::logWidgetBoxes(menus.named);
            lumo::demo::logWidgetBoxes(fields.named);
            lumo::demo::logWidgetBoxes(editor.named);
            lumo::getLogger("demo")->info("[Demo] first frame total={:.3f}ms", timing.total);
        }
        lumo::demo::logListStateIfChanged(list);
    };
    if (cardScene)
        window->show();  // a popup's first frame is rendered here, after the announcement is in place
    const lumo::Point origin = window->logicalToScreen({0, 0});
    lumo::getLogger("demo")->info("[Demo] client origin={},{} size={}x{}", static_cast<int>(origin.x),
                                  static_cast<int>(origin.y), window->clientWidth, window->clientHeight);
    lumo::getLogger("demo")->info("[Demo] scene={} ready", options.scene);
    window->run();
    lumo::getLogger("demo")->info("[Demo] exit");
    return 0;
}
