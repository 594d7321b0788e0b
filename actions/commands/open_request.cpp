#include "actions/commands/open_request.h"

#include <array>
#include <cmath>
#include <cwctype>
#include <limits>
#include <string_view>
#include <utility>

#include "app/context/window_system.h"

namespace quorv {

namespace {

constexpr std::wstring_view kPathSeparators = L"\\/";
constexpr std::array<std::wstring_view, 2> kFileManagerNames = {L"explorer.exe", L"explorer"};
constexpr std::wstring_view kSelectPrefix = L"select ";         // the default "locate file" action's form
constexpr std::wstring_view kSwitchSelectPrefix = L"/select,";  // the file manager's own switch
constexpr std::array<std::wstring_view, 3> kShellOpenedPrefixes = {L"http://", L"https://", L"shell:"};

constexpr const char* kModeMember = "mode";
constexpr const char* kAlternateModeMember = "captureMode";
constexpr const char* kDefaultModeWord = "";
constexpr std::array<const char*, 5> kModeWords = {"ocr", "pin", "crop_lock", "croplock", "crop-lock"};

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Builds the expanded text while reading it the way CommandLineToArgvW will: the program name first
// (when the text is a whole command line), then the arguments with their quote and backslash rules.
// It knows at every point whether a value would land inside a quoted part.
class ExpansionWriter {
public:
    ExpansionWriter(const std::wstring& source, InsertedValueForm form) : source_(source) {
        reader_.program = form == InsertedValueForm::CommandLine ? Program::Start : Program::Done;
    }

    // One character of the action's own text at source position `index`.
    void Raw(std::size_t index) {
        if (pendingValueBackslashes_ > 0) {
            // Backslashes that closed a value are literal; when the action's text goes on with a
            // quote (after any backslashes of its own), they must be doubled to stay so.
            if (QuoteFollows(index)) {
                Put(std::wstring(pendingValueBackslashes_, L'\\'));
            }
            pendingValueBackslashes_ = 0;
        }
        Put(std::wstring(1, source_[index]));
    }

    // Text put in as it is (an environment variable's value, or any value in literal form).
    void Plain(const std::wstring& text) {
        pendingValueBackslashes_ = 0;
        Put(text);
    }

    // A placeholder's value as exactly one argument; `nextSourceIndex` is where the action's own
    // text goes on.
    void Argument(const std::wstring& value, std::size_t nextSourceIndex) {
        pendingValueBackslashes_ = 0;
        if (reader_.program != Program::Done && reader_.program != Program::Ended) {
            std::wstring unquoted;
            for (const wchar_t c : value) {
                if (c != L'"') {
                    unquoted += c;
                }
            }
            if (reader_.program == Program::Start) {
                Put(L"\"" + unquoted + L"\"");
            } else {
                Put(unquoted);
            }
            inserted_.push_back(std::move(unquoted));
            return;
        }
        inserted_.push_back(value);
        if (InsideQuotes()) {
            // Inside the action's own quotes: escape so the value can neither close them nor end in
            // an escape of the closing quote.
            EscapeInto(value);
            if (nextSourceIndex < source_.size()) {
                pendingValueBackslashes_ = reader_.backslashes;
            }
            return;
        }
        if (openWrap_ && openWrap_->end == out_.size()) {
            // Right after a value this writer quoted: go on inside the same quotes rather than
            // closing and opening again (two quotes in a row would read as a literal quote).
            out_.resize(openWrap_->beforeClose);
            reader_ = openWrap_->readerBeforeClose;
        } else {
            // Backslashes just before the opening quote would escape it: double them.
            Put(std::wstring(reader_.backslashes, L'\\'));
            Put(L"\"");
        }
        EscapeInto(value);
        OpenWrap wrap{out_.size(), reader_, 0};
        Put(std::wstring(reader_.backslashes, L'\\'));
        Put(L"\"");
        wrap.end = out_.size();
        openWrap_ = wrap;
    }

