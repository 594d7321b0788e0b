// Native stand-in: there is no shell to start programs with outside Windows.
#include <cstdlib>

#include "actions/commands/open_request.h"
#include "actions/commands/shell_launcher.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_files.h"

namespace quorv {

namespace {

class NoShell final : public ShellLauncher {
public:
    bool Execute(const std::wstring& file, const std::wstring&, bool, bool, bool) override { return Refuse(file); }
    bool OpenWhole(const std::wstring& line) override { return Refuse(line); }
    bool LaunchThroughDesktop(const std::wstring& file, const std::wstring&, bool) override { return Refuse(file); }
    bool ProcessElevated() override { return false; }
    bool ShowSelectedInFolder(const std::wstring& path) override { return Refuse(path); }
    std::optional<std::vector<std::wstring>> SplitCommandLine(const std::wstring& line) override {
        return quorv::SplitCommandLine(line);
    }
    std::wstring MakeCaptureFileName(WindowHandle, const std::wstring& fallback) override {
        return Utils::ChooseCaptureBaseName(L"", fallback);
    }
    std::wstring ClipboardText() override { return {}; }
    std::optional<std::wstring> EnvironmentVariable(const std::wstring& name) override {
        const char* value = std::getenv(WideToUtf8(name).c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        return Utf8ToWide(value);
    }

private:
    static bool Refuse(const std::wstring& target) {
        LogFormat("[NativeActions] cannot open \"{}\": no shell in the native build", WideToUtf8(target));
        return false;
    }
};

}  // namespace

ShellLauncher& PlatformShellLauncher() {
    static NoShell launcher;
    return launcher;
}

}  // namespace quorv
