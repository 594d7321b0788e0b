#pragma once
// Reads a built-in call from the Lua values a script's prelude function passes: the method name
// picks the call's argument struct, whose fields are read in order with their types checked.

#include <string_view>

#include "actions/native/native_calls.h"

struct lua_State;

namespace quorv {

// Reads the call named `method` from the values at stack positions `first` to the top: a text
// must be a Lua string, an integer a Lua integer (never a float) within its field's range, a
// boolean a Lua boolean; a trailing optional argument may be nil or absent; no value may follow
// the last argument. A configuration value is converted with the runner's JSON limits. Throws
// std::runtime_error naming the method and the argument ("Unknown native method: <method>" for a
// name no call has).
NativeCall ReadNativeCall(lua_State* state, std::string_view method, int first);

}  // namespace quorv
