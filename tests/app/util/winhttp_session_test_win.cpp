#include "app/util/winhttp_session_win.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorv {
namespace {

TEST(WinHttpSession, AsksForTheUsersProxyAndFallsBackOnlyWhereItIsUnknown) {
    // The opener's answer to each access type: a session, or null with an error.
    struct Case {
        const char* name;
        DWORD automaticError;  // 0: the automatic proxy is accepted
        DWORD defaultError;
        std::vector<DWORD> expectedCalls;
        bool opened;
    };
    const Case cases[] = {
        {"the system's proxy is accepted", 0, 0, {WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY}, true},
        {"an older system does not know it",
         ERROR_INVALID_PARAMETER,
         0,
         {WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY},
         true},
        {"both refused",
         ERROR_INVALID_PARAMETER,
         ERROR_NOT_ENOUGH_MEMORY,
         {WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY},
         false},
        {"another failure is not an unknown access type",
         ERROR_NOT_ENOUGH_MEMORY,
         0,
         {WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DWORD> calls;
        auto* const fakeSession = reinterpret_cast<HINTERNET>(static_cast<std::uintptr_t>(0x1000));
        const HINTERNET session = OpenWinHttpSessionWith([&](DWORD accessType) -> HINTERNET {
            calls.push_back(accessType);
            const DWORD error = accessType == WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY ? c.automaticError : c.defaultError;
            SetLastError(error);
            return error == 0 ? fakeSession : nullptr;
        });
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_EQ(session != nullptr, c.opened);
    }
}

TEST(WinHttpSession, OpensARealSessionThatTakesTheTransportsTimeouts) {
    HINTERNET session = OpenWinHttpSession(L"Quorv test");
    ASSERT_NE(session, nullptr) << GetLastError();
    EXPECT_TRUE(WinHttpSetTimeouts(session, 5000, 5000, 10000, 10000)) << GetLastError();
    WinHttpCloseHandle(session);
}

}  // namespace
}  // namespace quorv
