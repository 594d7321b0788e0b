// Fuzzes the key playback texts: the JSON or plain argument of a key press, the key text split into
// key names, the plan of a key-by-key press, the mouse button word and the pointer coordinates.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "actions/commands/input_playback.h"
#include "actions/native/key_names.h"
#include "app/util/text_conversion.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const quorv::KeyPlaybackRequest request = quorv::ReadKeyPlaybackRequest(text);
    (void)quorv::IsScreenshotKeyText(request.keyText);
    const quorv::ParsedKeyText parsed = quorv::ParseKeyText(request.keyText);
    for (const std::uint32_t key : parsed.keys) {
        // Mouse buttons and other codes below Backspace are never named by a key text.
        Check(key >= 8 && key < 256);
    }
    const std::vector<quorv::KeyStroke> strokes = quorv::PlanKeyByKey(parsed.keys);
    Check(strokes.size() == parsed.keys.size() * 2);

    std::vector<std::uint32_t> keys;
    if (quorv::ParseKeyName(text, keys)) {
        Check(!keys.empty() && keys.size() <= 2);
        for (const std::uint32_t key : keys)
            Check(key >= 8 && key < 256);
    } else {
        Check(keys.empty());
    }
    const std::string normalized = quorv::NormalizeKeyText(text);
    Check(normalized.size() <= text.size());

    // Played as a script would: a key text with a part that names no key plays nothing and fails.
    fuzz_support::SilenceLog();
    bool played = false;
    quorv::InputPlaybackSystem system;
    system.sendKeyChord = [&](const std::vector<std::uint32_t>&) { played = true; };
    system.playKeyByKey = [&](const std::vector<quorv::KeyStroke>&, int) { played = true; };
    system.open = [](const std::wstring&, quorv::ActionContext&) { return 0; };
    quorv::ActionContext context;
    const std::wstring wide = quorv::Utf8ToWide(std::string(text));
    const quorv::KeyPlaybackRequest sent = quorv::ReadKeyPlaybackRequest(quorv::WideToUtf8(wide));
    const quorv::NativeHandlerResult result = quorv::SendKeys(wide, context, system);
    if (!sent.keyText.empty() && !quorv::IsScreenshotKeyText(sent.keyText) &&
        !quorv::ParseKeyText(sent.keyText).unknownNames.empty())
        Check(!played && result.status < 0);

    if (const auto button = quorv::ClickButtonKey(text))
        Check(*button >= 1 && *button <= 4);
    const quorv::PointerMove move = quorv::ParsePointerMove(text);
    Check(move.point.has_value() == move.error.empty());
    return 0;
}