    // Each value as the split line should give it back, in the order they were put in.
    std::vector<std::wstring> TakeInserted() { return std::move(inserted_); }
    std::wstring Take() { return std::move(out_); }

private:
    enum class Program { Start, Quoted, Bare, Ended, Done };

    struct ReaderState {
        Program program = Program::Done;
        int quotes = 0;
        bool quoteRun = false;
        std::size_t backslashes = 0;
    };

    // Where the closing quote of the last value this writer quoted starts and ends.
    struct OpenWrap {
        std::size_t beforeClose = 0;
        ReaderState readerBeforeClose;
        std::size_t end = 0;
    };

    // Appends the value with every quote escaped (2n + 1 backslashes before it, n of them its own).
    void EscapeInto(const std::wstring& value) {
        for (const wchar_t c : value) {
            if (c == L'"') {
                Put(std::wstring(reader_.backslashes + 1, L'\\'));
            }
            Put(std::wstring(1, c));
        }
    }

    bool QuoteFollows(std::size_t index) const {
        while (index < source_.size() && source_[index] == L'\\') {
            ++index;
        }
        return index < source_.size() && source_[index] == L'"';
    }

    bool InsideQuotes() const { return !(reader_.quoteRun && reader_.quotes == 2) && reader_.quotes != 0; }

    void Put(const std::wstring& text) {
        for (const wchar_t c : text) {
            out_ += c;
            Read(c);
        }
    }

    // The argument reader's state after one more character.
    void Read(wchar_t c) {
        switch (reader_.program) {
            case Program::Start:
                if (c == L'"') {
                    reader_.program = Program::Quoted;
                } else if (!IsBlank(c)) {
                    reader_.program = Program::Bare;
                }
                return;
            case Program::Quoted:
                if (c == L'"') {
                    reader_.program = Program::Ended;
                }
                return;
            case Program::Bare:
                if (IsBlank(c)) {
                    reader_.program = Program::Ended;
                }
                return;
            case Program::Ended:
                if (IsBlank(c)) {
                    return;
                }
                reader_.program = Program::Done;
                break;
            case Program::Done:
                break;
        }
        if (c == L'"') {
            if (reader_.quoteRun) {
                if (++reader_.quotes == 3) {
                    reader_.quotes = 0;
                }
            } else {
                if (reader_.backslashes % 2 == 0) {
                    ++reader_.quotes;
                }
                reader_.quoteRun = true;
            }
            reader_.backslashes = 0;
            return;
        }
        if (reader_.quoteRun) {
            if (reader_.quotes == 2) {
                reader_.quotes = 0;
            }
            reader_.quoteRun = false;
        }
        reader_.backslashes = c == L'\\' ? reader_.backslashes + 1 : 0;
    }

