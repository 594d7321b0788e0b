#include "app/desktop/utils_brightness_win.h"

#include <oleauto.h>

#include <atomic>
#include <new>
#include <optional>
#include <string>

#include "app/util/debug_log.h"
#include "base/com_apartment_win.h"

namespace quorv::Utils {

namespace {

constexpr wchar_t kWmiNamespace[] = L"ROOT\\WMI";
constexpr wchar_t kWmiLanguage[] = L"WQL";
constexpr wchar_t kMethodQuery[] = L"SELECT * FROM WmiMonitorBrightnessMethods";
constexpr wchar_t kReadingQuery[] = L"SELECT * FROM WmiMonitorBrightness";
constexpr wchar_t kMethodClass[] = L"WmiMonitorBrightnessMethods";
constexpr wchar_t kSetMethod[] = L"WmiSetBrightness";
constexpr wchar_t kTimeoutParameter[] = L"Timeout";
constexpr wchar_t kBrightnessParameter[] = L"Brightness";
constexpr wchar_t kTimeoutValue[] = L"1";
constexpr wchar_t kReadingProperty[] = L"CurrentBrightness";
constexpr wchar_t kPathProperty[] = L"__PATH";

// Set while the screen shows a gamma ramp of the program's; read by the crash-time restore.
std::atomic<bool> g_gammaChanged{false};
const GammaRamp kNeutralRamp = BuildGammaRamp(255);

// A BSTR for one call.
class Bstr {
public:
    explicit Bstr(const wchar_t* text) : value_(SysAllocString(text)) {
        if (value_ == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~Bstr() { SysFreeString(value_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return value_; }

private:
    BSTR value_;
};

void LogHresult(const char* format, HRESULT result) {
    LogFormat(format, static_cast<std::uint32_t>(result));
}

// Puts a decimal text into a method parameter.
HRESULT PutTextParameter(IWbemClassObject* parameters, const wchar_t* name, const wchar_t* text, CIMTYPE type) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(text);
    if (value.bstrVal == nullptr) {
        throw std::bad_alloc();
    }
    HRESULT result = parameters->Put(name, 0, &value, type);
    VariantClear(&value);
    return result;
}

// The WMI control when the display offers it, else the gamma ramp of the whole screen.
class ScreenBrightnessBackend final : public BrightnessBackend {
public:
    int Open() override {
        apartment_.emplace(base::ComApartmentKind::MultiThreaded);
        HRESULT last = apartment_->Result();
        if (apartment_->Entered()) {
            last = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
        }
        if (FAILED(last) && last != RPC_E_TOO_LATE) {
            LogHresult("[Brightness] COM set-up failed: {}", last);
        }
        if (apartment_->Entered()) {
            wmi_ = std::make_unique<WmiBrightness>();
            if (wmi_->Connect()) {
                int level = wmi_->ReadPercent();
                if (level >= 0) {
                    return level;
                }
            }
        }
        wmi_.reset();
        screenDc_ = GetDC(nullptr);
        return 100;
    }

    void Apply(int percent) override {
        if (wmi_) {
            wmi_->WritePercent(percent);
        } else if (screenDc_ != nullptr) {
            int level = GammaLevelForPercent(percent);
            g_gammaChanged.store(level != 255);
            SetGammaLevel(level, screenDc_);
        }
    }

    void Close() override {
        if (screenDc_ != nullptr) {
            SetGammaLevel(255, screenDc_);
            g_gammaChanged.store(false);
            ReleaseDC(nullptr, screenDc_);
            screenDc_ = nullptr;
        }
        wmi_.reset();
        apartment_.reset();
    }

    ~ScreenBrightnessBackend() override { Close(); }

private:
    std::optional<base::ScopedComApartment> apartment_;
    std::unique_ptr<WmiBrightness> wmi_;
    HDC screenDc_ = nullptr;
};

}  // namespace

bool WmiBrightness::Connect() {
    locator_.Reset();
    services_.Reset();
    monitor_.Reset();
    methodClass_.Reset();
    inParameters_.Reset();
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                reinterpret_cast<void**>(locator_.GetAddressOf())))) {
        locator_.Reset();
        return false;
    }
    if (FAILED(locator_->ConnectServer(Bstr(kWmiNamespace), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                       services_.GetAddressOf()))) {
        services_.Reset();
        return false;
    }
    if (FAILED(CoSetProxyBlanket(services_.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                                 RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE))) {
        return false;
    }
    Microsoft::WRL::ComPtr<IEnumWbemClassObject> instances;
    if (FAILED(services_->ExecQuery(Bstr(kWmiLanguage), Bstr(kMethodQuery),
                                    WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                    instances.GetAddressOf())) ||
        !instances) {
        return false;
    }
    ULONG returned = 0;
    const HRESULT next = instances->Next(WBEM_INFINITE, 1, monitor_.GetAddressOf(), &returned);
    if (FAILED(next) || returned == 0 || !monitor_) {
        monitor_.Reset();
        return false;
    }
    if (FAILED(services_->GetObject(Bstr(kMethodClass), 0, nullptr, methodClass_.GetAddressOf(), nullptr))) {
        methodClass_.Reset();
        return false;
    }
    Microsoft::WRL::ComPtr<IWbemClassObject> signature;
    if (FAILED(methodClass_->GetMethod(kSetMethod, 0, signature.GetAddressOf(), nullptr)) || !signature) {
        return false;
    }
    if (FAILED(signature->SpawnInstance(0, inParameters_.GetAddressOf()))) {
        inParameters_.Reset();
        return false;
    }
    return true;
}

