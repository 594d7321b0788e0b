#include "base/com_object_win.h"

#include <gtest/gtest.h>

namespace base {
namespace {

int g_alive = 0;

class Counted final : public ComObject<IUnknown> {
public:
    Counted() { ++g_alive; }
    ~Counted() override { --g_alive; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
};

// An object held only through ComPtr ends with its last holder, however it was made and handed over.
TEST(ComObjectTest, AnObjectEndsWithItsLastHolder) {
    g_alive = 0;
    {
        Microsoft::WRL::ComPtr<Counted> made = MakeComObject<Counted>();
        Microsoft::WRL::ComPtr<Counted> copy = made;
        EXPECT_EQ(g_alive, 1);
    }
    EXPECT_EQ(g_alive, 0) << "made by MakeComObject";
    {
        Microsoft::WRL::ComPtr<Counted> adopted = AdoptReference(new Counted());
        EXPECT_EQ(adopted->AddRef(), 2u) << "the adopted reference is the only one";
        adopted->Release();
    }
    EXPECT_EQ(g_alive, 0) << "adopted from a raw new reference";
}

}  // namespace
}  // namespace base
