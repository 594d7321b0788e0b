#include "actions/runtime/runtime_api.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv::RuntimeApi {

namespace {

constexpr std::string_view kDataUrlPrefix = "data:image/png;base64,";
constexpr std::uint8_t kPngFileSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A piece of the services the request needs; a missing one fails the request.
template <typename Function>
const Function& Require(const Function& function, const char* what) {
    if (!function) {
        throw std::runtime_error(std::string(what) + " not available");
    }
    return function;
}

bool IsImageMethod(std::string_view method) {
    return method == "screen.capture" || method == "ocr.recognizeRegion" || method == "pin.create" ||
           method == "editor.open";
}

bool IsShuttingDown(const RuntimeApiServices& services) {
    return services.isShuttingDown && services.isShuttingDown();
}

std::uint32_t ReadBigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return (static_cast<std::uint32_t>(bytes[offset]) << 24) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 8) | static_cast<std::uint32_t>(bytes[offset + 3]);
}

// The members of a request that must be an object when present.
const nlohmann::json& ReadOptions(const nlohmann::json& args, const nlohmann::json& empty) {
    if (!args.contains("options")) {
        return empty;
    }
    const nlohmann::json& options = args.at("options");
    if (!options.is_object()) {
        throw std::invalid_argument("invalid_argument");
    }
    return options;
}

nlohmann::json IsFullscreenValue(const nlohmann::json& args, const RuntimeApiServices& services) {
    std::uint64_t window = Require(services.foregroundWindow, "foreground window")();
    if (args.is_object() && args.contains("hwnd")) {
        window = static_cast<std::uint64_t>(ReadIntArg(args, "hwnd", 1, INT64_MAX));
    }
    if (!Require(services.isWindow, "window query")(window)) {
        throw std::invalid_argument("invalid_window");
    }
    return Require(services.isFullscreenWindow, "fullscreen query")(window);
}

// "system.getBrightness": the first reading may take up to two seconds, so it is waited for on the
// background pool and answered from the UI thread. False when the pool refused the read.
bool ReadBrightnessLater(std::weak_ptr<int> aliveToken, ReplyCallback reply, const RuntimeApiServices& services) {
    Require(services.readBrightness, "brightness");
    Require(services.postToUi, "UI delivery");
    const RuntimeApiServices* shared = &services;
    return Require(services.postToBackgroundPool, "background pool")([shared, aliveToken, reply] {
        int level = -1;
        try {
            level = shared->readBrightness();
        } catch (...) {
            level = -1;
        }
        auto answer = [aliveToken, reply, level] {
            if (aliveToken.expired()) {
                return;
            }
            if (level < 0) {
                Log("[RuntimeApi] Request failed");
                reply(MakeErrorReply("invalid_request_or_operation_failed"));
                return;
            }
            reply(MakeOkReply(level));
        };
        try {
            if (!shared->postToUi(std::move(answer))) {
                Log("[RuntimeApi] UI delivery failed");
            }
        } catch (...) {
            Log("[RuntimeApi] Failed to queue UI delivery");
        }
    });
}

// Checks an image request and posts its job; the answer of a refused post, or nothing.
std::optional<nlohmann::json> StartImageJob(const std::string& method, const nlohmann::json& args,
                                            std::weak_ptr<int> aliveToken, ReplyCallback reply,
                                            const RuntimeApiServices& services) {
    auto job = std::make_shared<Job>();
    if (method == "screen.capture" || method == "ocr.recognizeRegion") {
        job->region = CheckRegion(args.at("rect"), Require(services.virtualScreen, "virtual screen")());
    }
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& options = ReadOptions(args, empty);
    if (method == "pin.create") {
        const std::optional<ScreenPoint> cursor = Require(services.cursorPosition, "pointer position")();
        if (!cursor) {
            throw std::runtime_error("cursor_unavailable");
        }
        job->position = *cursor;
        if (options.contains("x")) {
            job->position.x = static_cast<std::int32_t>(ReadIntArg(options, "x", -kMaxCoordinate, kMaxCoordinate));
        }
        if (options.contains("y")) {
            job->position.y = static_cast<std::int32_t>(ReadIntArg(options, "y", -kMaxCoordinate, kMaxCoordinate));
        }
    }
    job->method = method;
    job->args = args;
    job->aliveToken = std::move(aliveToken);
    job->reply = std::move(reply);
    job->services = &services;
    if (!Require(services.postToIoPool, "I/O pool")([job] { RunCaptureJob(std::move(*job)); })) {
        return MakeErrorReply("queue_unavailable");
    }
    return std::nullopt;
}

