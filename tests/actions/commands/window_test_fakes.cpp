#include "window_test_fakes.h"

#include <sstream>

namespace quorv::testing {

std::string HandleText(WindowHandle window) {
    std::ostringstream text;
    text << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(window);
    return text.str();
}

bool RecordingWindowControl::PostMenuCommand(WindowHandle window, WindowMenuCommand command) {
    static const char* const kNames[] = {"close", "minimize", "maximize", "restore"};
    calls.push_back("menu " + HandleText(window) + " " + kNames[static_cast<int>(command)]);
    return systemCallsSucceed;
}

bool RecordingWindowControl::SetTopmost(WindowHandle window, bool makeTopmost, bool activate) {
    calls.push_back("topmost " + HandleText(window) + (makeTopmost ? " on" : " off") +
                    (activate ? " activate" : " quiet"));
    return systemCallsSucceed;
}

void RecordingWindowControl::CloseSimilar(WindowHandle window) {
    calls.push_back("close similar " + HandleText(window));
}

bool RecordingWindowControl::PostToWindow(WindowHandle window, std::uint32_t message, std::uint64_t wParam,
                                          std::int64_t lParam) {
    calls.push_back("post " + HandleText(window) + " " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                    std::to_string(lParam));
    return systemCallsSucceed;
}

}  // namespace quorv::testing
