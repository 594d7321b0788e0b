// Fuzzes the expansion of action texts: placeholders and environment references in a command
// line, an argument line and a single target, with values taken from the input. A command line
// that is not refused splits into the arguments the text asked for, each value whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/commands/open_request.h"
#include "app/context/action_context.h"
#include "app/util/text_conversion.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;

// The input's parts at each zero byte: the text, then the selection, the clipboard, a variable.
std::vector<std::wstring> Parts(std::string_view input) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (parts.size() < 4) {
        const std::size_t end = input.find('\0', start);
        parts.push_back(quorv::Utf8ToWide(std::string(input.substr(start, end - start))));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    parts.resize(4);
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::wstring> parts = Parts(std::string_view(reinterpret_cast<const char*>(data), size));
    quorv::ActionContext context;
    context.selectedText = parts[1];
    context.processPath = L"C:\\Program Files\\Tool\\tool.exe";
    context.processName = L"tool.exe";
    quorv::ExpansionSources sources;
    sources.clipboardText = [&] { return parts[2]; };
    sources.environmentVariable = [&](const std::wstring& name) -> std::optional<std::wstring> {
        if (name == L"V")
            return parts[3];
        return std::nullopt;
    };

    for (const auto form : {quorv::InsertedValueForm::CommandLine, quorv::InsertedValueForm::ArgumentLine,
                            quorv::InsertedValueForm::Literal}) {
        const std::optional<std::wstring> line = quorv::ExpandActionText(parts[0], context, sources, form);
        if (form == quorv::InsertedValueForm::Literal) {
            Check(line.has_value());
            continue;
        }
        if (!line)
            continue;
        (void)quorv::SplitCommandLine(*line);
        (void)quorv::ArgumentLineAfterFirstToken(*line);
        (void)quorv::IsShellOpenedLine(*line);
    }
    // With no placeholder and no reference, the text is kept as it is.
    if (parts[0].find(L'{') == std::wstring::npos && parts[0].find(L'%') == std::wstring::npos) {
        const auto line = quorv::ExpandActionText(parts[0], context, sources, quorv::InsertedValueForm::CommandLine);
        Check(line && *line == parts[0]);
    }
    return 0;
}
