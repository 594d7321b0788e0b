#include "base/com_apartment_win.h"

#include <ole2.h>

namespace base {

namespace {

HRESULT Join(ComApartmentKind kind) {
    switch (kind) {
        case ComApartmentKind::MultiThreaded:
            return CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        case ComApartmentKind::SingleThreaded:
            return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        case ComApartmentKind::Ole:
            return OleInitialize(nullptr);
    }
    return E_INVALIDARG;
}

}  // namespace

ScopedComApartment::ScopedComApartment(ComApartmentKind kind) : kind_(kind), result_(Join(kind)) {}

ScopedComApartment::~ScopedComApartment() {
    if (!Entered())
        return;
    if (kind_ == ComApartmentKind::Ole)
        OleUninitialize();
    else
        CoUninitialize();
}

}  // namespace base
