#include "actions/native/native_services.h"

#include "app/desktop/utils_brightness.h"
#include "app/i18n/translator.h"
#include "app/runtime/qr_code_shower.h"
#include "app/runtime/tip_shower.h"
#include "app/telemetry/clipboard_reports.h"

namespace quorv {

NativeServices BuiltInNativeServices(TipShower& tips, QrCodeShower& qrCodes, const Translator& texts,
                                     Utils::BrightnessService& brightness, ErrorReports& reports,
                                     Utils::ClipboardOwner& clipboard) {
    NativeServices services;
    services.getClipboardText = [] { return PlatformClipboardText(); };
    services.setClipboardText = [&clipboard, reporter = ClipboardReportsTo(reports)](const std::string& text) {
        PlatformSetClipboardText(clipboard, text, reporter);
    };
    services.getBrightness = [&brightness] { return brightness.Get(); };
    services.setBrightness = [&brightness](int percent) { brightness.Set(percent); };
    services.showTips = [&tips](const std::string& text, int durationMs, const std::string& placement) {
        tips.ShowTip(text, durationMs, placement);
    };
    services.showQrCode = [&qrCodes](const std::string& text) { qrCodes.ShowQrCode(text); };
    services.translate = [&texts](const std::string& id, const std::string& fallback) {
        return texts.Translate(id, fallback);
    };
    return services;
}

}  // namespace quorv