int WmiBrightness::ReadPercent() {
    if (!services_) {
        return -1;
    }
    Microsoft::WRL::ComPtr<IEnumWbemClassObject> readings;
    if (FAILED(services_->ExecQuery(Bstr(kWmiLanguage), Bstr(kReadingQuery),
                                    WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                    readings.GetAddressOf())) ||
        !readings) {
        return -1;
    }
    Microsoft::WRL::ComPtr<IWbemClassObject> reading;
    ULONG returned = 0;
    const HRESULT next = readings->Next(WBEM_INFINITE, 1, reading.GetAddressOf(), &returned);
    if (FAILED(next) || returned == 0 || !reading) {
        return -1;
    }
    VARIANT value;
    VariantInit(&value);
    int percent = -1;
    if (SUCCEEDED(reading->Get(kReadingProperty, 0, &value, nullptr, nullptr))) {
        VARIANT asInteger;
        VariantInit(&asInteger);
        if (SUCCEEDED(VariantChangeType(&asInteger, &value, 0, VT_I4))) {
            percent = asInteger.lVal;
        }
        VariantClear(&asInteger);
    }
    VariantClear(&value);
    return percent;
}

bool WmiBrightness::WritePercent(int percent) {
    if (!services_ || !monitor_ || !inParameters_) {
        return false;
    }
    HRESULT result = PutTextParameter(inParameters_.Get(), kTimeoutParameter, kTimeoutValue, CIM_UINT32);
    if (FAILED(result)) {
        LogHresult("[Brightness] timeout parameter failed: {}", result);
        return false;
    }
    std::wstring level = std::to_wstring(ClampBrightnessPercent(percent));
    result = PutTextParameter(inParameters_.Get(), kBrightnessParameter, level.c_str(), CIM_UINT8);
    if (FAILED(result)) {
        LogHresult("[Brightness] brightness parameter failed: {}", result);
        return false;
    }
    VARIANT path;
    VariantInit(&path);
    result = monitor_->Get(kPathProperty, 0, &path, nullptr, nullptr);
    if (FAILED(result) || path.vt != VT_BSTR) {
        LogHresult("[Brightness] monitor path failed: {}", result);
        VariantClear(&path);
        return false;
    }
    result = services_->ExecMethod(path.bstrVal, Bstr(kSetMethod), 0, nullptr, inParameters_.Get(), nullptr, nullptr);
    VariantClear(&path);
    if (FAILED(result)) {
        LogHresult("[Brightness] set method failed: {}", result);
        return false;
    }
    return true;
}

void SetGammaLevel(int level, HDC dc) {
    if (dc == nullptr) {
        return;
    }
    GammaRamp ramp = BuildGammaRamp(level);
    SetDeviceGammaRamp(dc, ramp.data());
}

void RestoreScreenGammaAtCrash() noexcept {
    if (!g_gammaChanged.exchange(false)) {
        return;
    }
    HDC screen = GetDC(nullptr);
    if (screen != nullptr) {
        SetDeviceGammaRamp(screen, const_cast<std::uint16_t*>(kNeutralRamp.data()));
        ReleaseDC(nullptr, screen);
    }
}

std::unique_ptr<BrightnessBackend> CreateScreenBrightnessBackend() {
    return std::make_unique<ScreenBrightnessBackend>();
}

}  // namespace quorv::Utils
