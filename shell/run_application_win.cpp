#include "shell/run_application_win.h"

#include <objbase.h>
#include <ole2.h>

#include <gdiplus.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/frames/app_module_win.h"
#include "app/frames/message_loop_win.h"
#include "app/i18n/language_manager.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/main_window_services.h"
#include "app/runtime/private_messages.h"
#include "app/runtime/startup_services.h"
#include "app/runtime/workers.h"
#include "app/telemetry/crash_dump.h"
#include "app/util/debug_log.h"
#include "app/util/utils_shell_win.h"
#include "base/com_apartment_win.h"
#include "base/thread_names.h"
#include "shell/data_folder.h"
#include "shell/elevation.h"
#include "shell/init_services.h"
#include "shell/main_frame_win.h"
#include "shell/process_clock_win.h"
#include "shell/single_instance.h"
#include "shell/startup_win.h"
#include "shell/stop_order.h"

namespace quorv {
namespace {

// True when another instance holds the mutex; that instance is then asked to open its settings. An
// elevated instance lets that message through from this copy (its main window allows it).
bool HandOverToRunningInstance(HANDLE& mutex) {
    SetLastError(ERROR_SUCCESS);
    mutex = CreateMutexW(nullptr, TRUE, kSingleInstanceMutexName);
    const DWORD error = GetLastError();
    const InstanceState state = ClassifyInstanceMutex(mutex != nullptr, error);
    if (state == InstanceState::Unknown) {
        LogFormat("[Startup] the single-instance mutex could not be created (error {}); going on", error);
    }
    if (state != InstanceState::AlreadyRunning) {
        return false;
    }
    if (mutex != nullptr) {
        CloseHandle(mutex);
        mutex = nullptr;
    }
    if (HWND running = FindWindowW(kMainFrameClassName, nullptr)) {
        // This copy was just started by the user and may bring a window forward; it lends that right to the
        // running copy, whose settings window would otherwise only flash on the taskbar.
        DWORD runningProcess = 0;
        if (GetWindowThreadProcessId(running, &runningProcess) != 0 && !AllowSetForegroundWindow(runningProcess)) {
            LogFormat("[Startup] the running instance may not come to the front (error {})", GetLastError());
        }
        if (!PostMessageW(running, kMsgShowSettings, 0, 0)) {
            LogFormat("[Startup] the running instance could not be asked to open its settings (error {})",
                      GetLastError());
        }
    }
    Log("[Startup] another instance is running; handed over");
    return true;
}

void CloseMutex(HANDLE& mutex) {
    if (mutex != nullptr) {
        CloseHandle(mutex);
        mutex = nullptr;
    }
}

// For the crash scenario only: with QUORV_TEST_FAULT=background in the environment, a job of the background pool
// writes through a null pointer once the message loop runs, so the scenario sees how a fault on a thread other
// than the UI thread ends the program.
void PostTestFault(ThreadPools& pools) {
    wchar_t value[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"QUORV_TEST_FAULT", value, 16);
    if (length == 0 || length >= 16 || std::wstring_view(value, length) != L"background")
        return;
    pools.BackgroundPost()([] {
        Log("[Startup] a fault is raised on purpose (QUORV_TEST_FAULT)");
        volatile int* volatile target = nullptr;
        *target = 1;
    });
}

}  // namespace

int RunApplication(const StartupServices& startup, const MainWindowServices& mainServices, CMainFrame& frame,
                   LuaRunner& luaRunner, ThreadPools& pools, HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    const std::wstring commandText = commandLine != nullptr ? commandLine : L"";

    // Data folder.
    const std::filesystem::path dataFolder = ResolveDataFolder();

    // Single instance: a second start hands its command line over and ends, before it would ask for
    // elevation. The copy that relaunches itself elevated lets the mutex go first, so the elevated copy
    // takes it; a relaunched copy never relaunches again.
    HANDLE instanceMutex = nullptr;
    if (HandOverToRunningInstance(instanceMutex)) {
        return 0;
    }
    if (!Utils::IsProcessElevated() &&
        ShouldRelaunchElevated(false, ReadElevationSetting(dataFolder), HasElevatedRelaunchMarker(commandText))) {
        const std::wstring parameters = MakeElevatedRelaunchParameters(commandText);
        CloseMutex(instanceMutex);
        if (RelaunchSelf(parameters.c_str())) {
            return 0;
        }
        Log("[Startup] elevated start declined or failed; going on without elevation");
        if (HandOverToRunningInstance(instanceMutex)) {
            return 0;
        }
    }

    // From here on a fault on any thread ends the process with the fault's code, names the thread in the log
    // and leaves that line for the next start.
    base::NameCurrentThread("ui");
    if (!EndProcessOnUnhandledFaults(dataFolder))
        Log("[Startup] the crash handling could not be set up: the data folder's path is too long");

    // Process set-up: DPI awareness and the window framework module. OLE and GDI+, which no service
    // needs before the features start, are set up as the message loop's first task (below): their
    // libraries are loaded on first use, so the loop starts without them.
    Log("[Startup] starting");
    EnableDpiAwareness();
    AppModule module;
    const HRESULT moduleInit = module.Init(instance);
    if (FAILED(moduleInit)) {
        LogFormat("[Startup] window framework module failed: {:#x}", static_cast<unsigned long>(moduleInit));
        return 0;
    }
    std::optional<base::ScopedComApartment> ole;  // the UI thread's apartment with OLE, while it lasts
    ULONG_PTR gdiplusToken = 0;                   // non-zero while GDI+ runs

    // Configuration, languages, hooks and the other services.
    ScheduleControl& schedules = mainServices.schedules;
    InitServices(dataFolder, startup, schedules);
    // Windows hidden to the tray and a drag cursor that a killed run left behind, then this run's record.
    startup.rescueRecord.Start(dataFolder);
    Log("[Startup] creating the main window");

    // The message loop, the main window and the Lua runner, and what stopping them takes.
    MessageLoop loop;
    module.AddMessageLoop(&loop);
    frame.SetDataFolder(dataFolder);
    frame.SetLoopStartStep([&ole, &gdiplusToken] {
        ole.emplace(base::ComApartmentKind::Ole);
        if (!ole->Entered()) {
            LogFormat("[Startup] OleInitialize failed: {:#x}", static_cast<unsigned long>(ole->Result()));
            return false;
        }
        Gdiplus::GdiplusStartupInput gdiplusInput;
        const Gdiplus::Status gdiplus = Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);
        if (gdiplus != Gdiplus::Ok) {
            LogFormat("[Startup] GdiplusStartup failed: {}", static_cast<int>(gdiplus));
            gdiplusToken = 0;
            return false;
        }
        return true;
    });
    luaRunner.Start();

