#include "lumo/platform/composition_backend_win.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/wine_detection_win.h"

namespace lumo {
namespace {

// A stand-in for any of the presenter's COM interfaces: the three IUnknown slots count references,
// every later slot (SetContent, SetRoot, Commit, ClearState, ...) does nothing and returns S_OK. The
// backend's teardown calls only methods whose arguments the stubs may ignore.
struct FakeComObject {
    const void* const* vtable;
    ULONG references = 1;
    int releases = 0;
};

HRESULT STDMETHODCALLTYPE FakeQueryInterface(FakeComObject*, REFIID, void** out) {
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE FakeAddRef(FakeComObject* self) {
    return ++self->references;
}
ULONG STDMETHODCALLTYPE FakeRelease(FakeComObject* self) {
    ++self->releases;
    return --self->references;
}
HRESULT STDMETHODCALLTYPE FakeMethod(FakeComObject*) {
    return S_OK;
}

const std::array<const void*, 256>& FakeVtable() {
    static const std::array<const void*, 256> table = [] {
        std::array<const void*, 256> slots{};
        slots.fill(reinterpret_cast<const void*>(&FakeMethod));
        slots[0] = reinterpret_cast<const void*>(&FakeQueryInterface);
        slots[1] = reinterpret_cast<const void*>(&FakeAddRef);
        slots[2] = reinterpret_cast<const void*>(&FakeRelease);
        return slots;
    }();
    return table;
}

constexpr std::size_t kObjects = 12;

// A presenter whose every composition object is a fake.
struct FakePresenter {
    std::array<FakeComObject, kObjects> objects;

    FakePresenter() {
        for (FakeComObject& object : objects)
            object.vtable = FakeVtable().data();
    }
    template <typename T>
    void Give(Microsoft::WRL::ComPtr<T>& slot, std::size_t index) {
        // As a creating call hands it over: the slot takes the one reference (no AddRef).
        *slot.ReleaseAndGetAddressOf() = reinterpret_cast<T*>(&objects[index]);
    }
    void Fill(CompositionBackend& backend) {
        Give(backend.device, 0);
        Give(backend.context, 1);
        Give(backend.swapChain, 2);
        Give(backend.compositionDevice, 3);
        Give(backend.target, 4);
        Give(backend.visual, 5);
        Give(backend.sharedTexture, 6);
        Give(backend.input, 7);
        Give(backend.output, 8);
        Give(backend.vertexShader, 9);
        Give(backend.pixelShader, 10);
        Give(backend.sampler, 11);
    }
    void ExpectAllReleasedOnce(const char* name) const {
        for (std::size_t i = 0; i < kObjects; ++i) {
            EXPECT_EQ(objects[i].references, 0u) << name << " object " << i;
            EXPECT_EQ(objects[i].releases, 1) << name << " object " << i;
        }
    }
};

int g_unregistered = 0;
int g_closed = 0;
BOOL WINAPI CountUnregister(HANDLE, HANDLE) {
    ++g_unregistered;
    return TRUE;
}
BOOL WINAPI CountClose(HANDLE) {
    ++g_closed;
    return TRUE;
}

TEST(CompositionBackendTeardown, ReleasesEveryObjectOnceWhetherOrNotTheContextIsCurrent) {
    for (const bool glCurrent : {true, false}) {
        FakePresenter presenter;
        g_unregistered = 0;
        g_closed = 0;
        {
            CompositionBackend backend;
            presenter.Fill(backend);
            backend.dxUnregisterObject = &CountUnregister;
            backend.dxCloseDevice = &CountClose;
            backend.interopDevice = reinterpret_cast<HANDLE>(1);
            backend.interopObject = reinterpret_cast<HANDLE>(2);
            destroyCompositionBackend(backend, glCurrent);
            EXPECT_EQ(backend.interopDevice, nullptr);
            EXPECT_EQ(backend.interopObject, nullptr);
        }
        presenter.ExpectAllReleasedOnce(glCurrent ? "current" : "not current");
        // The interop calls need the OpenGL context: without it they are left to the context's deletion.
        EXPECT_EQ(g_unregistered, glCurrent ? 1 : 0);
        EXPECT_EQ(g_closed, glCurrent ? 1 : 0);
    }
}

TEST(CompositionBackendTeardown, ABackendDroppedWithoutItsTeardownStillReleasesItsObjects) {
    FakePresenter presenter;
    {
        CompositionBackend backend;
        presenter.Fill(backend);
    }
    presenter.ExpectAllReleasedOnce("dropped");
}

TEST(CompositionDeviceProbe, WineRefusesTheDeviceBeforeAnyGraphicsStackLoads) {
    // Wine's DirectComposition creates no device; Windows 8.1 and later create one without a rendering
    // device. Either way the answer comes without OpenGL or Direct3D.
    EXPECT_EQ(compositionDeviceRefused(), quorv::test_support::RunningUnderWine());
}

}  // namespace
}  // namespace lumo
