// Lua patterns with counted work: the matcher walks pattern and subject the way the reference
// manual describes (classes, sets, the four repetitions, captures, %b, %f and back references) and
// charges one step per attempt. Errors leave through lua_error, so no frame here owns anything.
#include "actions/runtime/lua_patterns.h"

#include <cctype>
#include <cstddef>
#include <cstring>

#include "lua/lauxlib.h"
#include "lua/lua.h"

namespace quorv {

namespace {

constexpr char kEscape = '%';
constexpr int kMaxCaptures = 32;
constexpr int kMaxMatchDepth = 200;
constexpr std::ptrdiff_t kCaptureUnfinished = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;
constexpr std::uint32_t kChargeEvery = 4096;
constexpr const char* kSpecials = "^$*+?.([%-";

struct MatchState {
    const char* subjectBegin;
    const char* subjectEnd;
    const char* patternEnd;
    lua_State* state;
    PatternWorkCharge charge;
    std::uint32_t steps;
    int depthLeft;
    int level;
    struct {
        const char* init;
        std::ptrdiff_t length;
    } capture[kMaxCaptures];
};

unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

void Step(MatchState& ms, std::uint32_t amount = 1) {
    ms.steps += amount;
    if (ms.steps >= kChargeEvery) {
        const std::uint32_t steps = ms.steps;
        ms.steps = 0;
        ms.charge(ms.state, steps);
    }
}

// What is left uncharged when a call ends.
void ChargeRest(MatchState& ms) {
    if (ms.steps > 0) {
        const std::uint32_t steps = ms.steps;
        ms.steps = 0;
        ms.charge(ms.state, steps);
    }
}

// The pattern byte at p, or 0 at its end (Lua strings end with a zero byte as well).
char At(const MatchState& ms, const char* p) {
    return p < ms.patternEnd ? *p : '\0';
}

const char* ClassEnd(MatchState& ms, const char* p) {
    if (*p++ == kEscape) {
        if (p >= ms.patternEnd) {
            luaL_error(ms.state, "malformed pattern (ends with '%%')");
        }
        return p + 1;
    }
    if (*(p - 1) == '[') {
        if (At(ms, p) == '^') {
            ++p;
        }
        do {
            if (p >= ms.patternEnd) {
                luaL_error(ms.state, "malformed pattern (missing ']')");
            }
            const char c = *p++;
            if (c == kEscape && p < ms.patternEnd) {
                ++p;
            }
        } while (At(ms, p) != ']');
        return p + 1;
    }
    return p;
}

bool MatchClass(int c, int cl) {
    bool result = false;
    switch (std::tolower(cl)) {
        case 'a':
            result = std::isalpha(c) != 0;
            break;
        case 'c':
            result = std::iscntrl(c) != 0;
            break;
        case 'd':
            result = std::isdigit(c) != 0;
            break;
        case 'g':
            result = std::isgraph(c) != 0;
            break;
        case 'l':
            result = std::islower(c) != 0;
            break;
        case 'p':
            result = std::ispunct(c) != 0;
            break;
        case 's':
            result = std::isspace(c) != 0;
            break;
        case 'u':
            result = std::isupper(c) != 0;
            break;
        case 'w':
            result = std::isalnum(c) != 0;
            break;
        case 'x':
            result = std::isxdigit(c) != 0;
            break;
        case 'z':  // the zero byte, still accepted by Lua for old scripts
            result = c == 0;
            break;
        default:
            return cl == c;
    }
    return std::isupper(cl) != 0 ? !result : result;
}

// p is at '[', setEnd at the closing ']'.
bool MatchSet(MatchState& ms, int c, const char* p, const char* setEnd) {
    bool wanted = true;
    if (*(p + 1) == '^') {
        wanted = false;
        ++p;
    }
    while (++p < setEnd) {
        Step(ms);
        if (*p == kEscape) {
            ++p;
            if (MatchClass(c, Byte(*p))) {
                return wanted;
            }
        } else if (*(p + 1) == '-' && p + 2 < setEnd) {
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p)) {
                return wanted;
            }
        } else if (Byte(*p) == c) {
            return wanted;
        }
    }
    return !wanted;
}

bool SingleMatch(MatchState& ms, const char* s, const char* p, const char* classEnd) {
    Step(ms);
    if (s >= ms.subjectEnd) {
        return false;
    }
    const int c = Byte(*s);
    switch (*p) {
        case '.':
            return true;
        case kEscape:
            return MatchClass(c, Byte(*(p + 1)));
        case '[':
            return MatchSet(ms, c, p, classEnd - 1);
        default:
            return Byte(*p) == c;
    }
}

