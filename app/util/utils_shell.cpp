#include "app/util/utils_shell.h"

#include <cwctype>
#include <filesystem>
#include <system_error>

namespace quorv::Utils {

std::wstring MakeAutostartCommand(const std::wstring& executablePath) {
    return L"\"" + executablePath + L"\"";
}

std::wstring NormalizeExecutablePath(const std::wstring& path) {
    if (path.empty()) {
        return path;
    }
    std::wstring normal;
    try {
        std::filesystem::path p(path);
        std::error_code error;
        std::filesystem::path canonical = std::filesystem::weakly_canonical(p, error);
        normal = error ? p.lexically_normal().wstring() : canonical.wstring();
    } catch (...) {
        normal = path;
    }
    for (wchar_t& c : normal) {
        c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    }
    return normal;
}

bool SameExecutablePath(const std::wstring& a, const std::wstring& b) {
    return NormalizeExecutablePath(a) == NormalizeExecutablePath(b);
}

}  // namespace quorv::Utils
