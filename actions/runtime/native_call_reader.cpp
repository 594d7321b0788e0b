// The built-in calls' argument structs, read from a script's Lua values.
#include "actions/runtime/native_call_reader.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "actions/runtime/lua_runtime.h"
#include "lua/lua.h"

namespace quorv {

namespace {

// The nesting level of an argument of a request.
constexpr int kArgumentLevel = 2;

// The arguments of one call, read in order.
class Arguments {
public:
    Arguments(lua_State* state, std::string_view method, int first)
        : state_(state), method_(method), next_(first), top_(lua_gettop(state)) {}

    std::string Text() {
        const int index = Take();
        if (lua_type(state_, index) != LUA_TSTRING) {
            Fail(index, "must be a string");
        }
        std::size_t length = 0;
        const char* text = lua_tolstring(state_, index, &length);
        return std::string(text, length);
    }

    std::optional<std::string> OptionalText() {
        if (AtNil()) {
            ++next_;
            return std::nullopt;
        }
        return Text();
    }

    std::int64_t Integer(std::int64_t min, std::int64_t max) {
        const int index = Take();
        if (!lua_isinteger(state_, index)) {
            Fail(index, "must be an integer");
        }
        const lua_Integer value = lua_tointeger(state_, index);
        if (value < min || value > max) {
            Fail(index, "is out of range");
        }
        return static_cast<std::int64_t>(value);
    }

    template <typename Field>
    Field IntegerOf() {
        return static_cast<Field>(Integer(static_cast<std::int64_t>(std::numeric_limits<Field>::min()),
                                          static_cast<std::int64_t>(std::numeric_limits<Field>::max())));
    }

    // A window handle or another value that is never negative.
    std::uint64_t Unsigned() {
        return static_cast<std::uint64_t>(Integer(0, std::numeric_limits<std::int64_t>::max()));
    }

    bool Boolean() {
        const int index = Take();
        if (lua_type(state_, index) != LUA_TBOOLEAN) {
            Fail(index, "must be a boolean");
        }
        return lua_toboolean(state_, index) != 0;
    }

    std::optional<bool> OptionalBoolean() {
        if (AtNil()) {
            ++next_;
            return std::nullopt;
        }
        return Boolean();
    }

    // Any value with a JSON form, converted with the runner's limits (whose texts it raises). Its nesting
    // counts from the request: the request is level 0, its argument list level 1, an argument level 2.
    nlohmann::json Value() {
        const int index = Take();
        lua_pushvalue(state_, index);
        try {
            nlohmann::json value = LuaRuntime::LuaToJson(state_, kArgumentLevel);
            lua_pop(state_, 1);
            return value;
        } catch (...) {
            lua_pop(state_, 1);
            throw;
        }
    }

    // Whether a further (non-nil) argument follows.
    bool More() const { return next_ <= top_ && !AtNil(); }

    // Ends the reading: trailing nils are absent arguments, any other value is one too many.
    void End() const {
        for (int index = next_; index <= top_; ++index) {
            if (lua_type(state_, index) != LUA_TNIL) {
                Fail(index, "is one too many");
            }
        }
    }

private:
    bool AtNil() const { return next_ > top_ || lua_type(state_, next_) == LUA_TNIL; }

    int Take() { return next_++; }

    [[noreturn]] void Fail(int index, const char* problem) const {
        throw std::runtime_error("Invalid native call " + std::string(method_) + ": argument " +
                                 std::to_string(index - first_ + 1) + " " + problem);
    }