    const std::wstring& source_;
    std::wstring out_;
    ReaderState reader_;
    std::optional<OpenWrap> openWrap_;
    std::size_t pendingValueBackslashes_ = 0;
    std::vector<std::wstring> inserted_;
};

struct Expansion {
    std::wstring text;
    std::vector<std::wstring> values;
};

// Stands in for every value in the probe expansion: a private-use character no path or switch holds.
constexpr wchar_t kStandInMark = L'\uE000';

// The one pass; `standIn` replaces every placeholder's value when given.
Expansion Expand(const std::wstring& text, const ActionContext& context, const ExpansionSources& sources,
                 InsertedValueForm form, const std::optional<std::wstring>& standIn) {
    struct Placeholder {
        std::wstring_view word;
        std::function<std::wstring()> value;
    };
    const std::array<Placeholder, 4> placeholders = {{
        {kSelectedTextPlaceholder, [&] { return context.selectedText; }},
        {kProcessPathPlaceholder, [&] { return context.processPath; }},
        {kProcessNamePlaceholder, [&] { return context.processName; }},
        {kClipboardPlaceholder, [&] { return sources.clipboardText ? sources.clipboardText() : std::wstring(); }},
    }};

    ExpansionWriter writer(text, form);
    const std::wstring_view view(text);
    std::size_t i = 0;
    while (i < text.size()) {
        const Placeholder* found = nullptr;
        for (const Placeholder& placeholder : placeholders) {
            if (StartsWith(view.substr(i), placeholder.word)) {
                found = &placeholder;
                break;
            }
        }
        if (found != nullptr) {
            i += found->word.size();
            const std::wstring value = standIn ? *standIn : found->value();
            if (form == InsertedValueForm::Literal) {
                writer.Plain(value);
            } else {
                writer.Argument(value, i);
            }
            continue;
        }
        if (text[i] == L'%' && sources.environmentVariable) {
            const std::size_t close = text.find(L'%', i + 1);
            if (close != std::wstring::npos && close > i + 1) {
                if (const std::optional<std::wstring> value =
                        sources.environmentVariable(text.substr(i + 1, close - i - 1))) {
                    writer.Plain(*value);
                    i = close + 1;
                    continue;
                }
            }
        }
        writer.Raw(i);
        ++i;
    }
    std::vector<std::wstring> values = writer.TakeInserted();
    return {writer.Take(), std::move(values)};
}

std::vector<std::wstring> SplitForCheck(const std::wstring& text, InsertedValueForm form) {
    return form == InsertedValueForm::CommandLine ? SplitCommandLine(TrimWhiteSpace(text))
                                                  : SplitCommandLine(L"p " + text);
}

std::optional<long long> RoundHalfAwayFromZero(double value) {
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<long long>(rounded);
}

}  // namespace

std::wstring TrimWhiteSpace(const std::wstring& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::wstring ToLowerWide(const std::wstring& text) {
    std::wstring lower = text;
    for (wchar_t& c : lower) {
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    return lower;
}

void ReplaceAll(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement) {
    if (pattern.empty()) {
        return;
    }
    std::size_t position = 0;
    while ((position = text.find(pattern, position)) != std::wstring::npos) {
        text.replace(position, pattern.size(), replacement);
        position += replacement.size();
    }
}

std::wstring TrimAndUnquote(const std::wstring& text) {
    std::wstring trimmed = TrimWhiteSpace(text);
    if (trimmed.size() >= 2 && trimmed.front() == L'"' && trimmed.back() == L'"') {
        trimmed = trimmed.substr(1, trimmed.size() - 2);
    }
    return trimmed;
}

std::wstring LastPathComponent(const std::wstring& text) {
    const std::size_t separator = text.find_last_of(kPathSeparators);
    return separator == std::wstring::npos ? text : text.substr(separator + 1);
}

std::optional<std::wstring> ExpandActionText(const std::wstring& text, const ActionContext& context,
                                             const ExpansionSources& sources, InsertedValueForm form) {
    Expansion expanded = Expand(text, context, sources, form, std::nullopt);
    if (form == InsertedValueForm::Literal) {
        return std::move(expanded.text);
    }
    // The same line with a mark for every value, split, and each mark then replaced by its value,
    // must give exactly the split of the expanded line: no value may move a boundary between
    // arguments or change the text around it.
    const Expansion probe = Expand(text, context, sources, form, std::wstring(1, kStandInMark));
    const std::vector<std::wstring> actual = SplitForCheck(expanded.text, form);
    std::vector<std::wstring> expected = SplitForCheck(probe.text, form);
    std::size_t next = 0;
    for (std::wstring& element : expected) {
        std::wstring filled;
        for (const wchar_t c : element) {
            if (c == kStandInMark && next < expanded.values.size()) {
                filled += expanded.values[next++];
            } else {
                filled += c;
            }
        }
        element = std::move(filled);
    }
    if (next != expanded.values.size() || actual != expected) {
        return std::nullopt;
    }
    return std::move(expanded.text);
}

std::vector<std::wstring> SplitCommandLine(const std::wstring& line) {
    std::vector<std::wstring> arguments;
    if (line.empty()) {
        return arguments;
    }
    std::size_t i = 0;
    // The program name ends at the next quote when it begins with one, else at the next blank; no
    // escapes apply to it.
    std::wstring program;
    if (line[0] == L'"') {
        i = 1;
        while (i < line.size() && line[i] != L'"') {
            program += line[i++];
        }
        if (i < line.size()) {
            ++i;
        }
    } else {
        while (i < line.size() && !IsBlank(line[i])) {
            program += line[i++];
        }
    }
    arguments.push_back(program);
    while (i < line.size() && IsBlank(line[i])) {
        ++i;
    }
    if (i >= line.size()) {
        return arguments;
    }

    std::wstring current;
    int quotes = 0;
    std::size_t backslashes = 0;
    while (i < line.size()) {
        const wchar_t c = line[i];
        if (IsBlank(c) && quotes == 0) {
            arguments.push_back(std::move(current));
            current.clear();
            backslashes = 0;
            while (i < line.size() && IsBlank(line[i])) {
                ++i;
            }
            if (i >= line.size()) {
                return arguments;
            }
        } else if (c == L'\\') {
            current += c;
            ++backslashes;
            ++i;
        } else if (c == L'"') {
            if (backslashes % 2 == 0) {
                current.resize(current.size() - backslashes / 2);
                ++quotes;
            } else {
                current.resize(current.size() - backslashes / 2 - 1);
                current += L'"';
            }
            ++i;
            backslashes = 0;
            // Consecutive quotes: every third one is a literal quote.
            while (i < line.size() && line[i] == L'"') {
                if (++quotes == 3) {
                    current += L'"';
                    quotes = 0;
                }
                ++i;
            }
            if (quotes == 2) {
                quotes = 0;
            }
        } else {
            current += c;
            backslashes = 0;
            ++i;
        }
    }
    arguments.push_back(std::move(current));
    return arguments;
}

std::wstring ArgumentLineAfterFirstToken(const std::wstring& line) {
    std::size_t i = 0;
    while (i < line.size() && std::iswspace(static_cast<wint_t>(line[i]))) {
        ++i;
    }
    if (i < line.size() && line[i] == L'"') {
        const std::size_t close = line.find(L'"', i + 1);
        i = close == std::wstring::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && !std::iswspace(static_cast<wint_t>(line[i]))) {
            ++i;
        }
    }
    return TrimWhiteSpace(line.substr(i));
}

bool IsShellOpenedLine(const std::wstring& line) {
    const std::wstring lower = ToLowerWide(line);
    for (const std::wstring_view prefix : kShellOpenedPrefixes) {
        if (StartsWith(lower, prefix)) {
            return true;
        }
    }
    return false;
}

std::optional<std::wstring> SelectInFolderPath(const std::wstring& program, const std::wstring& arguments) {
    const std::wstring name = ToLowerWide(LastPathComponent(program));
    bool isFileManager = false;
    for (const std::wstring_view candidate : kFileManagerNames) {
        isFileManager = isFileManager || name == candidate;
    }
    if (!isFileManager) {
        return std::nullopt;
    }
    const std::wstring line = TrimWhiteSpace(arguments);
    const std::wstring lower = ToLowerWide(line);
    std::wstring rest;
    if (StartsWith(lower, kSelectPrefix)) {
        rest = line.substr(kSelectPrefix.size());
    } else if (StartsWith(lower, kSwitchSelectPrefix)) {
        rest = line.substr(kSwitchSelectPrefix.size());
    } else {
        return std::nullopt;
    }
    std::wstring path = TrimAndUnquote(rest);
    if (path.empty()) {
        return std::nullopt;
    }
    return path;
}

bool ReadFiniteNumber(const nlohmann::json& object, const char* name, double& out) {
    if (!object.is_object()) {
        return false;
    }
    const auto member = object.find(name);
    if (member == object.end() || !member->is_number()) {
        return false;
    }
    out = member->get<double>();
    return std::isfinite(out);
}

bool ReadInitialSelection(const nlohmann::json& request, ScreenRect& out) {
    if (!request.is_object()) {
        return false;
    }
    const auto member = request.find("initialSelection");
    if (member == request.end() || !member->is_object()) {
        return false;
    }
    const nlohmann::json& region = *member;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    if (ReadFiniteNumber(region, "x", x) && ReadFiniteNumber(region, "y", y) && ReadFiniteNumber(region, "w", w) &&
        ReadFiniteNumber(region, "h", h)) {
        return SelectionFromEdges(x, y, x + w, y + h, out);
    }
    if (ReadFiniteNumber(region, "left", x) && ReadFiniteNumber(region, "top", y) &&
        ReadFiniteNumber(region, "right", w) && ReadFiniteNumber(region, "bottom", h)) {
        return SelectionFromEdges(x, y, w, h, out);
    }
    return false;
}

bool SelectionFromEdges(double leftEdge, double topEdge, double rightEdge, double bottomEdge, ScreenRect& out) {
    std::optional<long long> left = RoundHalfAwayFromZero(leftEdge);
    std::optional<long long> top = RoundHalfAwayFromZero(topEdge);
    std::optional<long long> right = RoundHalfAwayFromZero(rightEdge);
    std::optional<long long> bottom = RoundHalfAwayFromZero(bottomEdge);
    // Coordinates beyond the 32-bit range name no screen position.
    if (!left || !top || !right || !bottom) {
        return false;
    }
    if (*right < *left) {
        std::swap(left, right);
    }
    if (*bottom < *top) {
        std::swap(top, bottom);
    }
    out = {static_cast<std::int32_t>(*left), static_cast<std::int32_t>(*top), static_cast<std::int32_t>(*right),
           static_cast<std::int32_t>(*bottom)};
    return *right - *left > 1 && *bottom - *top > 1;
}

CaptureMode ReadCaptureMode(const nlohmann::json& request) {
    std::string word = kDefaultModeWord;
    if (request.is_object()) {
        auto member = request.find(kModeMember);
        if (member == request.end()) {
            member = request.find(kAlternateModeMember);
        }
        if (member != request.end()) {
            word = member->is_string() ? member->get<std::string>() : std::string();
        }
    }
    return CaptureModeOfWord(std::move(word));
}

CaptureMode CaptureModeOfWord(std::string word) {
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (word == kModeWords[0]) {
        return CaptureMode::TextRecognition;
    }
    if (word == kModeWords[1]) {
        return CaptureMode::Pin;
    }
    if (word == kModeWords[2] || word == kModeWords[3] || word == kModeWords[4]) {
        return CaptureMode::CropLock;
    }
    return CaptureMode::Free;
}

std::optional<std::uint64_t> ReadTargetWindowValue(const nlohmann::json& request) {
    if (!request.is_object()) {
        return std::nullopt;
    }
    const auto member = request.find("targetHwnd");
    if (member == request.end()) {
        return std::nullopt;
    }
    if (member->is_number_unsigned()) {
        return member->get<std::uint64_t>();
    }
    if (member->is_number_integer()) {
        const std::int64_t value = member->get<std::int64_t>();
        if (value > 0) {
            return static_cast<std::uint64_t>(value);
        }
    }
    return std::nullopt;
}

WindowHandle ReadTargetWindow(const nlohmann::json& request, WindowSystem& windows) {
    return LiveTargetWindow(ReadTargetWindowValue(request), windows);
}

WindowHandle LiveTargetWindow(std::optional<std::uint64_t> value, WindowSystem& windows) {
    if (!value || *value == 0) {
        return nullptr;
    }
    const auto window = reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(*value));
    return windows.IsWindow(window) ? window : nullptr;
}

}  // namespace quorv