    StopActions actions;
    actions.stopLuaRunner = [&luaRunner] { luaRunner.Stop(); };
    actions.joinThreadPools = [&pools] { pools.Join(); };
    actions.closeFrameModule = [&module] {
        module.RemoveMessageLoop();
        module.Term();
    };
    actions.shutdownGdiplusAndOle = [&gdiplusToken, &ole] {
        if (gdiplusToken != 0) {
            Gdiplus::GdiplusShutdown(gdiplusToken);
            gdiplusToken = 0;
        }
        ole.reset();
    };
    actions.closeInstanceMutex = [&instanceMutex] { CloseMutex(instanceMutex); };

    // At the end of the Windows session the process is ended once the main window has handled it.
    frame.SetSessionEndStep([&startup, &schedules, &actions](const StopDeadline& deadline) {
        RunLifecycleStepsBefore("stop", NormalStopOrder(startup, schedules, actions), deadline);
        Log("[Startup] exiting at the end of the session");
        ExitProcess(0);
    });

    // The main window, created hidden.
    if (frame.Create(nullptr) == nullptr) {
        LogFormat("[Startup] the main window could not be created: {}", GetLastError());
        MessageBoxW(nullptr, L"Quorv could not create its main window and will close.", L"Quorv", MB_OK | MB_ICONERROR);
        RunLifecycleSteps("stop", WindowFailureStopOrder(startup, schedules, actions));
        return 0;
    }
    frame.ShowWindow(SW_HIDE);
    frame.UpdateWindow();

    // The schedules are shut down in the window's teardown, before the frame goes.
    schedules.SetTaskRunner([&frame](const ScheduleTaskContext& task) { frame.PostScheduledTask(task); });
    schedules.Reload();

    LogFormat("[Startup] message loop running {} ms after the process started", MillisecondsSinceProcessStart());
    PostTestFault(pools);
    const int loopResult = loop.Run();
    LogFormat("[Startup] message loop ended ({})", loopResult);

    RunLifecycleSteps("stop", NormalStopOrder(startup, schedules, actions));
    Log("[Startup] exiting");
    ExitProcess(0);
}

}  // namespace quorv
