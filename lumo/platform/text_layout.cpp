#include "lumo/platform/text_layout.h"

#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

#include "base/utf_conversion.h"
#include "lumo/platform/text_line_breaks.h"

namespace lumo {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

std::uint64_t fnv1a(const void* data, std::size_t size) {
    std::uint64_t h = kFnvOffset;
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= kFnvPrime;
    }
    return h;
}

std::uint64_t fnvInt(std::int32_t v) {
    unsigned char bytes[4];
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(u >> (8 * i));
    return fnv1a(bytes, 4);
}

std::uint64_t fnvFloat(float v) {
    if (v == 0.0f)
        v = 0.0f;  // -0 hashes as +0
    std::int32_t bits;
    std::memcpy(&bits, &v, 4);
    return fnvInt(bits);
}

void combine(std::uint64_t& seed, std::uint64_t h) {
    seed ^= h + 0x9e3779b9ull + (seed << 6) + (seed >> 2);
}

bool limitSet(float v) {
    return std::isfinite(v) && v > 0.0f;
}

struct KeyHash {
    std::size_t operator()(const TextLayoutKey& key) const { return static_cast<std::size_t>(hashTextLayoutKey(key)); }
};

struct LayoutCache {
    std::mutex mutex;
    std::list<TextLayoutKey> recency;  // most recent first
    struct Entry {
        TextLayout layout;
        std::list<TextLayoutKey>::iterator position;
    };
    std::unordered_map<TextLayoutKey, Entry, KeyHash> map;
};

LayoutCache& layoutCache() {
    static LayoutCache* instance = new LayoutCache();  // used from every thread until the process ends
    return *instance;
}

TextLayoutKey makeKey(std::string_view text, const Font& font, const TextLayoutParams& params) {
    TextLayoutKey key;
    key.text.assign(text);
    key.family = base::Utf16ToUtf8(resolveFontFamily(font));
    key.size = font.size();
    key.weight = font.weight;
    key.italic = font.italic;
    key.params = params;
    return key;
}

}  // namespace

bool operator==(const TextLayoutKey& a, const TextLayoutKey& b) {
    const auto& p = a.params;
    const auto& q = b.params;
    return a.text == b.text && a.family == b.family && a.size == b.size && a.weight == b.weight &&
           a.italic == b.italic && p.maxWidth == q.maxWidth && p.maxHeight == q.maxHeight &&
           p.alignment == q.alignment && p.maxLines == q.maxLines && p.overflow == q.overflow &&
           p.lineHeight == q.lineHeight && p.direction == q.direction;
}

std::uint64_t hashTextLayoutKey(const TextLayoutKey& key) {
    std::uint64_t seed = fnv1a(key.text.data(), key.text.size());
    combine(seed, fnv1a(key.family.data(), key.family.size()));
    combine(seed, fnvFloat(key.size));
    combine(seed, fnvInt(key.weight));
    const unsigned char italic = key.italic ? 1 : 0;
    combine(seed, fnv1a(&italic, 1));
    combine(seed, fnvFloat(key.params.maxWidth));
    combine(seed, fnvFloat(key.params.maxHeight));
    combine(seed, fnvInt(key.params.alignment));
    combine(seed, fnvInt(key.params.maxLines));
    combine(seed, fnvInt(key.params.overflow));
    combine(seed, fnvFloat(key.params.lineHeight));
    combine(seed, fnvInt(key.params.direction));
    return seed;
}

TextLayout layoutText(std::string_view text, const Font& font, const TextLayoutParams& params) {
    if (text.size() > kTextLayoutCacheMaxTextBytes)
        return buildTextLayout(text, font, params);

    // Start-aligned text that fits unwrapped: one entry serves every width it fits in.
    if (limitSet(params.maxWidth) && params.alignment == 0) {
        TextLayoutParams probeParams;
        probeParams.alignment = params.alignment;
        probeParams.lineHeight = params.lineHeight;
        probeParams.direction = params.direction;
        TextLayout probe = layoutText(text, font, probeParams);
        if (probe.width <= params.maxWidth && (params.maxHeight <= 0 || probe.height <= params.maxHeight) &&
            (params.maxLines < 1 || probe.lines.size() <= static_cast<std::size_t>(params.maxLines))) {
            return probe;
        }
    }

    TextLayoutKey key = makeKey(text, font, params);
    LayoutCache& c = layoutCache();
    {
        std::lock_guard lock(c.mutex);
        auto it = c.map.find(key);
        if (it != c.map.end()) {
            c.recency.splice(c.recency.begin(), c.recency, it->second.position);
            return it->second.layout;
        }
    }
    TextLayout fresh = buildTextLayout(text, font, params);
    std::lock_guard lock(c.mutex);
    auto it = c.map.find(key);
    if (it != c.map.end())
        return it->second.layout;  // another thread got there first
    c.recency.push_front(key);
    c.map.emplace(std::move(key), LayoutCache::Entry{fresh, c.recency.begin()});
    while (c.map.size() > kTextLayoutCacheCapacity) {
        c.map.erase(c.recency.back());
        c.recency.pop_back();
    }
    return fresh;
}

