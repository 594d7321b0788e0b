// A console UI Automation client of the end-to-end scenarios: reaches the first toolkit window (class
// "LUMOWindow") of the Wine desktop from another process through the node calls of UIAutomationCore.
//   uia-client.exe tree                  prints "window FRAMEWORK" and one "node TYPE NAME" per element
//   uia-client.exe invoke NAME           invokes the first element named NAME
//   uia-client.exe toggle TYPE INDEX     toggles the INDEX-th (from 0) element of control type TYPE
//   uia-client.exe text NAME             prints "text " and the text of the first element named NAME, read
//                                        through its text pattern's document range
// Prints what it did, or "error STEP 0xHRESULT" and exits with 1 (the tree prints the elements it reached
// first). A function the system's UIAutomationCore
// does not implement (Wine raises its stub exception) prints "unsupported DLL.FUNCTION" and exits with 3.

#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "base/utf_conversion.h"
#include "lumo/platform/uia_api_win.h"

namespace {

using lumo::uia::UiaNode;

// Names the cross-process step about to run on the error output, so that a client stopped by the
// scenario's time limit says which call did not come back.
void step(const char* name) {
    std::fprintf(stderr, "[uia-client] %s\n", name);
    std::fflush(stderr);
}

int fail(const char* step, HRESULT hr) {
    std::printf("error %s 0x%08lx\n", step, static_cast<unsigned long>(hr));
    std::fflush(stdout);
    return 1;
}

std::string stringProperty(UiaNode node, int property) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(UiaGetPropertyValue(node, property, &v)) || v.vt != VT_BSTR)
        return {};
    std::string out = base::WideToUtf8(std::wstring_view(v.bstrVal, SysStringLen(v.bstrVal)));
    VariantClear(&v);
    return out;
}

int intProperty(UiaNode node, int property) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(UiaGetPropertyValue(node, property, &v)) || v.vt != VT_I4)
        return -1;
    return v.lVal;
}

// The element in the given direction into `found` (null at the end of the way); a failed call's result.
HRESULT navigate(UiaNode from, int direction, UiaNode& found) {
    found = nullptr;
    lumo::uia::UiaCondition condition{lumo::uia::kConditionTrue};
    lumo::uia::UiaCacheRequest request{&condition, lumo::uia::kTreeScopeElement, nullptr, 0, nullptr,
                                       0,          lumo::uia::kElementModeFull};
    SAFEARRAY* data = nullptr;
    BSTR structure = nullptr;
    const HRESULT hr = UiaNavigate(from, direction, &condition, &request, &data, &structure);
    if (FAILED(hr))
        return hr;
    if (!data)
        return S_OK;
    LONG index[2] = {0, 0};
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(SafeArrayGetElement(data, index, &v))) {
        UiaHUiaNodeFromVariant(&v, &found);
        // The node now belongs to `found`; clearing the variant would release it.
    }
    SafeArrayDestroy(data);
    SysFreeString(structure);
    return S_OK;
}

// Every element below the node, depth first; stops at the first failed navigation and returns its result
// (a failure is not the end of the tree).
HRESULT collect(UiaNode node, std::vector<UiaNode>& out) {
    UiaNode c = nullptr;
    HRESULT hr = navigate(node, lumo::uia::kNavigateFirstChild, c);
    while (SUCCEEDED(hr) && c) {
        out.push_back(c);
        hr = collect(c, out);
        if (FAILED(hr))
            return hr;
        hr = navigate(c, lumo::uia::kNavigateNextSibling, c);
    }
    return hr;
}

// The text of an element's text pattern: its document range's text.
int printText(UiaNode target) {
    lumo::uia::UiaPatternObject pattern = nullptr;
    HRESULT hr = UiaGetPatternProvider(target, lumo::uia::kTextPattern, &pattern);
    if (FAILED(hr) || !pattern)
        return fail("pattern", hr);
    lumo::uia::UiaTextRange range = nullptr;
    hr = TextPattern_get_DocumentRange(pattern, &range);
    if (FAILED(hr) || !range)
        return fail("document-range", hr);
    BSTR text = nullptr;
    hr = TextRange_GetText(range, -1, &text);
    if (FAILED(hr))
        return fail("get-text", hr);
    std::printf("text %s\n", base::WideToUtf8(std::wstring_view(text, SysStringLen(text))).c_str());
    std::fflush(stdout);
    SysFreeString(text);
    UiaTextRangeRelease(range);
    UiaPatternRelease(pattern);
    return 0;
}

