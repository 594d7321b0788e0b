// The system pieces of the native handlers: clipboard text and UI Automation scrolling.
#include <windows.h>

#include <uiautomation.h>

#include "actions/native/internal_command_helpers.h"
#include "actions/native/native_services.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_clipboard_win.h"

namespace quorv {

std::string PlatformClipboardText() { return WideToUtf8(Utils::GetClipboardText()); }

void PlatformSetClipboardText(const std::string& text) { Utils::SetClipboardText(Utf8ToWide(text)); }

namespace {

template <typename T>
void Release(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace

bool ScrollPageToEdge(bool toTop) {
    constexpr int kMaxElements = 64;
    IUIAutomation* automation = nullptr;
    if (FAILED(CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                                reinterpret_cast<void**>(&automation))) ||
        automation == nullptr) {
        return false;
    }
    IUIAutomationElement* element = nullptr;
    IUIAutomationTreeWalker* walker = nullptr;
    IUIAutomationScrollPattern* chosen = nullptr;
    if (SUCCEEDED(automation->GetFocusedElement(&element)) && element != nullptr &&
        SUCCEEDED(automation->get_ControlViewWalker(&walker)) && walker != nullptr) {
        for (int visited = 0; visited < kMaxElements && element != nullptr; ++visited) {
            IUIAutomationScrollPattern* pattern = nullptr;
            if (SUCCEEDED(element->GetCurrentPatternAs(UIA_ScrollPatternId, IID_IUIAutomationScrollPattern,
                                                       reinterpret_cast<void**>(&pattern))) &&
                pattern != nullptr) {
                BOOL scrollable = FALSE;
                if (SUCCEEDED(pattern->get_CurrentVerticallyScrollable(&scrollable)) && scrollable) {
                    Release(chosen);
                    chosen = pattern;
                    pattern = nullptr;
                }
                Release(pattern);
            }
            IUIAutomationElement* parent = nullptr;
            const HRESULT result = walker->GetParentElement(element, &parent);
            Release(element);
            if (FAILED(result)) {
                Release(parent);
                break;
            }
            element = parent;
        }
    }
    bool scrolled = false;
    if (chosen != nullptr) {
        scrolled = SUCCEEDED(chosen->SetScrollPercent(UIA_ScrollPatternNoScroll, toTop ? 0.0 : 100.0));
    }
    Release(chosen);
    Release(element);
    Release(walker);
    Release(automation);
    return scrolled;
}

}  // namespace quorv
