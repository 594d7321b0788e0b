// The system's invariant-locale lower-case mapping.
#include <windows.h>

#include "app/config/lower_case.h"

namespace quorv::detail {

std::optional<std::wstring> MapToLowerCase(const std::wstring& text) {
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const int length = static_cast<int>(text.size());
    const int needed = LCMapStringEx(L"", LCMAP_LOWERCASE, text.data(), length, nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0) {
        return std::nullopt;
    }
    std::wstring result(static_cast<size_t>(needed), L'\0');
    const int written =
        LCMapStringEx(L"", LCMAP_LOWERCASE, text.data(), length, result.data(), needed, nullptr, nullptr, 0);
    if (written <= 0) {
        return std::nullopt;
    }
    result.resize(static_cast<size_t>(written));
    return result;
}

}  // namespace quorv::detail
