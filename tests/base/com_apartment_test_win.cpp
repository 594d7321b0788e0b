#include "base/com_apartment_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace base {
namespace {

// Runs body on a thread of its own, so every case starts outside any apartment.
void OnFreshThread(const std::function<void()>& body) {
    std::thread thread(body);
    thread.join();
}

// Whether the calling thread is in no apartment: joining one then enters it afresh.
bool OutsideAnyApartment() {
    const HRESULT probe = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(probe))
        CoUninitialize();
    return probe == S_OK;
}

TEST(ScopedComApartment, EntersAndLeavesEachKind) {
    for (const ComApartmentKind kind :
         {ComApartmentKind::MultiThreaded, ComApartmentKind::SingleThreaded, ComApartmentKind::Ole}) {
        OnFreshThread([kind] {
            {
                const ScopedComApartment apartment(kind);
                EXPECT_EQ(apartment.Result(), S_OK) << static_cast<int>(kind);
                EXPECT_TRUE(apartment.Entered());
                EXPECT_TRUE(apartment.Usable());
            }
            EXPECT_TRUE(OutsideAnyApartment()) << "left on destruction, kind " << static_cast<int>(kind);
        });
    }
}

TEST(ScopedComApartment, NestedSameKindIsCountedAndBalanced) {
    OnFreshThread([] {
        {
            const ScopedComApartment outer(ComApartmentKind::MultiThreaded);
            {
                const ScopedComApartment inner(ComApartmentKind::MultiThreaded);
                EXPECT_EQ(inner.Result(), S_FALSE);
                EXPECT_TRUE(inner.Entered());
            }
            const HRESULT still = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            EXPECT_EQ(still, S_FALSE) << "the inner one left only its own count";
            if (SUCCEEDED(still))
                CoUninitialize();
        }
        EXPECT_TRUE(OutsideAnyApartment());
    });
}

TEST(ScopedComApartment, OtherKindIsUsableButNotLeft) {
    OnFreshThread([] {
        {
            const ScopedComApartment outer(ComApartmentKind::MultiThreaded);
            {
                const ScopedComApartment inner(ComApartmentKind::SingleThreaded);
                EXPECT_EQ(inner.Result(), RPC_E_CHANGED_MODE);
                EXPECT_FALSE(inner.Entered());
                EXPECT_TRUE(inner.Usable()) << "COM works in the thread's own apartment";
            }
            const HRESULT still = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            EXPECT_EQ(still, S_FALSE) << "the refused one did not leave the thread's apartment";
            if (SUCCEEDED(still))
                CoUninitialize();
        }
        EXPECT_TRUE(OutsideAnyApartment());
    });
}

}  // namespace
}  // namespace base
