// Where the text caret of the foreground window is, whether its focus takes a password, and which
// conversion mode its input method is in. UI Automation questions go to the asker's one client on a worker
// thread of its own, with a time-out, and what is known is kept per focused window.
#include <windows.h>

#include <imm.h>

#include <chrono>
#include <functional>
#include <optional>

#include <wrl/client.h>

#include "base/com_apartment_win.h"
#include "lumo/platform/uia_api_win.h"
#include "overlays/keyecho/focus_query_worker.h"
#include "overlays/keyecho/key_echo_caret_win.h"

namespace quorv {
namespace {

using Microsoft::WRL::ComPtr;

constexpr UINT kImeControl = 0x0283;           // WM_IME_CONTROL
constexpr WPARAM kGetConversionMode = 0x0001;  // IMC_GETCONVERSIONMODE
constexpr LRESULT kNativeMode = 0x0001;        // IME_CMODE_NATIVE
constexpr LONG kPasswordStyle = 0x0020;        // ES_PASSWORD
// The longest a key's echo waits for the focused program's answer.
constexpr std::chrono::milliseconds kFocusQueryTimeout{150};

bool ForegroundFocus(GUITHREADINFO& info) {
    HWND foreground = GetForegroundWindow();
    if (foreground == nullptr)
        return false;
    const DWORD thread = GetWindowThreadProcessId(foreground, nullptr);
    info = {};
    info.cbSize = sizeof(info);
    return thread != 0 && GetGUIThreadInfo(thread, &info) != FALSE;
}

// What is known of the focused window (UI thread). Only that it did not answer is kept: one window
// (a browser's) holds many controls, so its answers themselves, a password field's above all, are
// asked again for every key.
struct FocusFacts {
    bool unresponsive = false;  // a question timed out: not asked again while the focus stays
};

HWND FocusedWindow() {
    GUITHREADINFO info{};
    if (ForegroundFocus(info) && info.hwndFocus != nullptr)
        return info.hwndFocus;
    return GetForegroundWindow();
}

}  // namespace

// The one UI Automation client of an asker, made and used on its focus worker's thread only (in the
// multithreaded apartment, so that no call waits on a window's message loop). Shared with that thread,
// which a question stuck in a hung program keeps after the asker has gone.
struct FocusedControl::AutomationClient {
    std::optional<base::ScopedComApartment> apartment;
    ComPtr<lumo::uia::IUIAutomation> automation;  // released before the apartment is left
};

struct FocusedControl::Facts {
    PerWindowAnswers<FocusFacts> answers;
};

namespace {

// Worker thread: the focused element through the client.
bool FocusedElement(const FocusedControl::AutomationClient& client,
                    ComPtr<lumo::uia::IUIAutomationElement>& element) {
    const ComPtr<lumo::uia::IUIAutomation>& automation = client.automation;
    return automation != nullptr && SUCCEEDED(automation->GetFocusedElement(element.GetAddressOf())) &&
           element != nullptr;
}

// Worker thread: the caret point of the focused element's text pattern.
std::optional<POINT> AskUiaCaretPoint(const FocusedControl::AutomationClient& client) {
    POINT point{};
    ComPtr<lumo::uia::IUIAutomationElement> element;
    if (!FocusedElement(client, element))
        return std::nullopt;
    ComPtr<lumo::uia::IUIAutomationTextPattern2> pattern;
    if (FAILED(element->GetCurrentPatternAs(lumo::uia::kTextPattern2, lumo::uia::kIidUIAutomationTextPattern2,
                                            reinterpret_cast<void**>(pattern.GetAddressOf()))) ||
        pattern == nullptr)
        return std::nullopt;
    BOOL active = FALSE;
    ComPtr<lumo::uia::IUIAutomationTextRange> caret;
    if (FAILED(pattern->GetCaretRange(&active, caret.GetAddressOf())) || !active || caret == nullptr)
        return std::nullopt;
    {
        ComPtr<lumo::uia::IUIAutomationTextRange> next;
        int moved = 0;
        if (SUCCEEDED(caret->Clone(next.GetAddressOf())) && next != nullptr &&
            SUCCEEDED(
                next->MoveEndpointByUnit(lumo::uia::kTextEndpointEnd, lumo::uia::kTextUnitCharacter, 1, &moved)) &&
            moved != 0)
            return GetTextRangeEdgePoint(next.Get(), false, point) ? std::optional<POINT>(point) : std::nullopt;
    }
    ComPtr<lumo::uia::IUIAutomationTextRange> previous;
    int moved = 0;
    if (SUCCEEDED(caret->Clone(previous.GetAddressOf())) && previous != nullptr &&
        SUCCEEDED(
            previous->MoveEndpointByUnit(lumo::uia::kTextEndpointStart, lumo::uia::kTextUnitCharacter, -1, &moved)) &&
        moved != 0 && GetTextRangeEdgePoint(previous.Get(), true, point))
        return point;
    return std::nullopt;
}

// Worker thread: whether the focused element takes a password.
bool AskPasswordFocused(const FocusedControl::AutomationClient& client) {
    ComPtr<lumo::uia::IUIAutomationElement> element;
    if (!FocusedElement(client, element))
        return false;
    VARIANT value;
    VariantInit(&value);
    const bool password = SUCCEEDED(element->GetCurrentPropertyValue(lumo::uia::kIsPasswordProperty, &value)) &&
                          value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE;
    VariantClear(&value);
    return password;
}

}  // namespace

bool GetTextRangeEdgePoint(lumo::uia::IUIAutomationTextRange* range, bool rightEdge, POINT& point) {
    SAFEARRAY* rects = nullptr;
    if (range == nullptr || FAILED(range->GetBoundingRectangles(&rects)) || rects == nullptr)
        return false;
    bool found = false;
    LONG lower = 0, upper = -1;
    double* values = nullptr;
    if (SUCCEEDED(SafeArrayGetLBound(rects, 1, &lower)) && SUCCEEDED(SafeArrayGetUBound(rects, 1, &upper)) &&
        upper - lower + 1 >= 4 && SUCCEEDED(SafeArrayAccessData(rects, reinterpret_cast<void**>(&values)))) {
        point.x = static_cast<LONG>(rightEdge ? values[0] + values[2] : values[0]);
        point.y = static_cast<LONG>(values[1] + values[3]);
        SafeArrayUnaccessData(rects);
        found = true;
    }
    SafeArrayDestroy(rects);
    return found;
}

FocusedControl::FocusedControl() : client_(std::make_shared<AutomationClient>()), facts_(std::make_unique<Facts>()) {}

FocusedControl::~FocusedControl() = default;

void FocusedControl::Release() {
    if (!worker_)
        return;
    worker_.reset();
    // A stuck question's thread may still hold the old client: the next worker gets one of its own.
    client_ = std::make_shared<AutomationClient>();
}

FocusQueryWorker& FocusedControl::Worker() {
    if (!worker_) {
        worker_ = std::make_unique<FocusQueryWorker>(
            [client = client_] {
                client->apartment.emplace(base::ComApartmentKind::MultiThreaded);
                if (client->apartment->Entered() &&
                    FAILED(CoCreateInstance(lumo::uia::kClsidCUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                            lumo::uia::kIidUIAutomation,
                                            reinterpret_cast<void**>(client->automation.ReleaseAndGetAddressOf()))))
                    client->automation.Reset();
            },
            [client = client_] {
                client->automation.Reset();
                client->apartment.reset();
            });
    }
    return *worker_;
}

// Asks the worker; nothing when the window did not answer in time (it is then left alone).
template <typename Answer>
std::optional<Answer> FocusedControl::AskFocused(Answer (*question)(const AutomationClient&)) {
    FocusFacts& facts = facts_->answers.For(FocusedWindow());
    if (facts.unresponsive)
        return std::nullopt;
    std::optional<Answer> answer =
        Worker().Ask<Answer>([client = client_, question] { return question(*client); }, kFocusQueryTimeout);
    if (!answer)
        facts.unresponsive = true;
    return answer;
}

bool FocusedControl::UiaCaretPoint(POINT& point) {
    const std::optional<std::optional<POINT>> answer = AskFocused<std::optional<POINT>>(&AskUiaCaretPoint);
    if (!answer || !*answer)
        return false;
    point = **answer;
    return true;
}

bool FocusedControl::CaretScreenPoint(POINT& point) {
    GUITHREADINFO info{};
    if (ForegroundFocus(info) && info.hwndCaret != nullptr) {
        POINT p{info.rcCaret.left, info.rcCaret.bottom};
        if (ClientToScreen(info.hwndCaret, &p)) {
            point = p;
            return true;
        }
    }
    if (UiaCaretPoint(point))
        return true;
    return GetCursorPos(&point) != FALSE;
}

bool QueryImeNativeMode(bool& native) {
    HWND foreground = GetForegroundWindow();
    if (foreground == nullptr)
        return false;
    HWND ime = ImmGetDefaultIMEWnd(foreground);
    if (ime == nullptr) {
        native = false;
        return true;
    }
    DWORD_PTR mode = 0;
    if (SendMessageTimeoutW(ime, kImeControl, kGetConversionMode, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 50, &mode) == 0)
        return false;
    native = (static_cast<LRESULT>(mode) & kNativeMode) != 0;
    return true;
}

bool FocusedControl::IsPasswordField() {
    GUITHREADINFO info{};
    if (ForegroundFocus(info) && info.hwndFocus != nullptr &&
        (GetWindowLongW(info.hwndFocus, GWL_STYLE) & kPasswordStyle) != 0) {
        wchar_t name[64] = {};
        GetClassNameW(info.hwndFocus, name, 64);
        CharUpperW(name);
        if (wcsstr(name, L"EDIT") != nullptr)
            return true;
    }
    return AskFocused<bool>(&AskPasswordFocused).value_or(false);
}

}  // namespace quorv