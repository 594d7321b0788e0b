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

TEST(WinHttpSession, AnswersAProxysAuthenticationWithTheUsersLogonOnly) {
    // The statuses the server side answers in turn, the schemes the proxy offers and what should follow.
    struct Case {
        const char* name;
        std::vector<DWORD> statuses;
        DWORD offered;
        DWORD target;
        std::vector<DWORD> expectedLogons;
        DWORD expectedStatus;
        int expectedSends;
    };
    const DWORD negotiateAndNtlm = WINHTTP_AUTH_SCHEME_NEGOTIATE | WINHTTP_AUTH_SCHEME_NTLM;
    const Case cases[] = {
        {"no proxy in the way", {200}, 0, 0, {}, 200, 1},
        {"a proxy that takes Negotiate", {407, 200}, negotiateAndNtlm, WINHTTP_AUTH_TARGET_PROXY,
         {WINHTTP_AUTH_SCHEME_NEGOTIATE}, 200, 2},
        {"a proxy that takes NTLM only", {407, 200}, WINHTTP_AUTH_SCHEME_NTLM | WINHTTP_AUTH_SCHEME_BASIC,
         WINHTTP_AUTH_TARGET_PROXY, {WINHTTP_AUTH_SCHEME_NTLM}, 200, 2},
        {"a proxy that wants a typed password", {407}, WINHTTP_AUTH_SCHEME_BASIC | WINHTTP_AUTH_SCHEME_DIGEST,
         WINHTTP_AUTH_TARGET_PROXY, {}, 407, 1},
        {"a proxy that refuses the logon", {407, 407, 407, 407}, negotiateAndNtlm, WINHTTP_AUTH_TARGET_PROXY,
         {WINHTTP_AUTH_SCHEME_NEGOTIATE, WINHTTP_AUTH_SCHEME_NEGOTIATE}, 407, 3},
        {"a 407 that names the server is left alone", {407}, negotiateAndNtlm, WINHTTP_AUTH_TARGET_SERVER, {}, 407,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int sends = 0;
        std::vector<DWORD> logons;
        WinHttpExchangeCalls calls;
        calls.send = [&] {
            ++sends;
            return true;
        };
        calls.receive = [] { return true; };
        calls.status = [&](DWORD& status) {
            status = c.statuses.at(static_cast<std::size_t>(sends - 1));
            return true;
        };
        calls.authSchemes = [&](DWORD& supported, DWORD& first, DWORD& target) {
            supported = c.offered;
            first = c.offered;
            target = c.target;
            return true;
        };
        calls.proxyLogon = [&](DWORD scheme) {
            logons.push_back(scheme);
            return true;
        };
        const WinHttpExchangeResult result = ExchangeWinHttpRequestWith(calls);
        EXPECT_EQ(result.failedStep, nullptr);
        EXPECT_EQ(result.status, c.expectedStatus);
        EXPECT_EQ(logons, c.expectedLogons);
        EXPECT_EQ(sends, c.expectedSends);
    }
}

TEST(WinHttpSession, NamesTheStepThatFailed) {
    for (int failing = 0; failing < 3; ++failing) {
        WinHttpExchangeCalls calls;
        calls.send = [&] { return failing != 0; };
        calls.receive = [&] { return failing != 1; };
        calls.status = [&](DWORD& status) {
            status = 200;
            return failing != 2;
        };
        calls.authSchemes = [](DWORD&, DWORD&, DWORD&) { return false; };
        calls.proxyLogon = [](DWORD) { return false; };
        const char* const expected[] = {"send_request", "receive_response", "query_status"};
        const WinHttpExchangeResult result = ExchangeWinHttpRequestWith(calls);
        ASSERT_NE(result.failedStep, nullptr);
        EXPECT_STREQ(result.failedStep, expected[failing]);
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
