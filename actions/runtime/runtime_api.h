#pragma once
// The runtime API: the script requests whose method name holds a "." (screen capture, text
// recognition, pins and editors, the find-mouse spotlight, window and system queries). Dispatch runs
// on the UI thread: quick methods are answered at once; the four image methods are checked there and
// carried out as a job on the I/O pool, whose outcome is answered from the UI thread. Every accepted
// request is answered exactly once, on the UI thread, unless the script's runtime stopped meanwhile.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "actions/runtime/runtime_api_services.h"
#include "app/context/action_context.h"

namespace quorv::RuntimeApi {

using ReplyCallback = std::function<void(nlohmann::json reply)>;

// Regions and images: at most this many pixels a side and in all.
inline constexpr std::int64_t kMaxImageSide = 32768;
inline constexpr std::int64_t kMaxImagePixels = 32LL * 1024 * 1024;
inline constexpr std::int64_t kMaxCoordinate = 1000000;
// Longest image argument text accepted.
inline constexpr std::size_t kMaxDataUrlBytes = 180ULL * 1024 * 1024;

// The names pins and editors opened by scripts receive.
inline constexpr wchar_t kScriptPinName[] = L"script_pin";
inline constexpr wchar_t kScriptEditorName[] = L"script_image";

// An image request on its way to the I/O pool.
struct Job {
    std::string method;
    nlohmann::json args;
    ScreenRect region;     // "screen.capture" and "ocr.recognizeRegion"
    ScreenPoint position;  // "pin.create": the pin's top-left corner on the screen
    std::weak_ptr<int> aliveToken;
    ReplyCallback reply;
    const RuntimeApiServices* services = nullptr;
};

// A job's outcome on its way back to the UI thread.
struct JobResult {
    std::string method;
    ScreenPoint position;
    nlohmann::json result;  // a reply
    std::weak_ptr<int> aliveToken;
    ReplyCallback reply;
    const RuntimeApiServices* services = nullptr;
};

// UI thread. The services must outlive every job the request starts.
void Dispatch(const nlohmann::json& request, std::weak_ptr<int> aliveToken, ReplyCallback reply,
              const RuntimeApiServices& services);

// I/O pool thread: captures, recognises or checks the image, then posts RunImageWindowJob.
void RunCaptureJob(Job job);
// UI thread: opens the pin or editor window and answers.
void RunImageWindowJob(JobResult result);

// The member key as a JSON integer (signed or unsigned, not a float or a boolean) within [min, max];
// otherwise std::invalid_argument "invalid_argument". A missing key or a non-object fails through
// the JSON library's own exception.
std::int64_t ReadIntArg(const nlohmann::json& object, std::string_view key, std::int64_t min, std::int64_t max);

// The region {"x", "y", "w", "h"} as a rectangle inside the virtual screen; std::invalid_argument
// "invalid_argument", "image_too_large" or "region_outside_screen" otherwise.
ScreenRect CheckRegion(const nlohmann::json& rect, const ScreenRect& virtualScreen);

nlohmann::json RectToJson(const ScreenRect& rect);
nlohmann::json MakeOkReply(nlohmann::json value);
nlohmann::json MakeErrorReply(std::string_view code);

// The "image" member of args, a PNG data URL: {"dataUrl", "width", "height"} with the sizes of the
// fully decoded image; std::invalid_argument "invalid_image" or "image_too_large" otherwise.
nlohmann::json ParseImageArgument(const nlohmann::json& args, const RuntimeApiServices& services);

}  // namespace quorv::RuntimeApi
