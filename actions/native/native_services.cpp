#include "actions/native/native_services.h"

#include "app/desktop/utils_brightness.h"
#include "app/i18n/translator.h"
#include "app/runtime/feature_services.h"
#include "app/telemetry/clipboard_reports.h"

namespace quorv {

NativeServices BuiltInNativeServices(FeatureServices& features, const Translator& texts,
                                     Utils::BrightnessService& brightness, ErrorReports& reports,
                                     Utils::ClipboardOwner& clipboard) {
    NativeServices services;
    services.getClipboardText = [] { return PlatformClipboardText(); };
    services.setClipboardText = [&clipboard, reporter = ClipboardReportsTo(reports)](const std::string& text) {
        PlatformSetClipboardText(clipboard, text, reporter);
    };
    services.getBrightness = [&brightness] { return brightness.Get(); };
    services.setBrightness = [&brightness](int percent) { brightness.Set(percent); };
    services.showTips = [&features](const std::string& text, int durationMs, const std::string& placement) {
        features.showTip(text, durationMs, placement);
    };
    services.showQrCode = [&features](const std::string& text) { features.showQrCode(text); };
    services.translate = [&texts](const std::string& id, const std::string& fallback) {
        return texts.Translate(id, fallback);
    };
    return services;
}

}  // namespace quorv