// Wine's exception for a function it exports without implementing it.
constexpr DWORD kWineStubException = 0x80000100;

LONG CALLBACK reportUnimplemented(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != kWineStubException || record->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const char* dll = reinterpret_cast<const char*>(record->ExceptionInformation[0]);
    const char* function = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    std::printf("unsupported %s.%s\n", dll ? dll : "?", function ? function : "?");
    std::fflush(stdout);
    ExitProcess(3);
}

}  // namespace

int wmain(int count, wchar_t** args) {
    if (count < 2) {
        std::printf("usage: uia-client.exe tree | invoke NAME | toggle TYPE INDEX | text NAME\n");
        return 2;
    }
    AddVectoredExceptionHandler(1, &reportUnimplemented);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HWND window = FindWindowExW(nullptr, nullptr, L"LUMOWindow", nullptr);
    if (!window)
        return fail("find-window", E_FAIL);
    UiaNode root = nullptr;
    step("node-from-handle");
    HRESULT hr = UiaNodeFromHandle(window, &root);
    if (FAILED(hr) || !root)
        return fail("node-from-handle", hr);
    const std::wstring command = args[1];
    if (command == L"tree") {
        std::printf("window %s %d\n", stringProperty(root, lumo::uia::kFrameworkIdProperty).c_str(),
                    intProperty(root, lumo::uia::kControlTypeProperty));
        std::vector<UiaNode> nodes;
        hr = collect(root, nodes);
        for (UiaNode n : nodes) {
            std::printf("node %d %s %s\n", intProperty(n, lumo::uia::kControlTypeProperty),
                        stringProperty(n, lumo::uia::kFrameworkIdProperty).c_str(),
                        stringProperty(n, lumo::uia::kNameProperty).c_str());
        }
        if (FAILED(hr))
            return fail("navigate", hr);
        std::fflush(stdout);
        return 0;
    }
    if ((command == L"invoke" && count >= 3) || (command == L"toggle" && count >= 4)) {
        std::vector<UiaNode> nodes;
        step("navigate");
        hr = collect(root, nodes);
        if (FAILED(hr))
            return fail("navigate", hr);
        UiaNode target = nullptr;
        const bool invoke = command == L"invoke";
        step("properties");
        const std::string name = base::WideToUtf8(args[2]);
        int remaining = invoke ? 0 : _wtoi(args[3]);
        for (UiaNode n : nodes) {
            const bool match = invoke ? stringProperty(n, lumo::uia::kNameProperty) == name
                                      : intProperty(n, lumo::uia::kControlTypeProperty) == _wtoi(args[2]);
            if (match && remaining-- == 0) {
                target = n;
                break;
            }
        }
        if (!target)
            return fail("find-element", E_FAIL);
        lumo::uia::UiaPatternObject pattern = nullptr;
        step("pattern");
        hr = UiaGetPatternProvider(target, invoke ? lumo::uia::kInvokePattern : lumo::uia::kTogglePattern, &pattern);
        if (FAILED(hr) || !pattern)
            return fail("pattern", hr);
        hr = invoke ? InvokePattern_Invoke(pattern) : TogglePattern_Toggle(pattern);
        if (FAILED(hr))
            return fail(invoke ? "invoke" : "toggle", hr);
        std::printf("%s done\n", invoke ? "invoke" : "toggle");
        std::fflush(stdout);
        return 0;
    }
    if (command == L"text" && count >= 3) {
        std::vector<UiaNode> nodes;
        hr = collect(root, nodes);
        if (FAILED(hr))
            return fail("navigate", hr);
        const std::string name = base::WideToUtf8(args[2]);
        for (UiaNode n : nodes) {
            if (stringProperty(n, lumo::uia::kNameProperty) == name)
                return printText(n);
        }
        return fail("find-element", E_FAIL);
    }
    std::printf("usage: uia-client.exe tree | invoke NAME | toggle TYPE INDEX | text NAME\n");
    return 2;
}
