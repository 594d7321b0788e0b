#pragma once
// The "open" handler: starts a program, opens a document, folder or address, shows a file selected
// in its folder, or starts the screenshot overlay. UI thread, inside the native action dispatcher.

#include <string>

#include "actions/commands/desktop_system.h"
#include "actions/commands/screenshot_start.h"
#include "actions/native/native_services.h"
#include "app/context/action_context.h"

namespace quorv {

// Member of an open request that starts the target through the desktop shell.
inline constexpr char kDesktopLaunchMember[] = "desktopLaunch";

// Carries out one open request on the working record: a JSON object text ({"path", "args",
// "admin", "hide", "wait", "desktopLaunch"} or a screenshot request {"path": "screenshot", "mode",
// "targetHwnd", "initialSelection"}), or any other text as a command line. The status is negative
// when the target could not be started or the screenshot overlay could not be opened.
NativeHandlerResult OpenActionTarget(const std::wstring& text, ActionContext& context, ScreenshotOverlay& overlay,
                                     const DesktopSystem& desktop);

// A script's open call: the same as the request object {"path", "args", "admin", "hide"}.
NativeHandlerResult OpenCallTarget(const OpenCall& call, ActionContext& context,
                                   ScreenshotOverlay& overlay, const DesktopSystem& desktop);

// A script's screenshot call: the mode word's capture mode, the call's region (else the record's
// selection) as the initial selection and the record's window for a pin's name.
NativeHandlerResult StartScreenshotCall(const ScreenshotCall& call, ActionContext& context,
                                        ScreenshotOverlay& overlay, const DesktopSystem& desktop);

}  // namespace quorv