// The quick methods' value, or the answer for an unknown method. Nothing when the answer comes later.
std::optional<nlohmann::json> RunQuickMethod(const std::string& method, const nlohmann::json& args,
                                             std::weak_ptr<int> aliveToken, ReplyCallback reply,
                                             const RuntimeApiServices& services) {
    if (method == "mouse.highlight") {
        const std::optional<ScreenPoint> cursor = Require(services.cursorPosition, "pointer position")();
        if (!cursor) {
            throw std::runtime_error("cursor_unavailable");
        }
        if (!Require(services.ensureFindMouse, "find-mouse window")()) {
            throw std::runtime_error("window_creation_failed");
        }
        Require(services.showFindMouseHeld, "find-mouse spotlight")(*cursor);
        return MakeOkReply(true);
    }
    if (method == "window.clearCropLocks") {
        Require(services.clearCropLocks, "crop-lock windows")();
        return MakeOkReply(true);
    }
    if (method == "window.isFullscreen") {
        return MakeOkReply(IsFullscreenValue(args, services));
    }
    if (method == "screen.getWorkArea") {
        return MakeOkReply(RectToJson(Require(services.cursorWorkArea, "work area")()));
    }
    if (method == "system.getBrightness") {
        if (!ReadBrightnessLater(std::move(aliveToken), std::move(reply), services)) {
            return MakeErrorReply("queue_unavailable");
        }
        return std::nullopt;
    }
    if (method == "system.setBrightness") {
        const auto percent = static_cast<int>(ReadIntArg(args, "value", 0, 100));
        Require(services.setBrightness, "brightness")(percent);
        return MakeOkReply(true);
    }
    if (method == "system.isDarkMode") {
        return MakeOkReply(Require(services.isDarkTheme, "theme query")());
    }
    if (method == "keyboard.isDown") {
        const auto key = static_cast<int>(ReadIntArg(args, "key", 1, 254));
        return MakeOkReply(Require(services.isKeyDown, "key state")(key));
    }
    return MakeErrorReply("unsupported_method");
}

nlohmann::json RunCaptureStep(const Job& job) {
    const RuntimeApiServices& services = *job.services;
    if (job.method == "screen.capture") {
        std::optional<EncodedImage> image = Require(services.captureRegionPng, "screen capture")(job.region);
        if (!image) {
            throw std::runtime_error("capture_failed");
        }
        if (image->png.empty()) {
            throw std::runtime_error("encode_failed");
        }
        std::string dataUrl(kDataUrlPrefix);
        dataUrl += EncodeBase64(image->png.data(), image->png.size());
        return MakeOkReply({{"dataUrl", std::move(dataUrl)}, {"width", image->width}, {"height", image->height}});
    }
    if (job.method == "ocr.recognizeRegion") {
        std::optional<std::string> text = Require(services.recognizeRegionText, "text recognition")(job.region);
        if (!text) {
            throw std::runtime_error("ocr_failed");
        }
        return MakeOkReply(std::move(*text));
    }
    return MakeOkReply(ParseImageArgument(job.args, services));
}

bool OpenImageWindow(const JobResult& result) {
    const RuntimeApiServices& services = *result.services;
    const nlohmann::json& value = result.result.at("value");
    const std::string& dataUrl = value.at("dataUrl").get_ref<const std::string&>();
    const int width = value.at("width").get<int>();
    const int height = value.at("height").get<int>();
    if (result.method == "pin.create") {
        const ScreenRect screen = Require(services.virtualScreen, "virtual screen")();
        return Require(services.openPin, "pin windows")(result.position.x - screen.left, result.position.y - screen.top,
                                                        width, height, dataUrl, kScriptPinName);
    }
    return Require(services.openImageEditor, "image editor")(dataUrl, width, height, 0, 0, kScriptEditorName);
}

}  // namespace

std::int64_t ReadIntArg(const nlohmann::json& object, std::string_view key, std::int64_t min, std::int64_t max) {
    const nlohmann::json& value = object.at(std::string(key));
    if (!value.is_number_integer()) {
        throw std::invalid_argument("invalid_argument");
    }
    const std::int64_t number =
        value.is_number_unsigned() ? static_cast<std::int64_t>(value.get<std::uint64_t>()) : value.get<std::int64_t>();
    if (number < min || number > max) {
        throw std::invalid_argument("invalid_argument");
    }
    return number;
}

ScreenRect CheckRegion(const nlohmann::json& rect, const ScreenRect& virtualScreen) {
    const std::int64_t x = ReadIntArg(rect, "x", -kMaxCoordinate, kMaxCoordinate);
    const std::int64_t y = ReadIntArg(rect, "y", -kMaxCoordinate, kMaxCoordinate);
    const std::int64_t w = ReadIntArg(rect, "w", 1, kMaxImageSide);
    const std::int64_t h = ReadIntArg(rect, "h", 1, kMaxImageSide);
    if (w * h > kMaxImagePixels) {
        throw std::invalid_argument("image_too_large");
    }
    if (x < virtualScreen.left || y < virtualScreen.top || x + w > virtualScreen.right ||
        y + h > virtualScreen.bottom) {
        throw std::invalid_argument("region_outside_screen");
    }
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(x + w),
            static_cast<std::int32_t>(y + h)};
}