bool textLayoutCacheContains(std::string_view text, const Font& font, const TextLayoutParams& params) {
    TextLayoutKey key = makeKey(text, font, params);
    LayoutCache& c = layoutCache();
    std::lock_guard lock(c.mutex);
    return c.map.count(key) != 0;
}

std::size_t textLayoutCacheSize() {
    LayoutCache& c = layoutCache();
    std::lock_guard lock(c.mutex);
    return c.map.size();
}

void clearTextLayoutCache() {
    LayoutCache& c = layoutCache();
    std::lock_guard lock(c.mutex);
    c.map.clear();
    c.recency.clear();
}

TextLayout buildTextLayout(std::string_view text, const Font& font, const TextLayoutParams& params) {
    TextLayout layout;
    if (!textMeasurerInstalled() && buildNativeTextLayout(text, font, params, layout, {}))
        return layout;
    return breakLinesFallback(text, font, params);
}

std::string fitWithEllipsis(std::string_view text, const Font& font, float width) {
    if (width <= 0)
        return std::string(text);
    if (font.measureText("...").width > width)
        return {};
    std::string prefix;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = codePointByteLength(text, i);
        std::string candidate = prefix;
        candidate.append(text.substr(i, len));
        if (font.measureText(candidate + "...").width > width)
            break;
        prefix = std::move(candidate);
        i += len;
    }
    return prefix + "...";
}

TextLayout breakLinesFallback(std::string_view text, const Font& font, const TextLayoutParams& params) {
    TextLayout layout;
    if (text.empty())
        return layout;
    const float W = limitSet(params.maxWidth) ? params.maxWidth : 0.0f;
    const float H = limitSet(params.maxHeight) ? params.maxHeight : 0.0f;
    const float L = params.lineHeight > 1.0f ? font.size() * params.lineHeight : font.size();

    // Greedy wrapping at the break opportunities of the text; a word wider than the line on its own is cut
    // where it overflows. Spaces at the end of a wrapped line stay in its text (every code point of the text
    // is in one line, as positions are counted) but hang past the width: they are not measured.
    std::vector<std::string> lines;
    std::string current;
    std::size_t breakAt = std::string::npos;  // byte offset in `current` where the next line may start
    char32_t previous = 0;
    const auto endLineAt = [&lines, &current, &breakAt](std::size_t at) {
        lines.push_back(current.substr(0, at));
        current.erase(0, at);
        breakAt = std::string::npos;
    };
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i;
        const char32_t c = utf8DecodeNext(text, next);
        const std::string_view cp = text.substr(i, next - i);
        i = next;
        if (c == U'\r')
            continue;
        if (c == U'\n') {
            lines.push_back(std::move(current));
            current.clear();
            breakAt = std::string::npos;
            previous = 0;
            continue;
        }
        if (!current.empty() && lineBreakAllowed(previous, c))
            breakAt = current.size();
        previous = c;
        current.append(cp);
        if (W <= 0 || current.size() == cp.size() || c == U' ' || c == U'\t')
            continue;
        while (current.size() > cp.size() && font.measureText(current).width > W) {
            if (breakAt != std::string::npos && breakAt > 0) {
                endLineAt(breakAt);
                continue;  // the rest may still be too wide
            }
            endLineAt(current.size() - cp.size());  // no opportunity: cut before this code point
        }
    }
    if (!current.empty() || lines.empty())
        lines.push_back(std::move(current));

    const bool hasK = params.maxLines >= 1;
    std::size_t limit = lines.size();
    bool limited = hasK;
    if (hasK)
        limit = static_cast<std::size_t>(params.maxLines);
    if (H > 0) {
        // A height of exactly n lines holds n lines however the division rounds.
        const float fitting = std::floor(H / L + 1e-4f);
        if (fitting <= 0) {
            layout.truncated = true;
            layout.lineHeight = L;
            return layout;
        }
        const auto f = static_cast<std::size_t>(std::min<float>(fitting, 1e9f));
        limit = hasK ? std::min(f, limit) : f;
        limited = true;
    }
    if (limited && lines.size() > limit) {
        lines.resize(limit);
        layout.truncated = true;
        if (params.overflow == 1 && W > 0 && !lines.empty())
            lines.back() = fitWithEllipsis(lines.back(), font, W);
    } else if (params.overflow == 1 && W > 0 && !lines.empty() && font.measureText(lines.back()).width > W) {
        lines.back() = fitWithEllipsis(lines.back(), font, W);
        layout.truncated = true;
    }

    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLayoutLine line;
        std::string_view inked = lines[i];
        if (i + 1 < lines.size()) {
            while (!inked.empty() && (inked.back() == ' ' || inked.back() == '\t'))
                inked.remove_suffix(1);
        }
        line.width = font.measureText(inked).width;
        line.y = static_cast<float>(i) * L;
        if (W > 0) {
            if (params.alignment == 1)
                line.x = (W - line.width) * 0.5f;
            else if (params.alignment == 2 || (params.alignment == 0 && params.direction == 1))
                line.x = W - line.width;
        }
        line.text = std::move(lines[i]);
        layout.width = std::max(layout.width, line.width);
        layout.lines.push_back(std::move(line));
    }
    layout.height = static_cast<float>(layout.lines.size()) * L;
    layout.lineHeight = L;
    return layout;
}

}  // namespace lumo