const char* Match(MatchState& ms, const char* s, const char* p);

const char* MatchBalance(MatchState& ms, const char* s, const char* p) {
    if (p + 1 >= ms.patternEnd) {
        luaL_error(ms.state, "malformed pattern (missing arguments to '%%b')");
    }
    if (s >= ms.subjectEnd || *s != *p) {
        return nullptr;
    }
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms.subjectEnd) {
        Step(ms);
        if (*s == close) {
            if (--depth == 0) {
                return s + 1;
            }
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

const char* MaxExpand(MatchState& ms, const char* s, const char* p, const char* classEnd) {
    std::ptrdiff_t count = 0;
    while (SingleMatch(ms, s + count, p, classEnd)) {
        ++count;
    }
    while (count >= 0) {
        if (const char* result = Match(ms, s + count, classEnd + 1)) {
            return result;
        }
        --count;
    }
    return nullptr;
}

const char* MinExpand(MatchState& ms, const char* s, const char* p, const char* classEnd) {
    for (;;) {
        if (const char* result = Match(ms, s, classEnd + 1)) {
            return result;
        }
        if (!SingleMatch(ms, s, p, classEnd)) {
            return nullptr;
        }
        ++s;
    }
}

const char* StartCapture(MatchState& ms, const char* s, const char* p, std::ptrdiff_t what) {
    if (ms.level >= kMaxCaptures) {
        luaL_error(ms.state, "too many captures");
    }
    ms.capture[ms.level].init = s;
    ms.capture[ms.level].length = what;
    ++ms.level;
    const char* result = Match(ms, s, p);
    if (result == nullptr) {
        --ms.level;
    }
    return result;
}

const char* EndCapture(MatchState& ms, const char* s, const char* p) {
    int open = -1;
    for (int level = ms.level - 1; level >= 0; --level) {
        if (ms.capture[level].length == kCaptureUnfinished) {
            open = level;
            break;
        }
    }
    if (open < 0) {
        luaL_error(ms.state, "invalid pattern capture");
    }
    ms.capture[open].length = s - ms.capture[open].init;
    const char* result = Match(ms, s, p);
    if (result == nullptr) {
        ms.capture[open].length = kCaptureUnfinished;
    }
    return result;
}

const char* MatchBackReference(MatchState& ms, const char* s, int digit) {
    const int index = digit - '1';
    if (index < 0 || index >= ms.level || ms.capture[index].length == kCaptureUnfinished) {
        luaL_error(ms.state, "invalid capture index %%%d", index + 1);
    }
    const std::ptrdiff_t length = ms.capture[index].length;
    if (length < 0) {
        return nullptr;  // a position capture holds no text
    }
    Step(ms, 1 + static_cast<std::uint32_t>(length / 64));
    if (ms.subjectEnd - s >= length && std::memcmp(ms.capture[index].init, s, static_cast<std::size_t>(length)) == 0) {
        return s + length;
    }
    return nullptr;
}

const char* Match(MatchState& ms, const char* s, const char* p) {
    if (ms.depthLeft-- == 0) {
        luaL_error(ms.state, "pattern too complex");
    }
    for (;;) {
        Step(ms);
        if (p >= ms.patternEnd) {
            break;
        }
        bool plain = false;
        switch (*p) {
            case '(':
                if (At(ms, p + 1) == ')') {
                    s = StartCapture(ms, s, p + 2, kCapturePosition);
                } else {
                    s = StartCapture(ms, s, p + 1, kCaptureUnfinished);
                }
                break;
            case ')':
                s = EndCapture(ms, s, p + 1);
                break;
            case '$':
                if (p + 1 == ms.patternEnd) {
                    s = s == ms.subjectEnd ? s : nullptr;
                    break;
                }
                plain = true;
                break;
            case kEscape:
                switch (At(ms, p + 1)) {
                    case 'b':
                        s = MatchBalance(ms, s, p + 2);
                        if (s != nullptr) {
                            p += 4;
                            continue;
                        }
                        break;
                    case 'f': {
                        p += 2;
                        if (At(ms, p) != '[') {
                            luaL_error(ms.state, "missing '[' after '%%f' in pattern");
                        }
                        const char* setEnd = ClassEnd(ms, p);
                        const int previous = s == ms.subjectBegin ? 0 : Byte(*(s - 1));
                        const int current = s < ms.subjectEnd ? Byte(*s) : 0;
                        if (!MatchSet(ms, previous, p, setEnd - 1) && MatchSet(ms, current, p, setEnd - 1)) {
                            p = setEnd;
                            continue;
                        }
                        s = nullptr;
                        break;
                    }
                    case '0':
                    case '1':
                    case '2':
                    case '3':
                    case '4':
                    case '5':
                    case '6':
                    case '7':
                    case '8':
                    case '9':
                        s = MatchBackReference(ms, s, Byte(*(p + 1)));
                        if (s != nullptr) {
                            p += 2;
                            continue;
                        }
                        break;
                    default:
                        plain = true;
                        break;
                }
                break;
            default:
                plain = true;
                break;
        }
        if (!plain) {
            break;
        }
        const char* classEnd = ClassEnd(ms, p);
        const char repetition = At(ms, classEnd);
        if (!SingleMatch(ms, s, p, classEnd)) {
            if (repetition == '*' || repetition == '?' || repetition == '-') {
                p = classEnd + 1;  // accepts the empty match
                continue;
            }
            s = nullptr;
            break;
        }
        if (repetition == '?') {
            if (const char* result = Match(ms, s + 1, classEnd + 1)) {
                s = result;
                break;
            }
            p = classEnd + 1;
            continue;
        }
        if (repetition == '+') {
            s = MaxExpand(ms, s + 1, p, classEnd);
            break;
        }
        if (repetition == '*') {
            s = MaxExpand(ms, s, p, classEnd);
            break;
        }
        if (repetition == '-') {
            s = MinExpand(ms, s, p, classEnd);
            break;
        }
        ++s;
        p = classEnd;
    }
    ++ms.depthLeft;
    return s;
}

// Pushes capture i (the whole match when there are none and i is 0). For gsub's replacement
// text it can instead hand back the text of a string capture without pushing.
std::ptrdiff_t GetCapture(MatchState& ms, int i, const char* s, const char* e, const char** text) {
    if (i >= ms.level) {
        if (i != 0) {
            luaL_error(ms.state, "invalid capture index %%%d", i + 1);
        }
        *text = s;
        return e - s;
    }
    const std::ptrdiff_t length = ms.capture[i].length;
    *text = ms.capture[i].init;
    if (length == kCaptureUnfinished) {
        luaL_error(ms.state, "unfinished capture");
    } else if (length == kCapturePosition) {
        lua_pushinteger(ms.state, (ms.capture[i].init - ms.subjectBegin) + 1);
    }
    return length;
}

void PushCapture(MatchState& ms, int i, const char* s, const char* e) {
    const char* text = nullptr;
    const std::ptrdiff_t length = GetCapture(ms, i, s, e, &text);
    if (length != kCapturePosition) {
        lua_pushlstring(ms.state, text, static_cast<std::size_t>(length));
    }
}

int PushCaptures(MatchState& ms, const char* s, const char* e) {
    const int count = (ms.level == 0 && s != nullptr) ? 1 : ms.level;
    luaL_checkstack(ms.state, count, "too many captures");
    for (int i = 0; i < count; ++i) {
        PushCapture(ms, i, s, e);
    }
    return count;
}

PatternWorkCharge ChargeOf(lua_State* state) {
    return reinterpret_cast<PatternWorkCharge>(lua_touserdata(state, lua_upvalueindex(1)));
}

void Prepare(MatchState& ms, lua_State* state, PatternWorkCharge charge, const char* s, std::size_t ls, const char* p,
             std::size_t lp) {
    ms.state = state;
    ms.charge = charge;
    ms.steps = 0;
    ms.depthLeft = kMaxMatchDepth;
    ms.subjectBegin = s;
    ms.subjectEnd = s + ls;
    ms.patternEnd = p + lp;
    ms.level = 0;
}

void Restart(MatchState& ms) {
    ms.level = 0;
    ms.depthLeft = kMaxMatchDepth;
}

// A 1-based start position (negative counts from the end) as an offset in [0, length + 1].
std::size_t StartOffset(lua_Integer position, std::size_t length) {
    if (position > 0) {
        return static_cast<std::size_t>(position) - 1;
    }
    if (position == 0 || position < -static_cast<lua_Integer>(length)) {
        return 0;
    }
    return static_cast<std::size_t>(static_cast<lua_Integer>(length) + position);
}

bool HasSpecials(const char* p, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (p[i] != '\0' && std::strchr(kSpecials, p[i]) != nullptr) {
            return true;
        }
    }
    return false;
}

// Plain search, charged by the bytes it compares.
const char* FindPlain(MatchState& ms, const char* s, std::size_t ls, const char* p, std::size_t lp) {
    if (lp == 0) {
        return s;
    }
    if (lp > ls) {
        return nullptr;
    }
    const std::uint32_t compareCost = 1 + static_cast<std::uint32_t>(lp / 64);
    const char* last = s + (ls - lp);
    while (s <= last) {
        const void* found = std::memchr(s, Byte(*p), static_cast<std::size_t>(last - s) + 1);
        if (found == nullptr) {
            return nullptr;
        }
        const char* candidate = static_cast<const char*>(found);
        Step(ms, compareCost + static_cast<std::uint32_t>((candidate - s) / 64));
        if (std::memcmp(candidate + 1, p + 1, lp - 1) == 0) {
            return candidate;
        }
        s = candidate + 1;
    }
    return nullptr;
}

int FindOrMatch(lua_State* state, bool find) {
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = luaL_checklstring(state, 1, &ls);
    const char* p = luaL_checklstring(state, 2, &lp);
    const std::size_t init = StartOffset(luaL_optinteger(state, 3, 1), ls);
    if (init > ls) {
        lua_pushnil(state);
        return 1;
    }
    MatchState ms;
    Prepare(ms, state, ChargeOf(state), s, ls, p, lp);
    if (find && (lua_toboolean(state, 4) != 0 || !HasSpecials(p, lp))) {
        const char* found = FindPlain(ms, s + init, ls - init, p, lp);
        ChargeRest(ms);
        if (found != nullptr) {
            lua_pushinteger(state, static_cast<lua_Integer>(found - s) + 1);
            lua_pushinteger(state, static_cast<lua_Integer>(found - s + lp));
            return 2;
        }
        lua_pushnil(state);
        return 1;
    }
    const char* start = s + init;
    const bool anchored = lp > 0 && *p == '^';
    if (anchored) {
        ++p;
        --lp;
        ms.patternEnd = p + lp;
    }
    do {
        Restart(ms);
        if (const char* end = Match(ms, start, p)) {
            ChargeRest(ms);
            if (find) {
                lua_pushinteger(state, static_cast<lua_Integer>(start - s) + 1);
                lua_pushinteger(state, static_cast<lua_Integer>(end - s));
                return PushCaptures(ms, nullptr, nullptr) + 2;
            }
            return PushCaptures(ms, start, end);
        }
    } while (start++ < ms.subjectEnd && !anchored);
    ChargeRest(ms);
    lua_pushnil(state);
    return 1;
}

int Find(lua_State* state) {
    return FindOrMatch(state, true);
}

int MatchFunction(lua_State* state) {
    return FindOrMatch(state, false);
}

struct GmatchState {
    const char* next;
    const char* pattern;
    const char* lastMatch;
    MatchState ms;
};

int GmatchStep(lua_State* state) {
    auto* gm = static_cast<GmatchState*>(lua_touserdata(state, lua_upvalueindex(3)));
    gm->ms.state = state;
    for (const char* start = gm->next; start <= gm->ms.subjectEnd; ++start) {
        Restart(gm->ms);
        const char* end = Match(gm->ms, start, gm->pattern);
        if (end != nullptr && end != gm->lastMatch) {
            gm->next = gm->lastMatch = end;
            ChargeRest(gm->ms);
            return PushCaptures(gm->ms, start, end);
        }
    }
    gm->next = gm->ms.subjectEnd + 1;
    ChargeRest(gm->ms);
    return 0;
}

int Gmatch(lua_State* state) {
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = luaL_checklstring(state, 1, &ls);
    const char* p = luaL_checklstring(state, 2, &lp);
    std::size_t init = StartOffset(luaL_optinteger(state, 3, 1), ls);
    if (init > ls) {
        init = ls + 1;  // no matches
    }
    const PatternWorkCharge charge = ChargeOf(state);
    lua_settop(state, 2);
    auto* gm = static_cast<GmatchState*>(lua_newuserdatauv(state, sizeof(GmatchState), 0));
    Prepare(gm->ms, state, charge, s, ls, p, lp);
    gm->next = s + init;
    gm->pattern = p;
    gm->lastMatch = nullptr;
    // The subject and pattern stay alive as upvalues while the iterator points into them.
    lua_pushcclosure(state, &GmatchStep, 3);
    return 1;
}

void AppendReplacementText(MatchState& ms, luaL_Buffer& buffer, const char* s, const char* e) {
    lua_State* state = ms.state;
    std::size_t length = 0;
    const char* text = lua_tolstring(state, 3, &length);
    const char* end = text + length;
    for (;;) {
        const char* escape = static_cast<const char*>(std::memchr(text, kEscape, static_cast<std::size_t>(end - text)));
        if (escape == nullptr) {
            break;
        }
        luaL_addlstring(&buffer, text, static_cast<std::size_t>(escape - text));
        const char next = escape + 1 < end ? escape[1] : '\0';
        if (next == kEscape) {
            luaL_addchar(&buffer, kEscape);
        } else if (next == '0') {
            luaL_addlstring(&buffer, s, static_cast<std::size_t>(e - s));
        } else if (std::isdigit(Byte(next)) != 0) {
            const char* capture = nullptr;
            const std::ptrdiff_t captureLength = GetCapture(ms, next - '1', s, e, &capture);
            if (captureLength == kCapturePosition) {
                luaL_addvalue(&buffer);
            } else {
                luaL_addlstring(&buffer, capture, static_cast<std::size_t>(captureLength));
            }
        } else {
            luaL_error(state, "invalid use of '%c' in replacement string", kEscape);
        }
        text = escape + 2;
    }
    luaL_addlstring(&buffer, text, static_cast<std::size_t>(end - text));
}

// Adds the replacement of one match; false when the match itself was kept.
bool AppendReplacement(MatchState& ms, luaL_Buffer& buffer, const char* s, const char* e, int kind) {
    lua_State* state = ms.state;
    switch (kind) {
        case LUA_TFUNCTION: {
            lua_pushvalue(state, 3);
            const int count = PushCaptures(ms, s, e);
            lua_call(state, count, 1);
            break;
        }
        case LUA_TTABLE:
            PushCapture(ms, 0, s, e);
            lua_gettable(state, 3);
            break;
        default:
            AppendReplacementText(ms, buffer, s, e);
            return true;
    }
    if (lua_toboolean(state, -1) == 0) {
        lua_pop(state, 1);
        luaL_addlstring(&buffer, s, static_cast<std::size_t>(e - s));
        return false;
    }
    if (lua_isstring(state, -1) == 0) {
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    }
    luaL_addvalue(&buffer);
    return true;
}

int Gsub(lua_State* state) {
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* source = luaL_checklstring(state, 1, &ls);
    const char* p = luaL_checklstring(state, 2, &lp);
    const int kind = lua_type(state, 3);
    const lua_Integer maxReplacements = luaL_optinteger(state, 4, static_cast<lua_Integer>(ls) + 1);
    luaL_argexpected(state, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE,
                     3, "string/function/table");
    const PatternWorkCharge charge = ChargeOf(state);
    const char* lastMatch = nullptr;
    const bool anchored = lp > 0 && *p == '^';
    if (anchored) {
        ++p;
        --lp;
    }
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    MatchState ms;
    Prepare(ms, state, charge, source, ls, p, lp);
    const char* s = source;
    lua_Integer count = 0;
    bool changed = false;
    while (count < maxReplacements) {
        Restart(ms);
        const char* end = Match(ms, s, p);
        if (end != nullptr && end != lastMatch) {
            ++count;
            changed = AppendReplacement(ms, buffer, s, end, kind) || changed;
            s = lastMatch = end;
        } else if (s < ms.subjectEnd) {
            luaL_addchar(&buffer, *s++);
        } else {
            break;
        }
        if (anchored) {
            break;
        }
    }
    ChargeRest(ms);
    if (!changed) {
        lua_pushvalue(state, 1);
    } else {
        luaL_addlstring(&buffer, s, static_cast<std::size_t>(ms.subjectEnd - s));
        luaL_pushresult(&buffer);
    }
    lua_pushinteger(state, count);
    return 2;
}

}  // namespace

void InstallCountedPatternFunctions(lua_State* state, PatternWorkCharge charge) {
    const luaL_Reg functions[] = {
        {"find", &Find}, {"match", &MatchFunction}, {"gmatch", &Gmatch}, {"gsub", &Gsub}, {nullptr, nullptr}};
    lua_pushlightuserdata(state, reinterpret_cast<void*>(charge));
    luaL_setfuncs(state, functions, 1);
}

}  // namespace quorv