nlohmann::json RectToJson(const ScreenRect& rect) {
    return {{"x", rect.left}, {"y", rect.top}, {"w", rect.right - rect.left}, {"h", rect.bottom - rect.top}};
}

nlohmann::json MakeOkReply(nlohmann::json value) {
    nlohmann::json reply = nlohmann::json::object();
    reply["ok"] = true;
    reply["value"] = std::move(value);
    return reply;
}

nlohmann::json MakeErrorReply(std::string_view code) {
    return {{"ok", false}, {"error", code}};
}

nlohmann::json ParseImageArgument(const nlohmann::json& args, const RuntimeApiServices& services) {
    const std::string& text = args.at("image").get_ref<const std::string&>();
    if (text.size() > kMaxDataUrlBytes || text.compare(0, kDataUrlPrefix.size(), kDataUrlPrefix) != 0) {
        throw std::invalid_argument("invalid_image");
    }
    const std::vector<std::uint8_t> bytes = Base64Decode(std::string_view(text).substr(kDataUrlPrefix.size()));
    if (bytes.size() < 24 || !std::equal(std::begin(kPngFileSignature), std::end(kPngFileSignature), bytes.begin()) ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + 12, 4) != "IHDR") {
        throw std::invalid_argument("invalid_image");
    }
    const std::uint64_t width = ReadBigEndian32(bytes, 16);
    const std::uint64_t height = ReadBigEndian32(bytes, 20);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        width * height > static_cast<std::uint64_t>(kMaxImagePixels)) {
        throw std::invalid_argument("image_too_large");
    }
    const std::optional<ImageSize> image = Require(services.decodeImageSize, "image decoder")(bytes);
    if (!image) {
        throw std::invalid_argument("invalid_image");
    }
    return {{"dataUrl", text}, {"width", image->width}, {"height", image->height}};
}

void Dispatch(const nlohmann::json& request, std::weak_ptr<int> aliveToken, ReplyCallback reply,
              const RuntimeApiServices& services) {
    if (IsShuttingDown(services)) {
        reply(MakeErrorReply("shutting_down"));
        return;
    }
    std::optional<nlohmann::json> answer;
    try {
        const std::string& method = request.at("method").get_ref<const std::string&>();
        const nlohmann::json noArgs = nlohmann::json::object();
        const nlohmann::json& args = request.contains("args") ? request.at("args") : noArgs;
        answer = IsImageMethod(method) ? StartImageJob(method, args, std::move(aliveToken), reply, services)
                                       : RunQuickMethod(method, args, std::move(aliveToken), reply, services);
    } catch (const std::exception&) {
        Log("[RuntimeApi] Request failed");
        answer = MakeErrorReply("invalid_request_or_operation_failed");
    } catch (...) {
        Log("[RuntimeApi] Request failed with unknown exception");
        answer = MakeErrorReply("operation_failed");
    }
    if (answer) {
        reply(std::move(*answer));
    }
}

void RunCaptureJob(Job job) {
    if (job.aliveToken.expired()) {
        return;
    }
    nlohmann::json result;
    try {
        result = RunCaptureStep(job);
    } catch (const std::exception&) {
        LogFormat("[RuntimeApi] {} failed", job.method);
        result = MakeErrorReply("operation_failed");
    } catch (...) {
        LogFormat("[RuntimeApi] {} failed with unknown exception", job.method);
        result = MakeErrorReply("operation_failed");
    }
    auto record = std::make_shared<JobResult>();
    record->method = std::move(job.method);
    record->position = job.position;
    record->result = std::move(result);
    record->aliveToken = std::move(job.aliveToken);
    record->reply = std::move(job.reply);
    record->services = job.services;
    try {
        if (!Require(job.services->postToUi, "UI delivery")([record] { RunImageWindowJob(std::move(*record)); })) {
            Log("[RuntimeApi] UI delivery failed");
        }
    } catch (...) {
        Log("[RuntimeApi] Failed to queue UI delivery");
    }
}

void RunImageWindowJob(JobResult result) {
    if (result.aliveToken.expired()) {
        return;
    }
    if (IsShuttingDown(*result.services)) {
        result.reply(MakeErrorReply("shutting_down"));
        return;
    }
    try {
        const bool windowMethod = result.method == "pin.create" || result.method == "editor.open";
        if (windowMethod && result.result.at("ok") == true) {
            if (!OpenImageWindow(result)) {
                throw std::runtime_error("window_creation_failed");
            }
            result.result = MakeOkReply(true);
        }
    } catch (...) {
        Log("[RuntimeApi] Failed to open image window");
        result.result = MakeErrorReply("window_creation_failed");
    }
    result.reply(std::move(result.result));
}

}  // namespace quorv::RuntimeApi