    lua_State* state_;
    std::string_view method_;
    int next_;
    int first_ = next_;
    int top_;
};

template <typename Call>
NativeCall NoArguments(Arguments& args) {
    args.End();
    return Call{};
}

template <typename Call>
NativeCall OneText(Arguments& args) {
    Call call{args.Text()};
    args.End();
    return call;
}

NativeCall ReadOpen(Arguments& args) {
    OpenCall call;
    call.target = args.Text();
    call.arguments = args.Text();
    call.runAsAdmin = args.Boolean();
    call.hidden = args.Boolean();
    args.End();
    return call;
}

NativeCall ReadScreenshot(Arguments& args) {
    ScreenshotCall call;
    call.mode = args.Text();
    if (args.More()) {
        RegionArgument region;
        region.x = args.IntegerOf<std::int32_t>();
        region.y = args.IntegerOf<std::int32_t>();
        region.width = args.IntegerOf<std::int32_t>();
        region.height = args.IntegerOf<std::int32_t>();
        call.region = region;
    }
    args.End();
    return call;
}

NativeCall ReadWindowCommand(Arguments& args) {
    WindowCommandCall call;
    call.command = args.Text();
    call.window = args.Unsigned();
    call.value = args.OptionalBoolean();
    args.End();
    return call;
}

NativeCall ReadPostMessage(Arguments& args) {
    PostMessageCall call;
    call.window = args.Unsigned();
    call.message = args.IntegerOf<std::uint32_t>();
    call.wParam = args.Unsigned();
    call.lParam = args.IntegerOf<std::int64_t>();
    args.End();
    return call;
}

NativeCall ReadInternal(Arguments& args) {
    InternalCall call;
    call.command = args.Text();
    call.argument = args.OptionalText();
    args.End();
    return call;
}

NativeCall ReadMouseMove(Arguments& args) {
    MouseMoveCall call;
    call.x = args.IntegerOf<std::int32_t>();
    call.y = args.IntegerOf<std::int32_t>();
    args.End();
    return call;
}

NativeCall ReadSetConfig(Arguments& args) {
    SetConfigCall call;
    call.path = args.Text();
    call.value = args.Value();
    args.End();
    return call;
}

NativeCall ReadAdjustBrightness(Arguments& args) {
    AdjustBrightnessCall call;
    call.deltaPercent = args.IntegerOf<std::int32_t>();
    args.End();
    return call;
}

NativeCall ReadTips(Arguments& args) {
    TipsCall call;
    call.text = args.Text();
    call.durationMs = args.IntegerOf<std::int32_t>();
    call.placement = args.Text();
    args.End();
    return call;
}

struct CallReader {
    const char* method;
    NativeCall (*read)(Arguments& args);
};

constexpr std::array<CallReader, 20> kReaders = {{
    {OpenCall::kMethod, &ReadOpen},
    {ScreenshotCall::kMethod, &ReadScreenshot},
    {WindowCommandCall::kMethod, &ReadWindowCommand},
    {PostMessageCall::kMethod, &ReadPostMessage},
    {TrayCommandCall::kMethod, &OneText<TrayCommandCall>},
    {InternalCall::kMethod, &ReadInternal},
    {SelectionTextCall::kMethod, &NoArguments<SelectionTextCall>},
    {MouseMoveCall::kMethod, &ReadMouseMove},
    {SendKeysCall::kMethod, &OneText<SendKeysCall>},
    {ClickCall::kMethod, &OneText<ClickCall>},
    {GetConfigCall::kMethod, &OneText<GetConfigCall>},
    {ToggleConfigCall::kMethod, &OneText<ToggleConfigCall>},
    {SetConfigCall::kMethod, &ReadSetConfig},
    {AdjustBrightnessCall::kMethod, &ReadAdjustBrightness},
    {GetClipboardCall::kMethod, &NoArguments<GetClipboardCall>},
    {SetClipboardCall::kMethod, &OneText<SetClipboardCall>},
    {QrCodeCall::kMethod, &OneText<QrCodeCall>},
    {TipsCall::kMethod, &ReadTips},
    {TranslateCall::kMethod, &OneText<TranslateCall>},
    {Base64Call::kMethod, &OneText<Base64Call>},
}};

static_assert(kReaders.size() == std::variant_size_v<NativeCall>, "every call has its reader");

}  // namespace

NativeCall ReadNativeCall(lua_State* state, std::string_view method, int first) {
    for (const CallReader& reader : kReaders) {
        if (method == reader.method) {
            Arguments args(state, method, first);
            return reader.read(args);
        }
    }
    throw std::runtime_error("Unknown native method: " + std::string(method));
}

}  // namespace quorv
