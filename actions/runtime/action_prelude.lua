
-- Runs in every action's Lua state before the script. Defines the `quorv` table on top of two
-- request functions: `native` hands a built-in command's arguments to the runner, which reads them
-- into the command's typed call; `call` yields {method, args} to the runner for the requests it
-- serves as JSON values. Both turn the reply into a result or an error.

-- The runner's request converter (checks and converts a request in the script's own call, so a
-- value with no JSON form is an error the script can catch; the coroutine then yields it), its
-- reader of a built-in call (the same, for typed calls) and the question whether the job's
-- instruction budget is used up.
local encode, read_call, budget_spent = ...
local yield = coroutine.yield
local type, tostring, pairs, error = type, tostring, pairs, error
local math_type, maxinteger, mininteger = math.type, math.maxinteger, math.mininteger
local gsub, format, byte = string.gsub, string.format, string.byte

-- Lua calls a message handler where the error was raised. The budget error is raised from the
-- count hook, where no instruction of the handler would be counted, so once the budget is used up
-- the handler is passed over and the message goes on unchanged.
do
    local raw_xpcall = xpcall
    function xpcall(body, handler, ...)
        if type(handler) ~= "function" then
            return raw_xpcall(body, handler, ...)
        end
        return raw_xpcall(body, function(message)
            if budget_spent() then
                return message
            end
            return handler(message)
        end, ...)
    end
end

-- The window the action was started for; set with the context before the script runs.
local action_window

-- Returned to the runner, which calls it once with the action's context before the script runs
-- (the state is prepared before its action is known).
local function begin(action_context)
    if action_context == nil then
        action_context = {}
    end
    context = action_context
    action_window = action_context.window_handle
end

local function call(method, ...)
    encode({method = method, args = {...}})
    local reply = yield(encode)
    if type(reply) ~= "table" or not reply.ok then
        error(type(reply) == "table" and reply.error or nil, 3)
    end
    return reply.value
end

local function native(method, ...)
    read_call(method, ...)
    local reply = yield(read_call)
    if type(reply) ~= "table" or not reply.ok then
        error(type(reply) == "table" and reply.error or nil, 3)
    end
    return reply.value
end

-- Argument checks. Each raises its bare message, without a position.

local function assert(condition, message)
    if not condition then
        error(message, 0)
    end
    return condition
end

local function check_string(value, name)
    assert(type(value) == "string", name .. " must be a string")
    return value
end

local function check_integer(value, name, min, max)
    assert(math_type(value) == "integer" and value >= min and value <= max,
        name .. " must be an integer in [" .. min .. ", " .. max .. "]")
    return value
end

local function check_boolean(value, name)
    assert(type(value) == "boolean", name .. " must be a boolean")
    return value
end

local function check_enum(value, name, choices)
    assert(type(value) == "string" and choices[value] == true, name .. " has an unsupported value")
    return value
end

local function check_options(value, allowed)
    if value == nil then
        return {}
    end
    assert(type(value) == "table", "options must be a table")
    for key in pairs(value) do
        assert(allowed[key] == true, "unknown option: " .. tostring(key))
    end
    return value
end

local kCoordinateLimit = 1000000
local kRegionSideLimit = 32768
local kRegionPixelLimit = 32 * 1024 * 1024
local region_keys = {x = true, y = true, width = true, height = true}

local function check_region(value)
    assert(type(value) == "table", "region must be a table")
    for key in pairs(value) do
        assert(region_keys[key] == true, "unknown option: " .. tostring(key))
    end
    check_integer(value.x, "x", -kCoordinateLimit, kCoordinateLimit)
    check_integer(value.y, "y", -kCoordinateLimit, kCoordinateLimit)
    check_integer(value.width, "width", 1, kRegionSideLimit)
    check_integer(value.height, "height", 1, kRegionSideLimit)
    assert(value.width * value.height <= kRegionPixelLimit, "region exceeds pixel limit")
    return {x = value.x, y = value.y, w = value.width, h = value.height}
end

local function check_image(value)
    if type(value) == "table" then
        value = value.data_url
    end
    return check_string(value, "image.data_url")
end

local function check_window(value)
    if value == nil then
        value = action_window
    end
    return check_integer(value, "window_handle", 1, maxinteger)
end

local function set_of(...)
    local set = {}
    for _, name in pairs({...}) do
        set[name] = true
    end
    return set
end

local function window_command(command, window_handle, value)
    local handle = check_window(window_handle)
    return (native("window_command", command, handle, value))
end

local function text_or_empty(value)
    if value == nil then
        return ""
    end
    return value
end

quorv = {
    shell = {}, keyboard = {}, mouse = {}, clipboard = {}, selection = {}, window = {}, screen = {},
    image = {}, system = {}, app = {}, config = {}, state = {}, text = {}, i18n = {}, ui = {},
}

-- shell

local open_options = set_of("arguments", "run_as_admin", "hidden")

function quorv.shell.open(target, options)
    check_string(target, "target")
    assert(target ~= "", "target must not be empty")
    options = check_options(options, open_options)
    local arguments = options.arguments
    if arguments == nil then arguments = "" end
    local run_as_admin = options.run_as_admin
    if run_as_admin == nil then run_as_admin = false end
    local hidden = options.hidden
    if hidden == nil then hidden = false end
    check_string(arguments, "arguments")
    check_boolean(run_as_admin, "run_as_admin")
    check_boolean(hidden, "hidden")
    return (native("open", target, arguments, run_as_admin, hidden))
end

-- keyboard and mouse

function quorv.keyboard.send(keys)
    check_string(keys, "keys")
    return (native("send_keys", keys))
end

function quorv.keyboard.is_down(key_code)
    check_integer(key_code, "key_code", 1, 254)
    return (call("keyboard.isDown", {key = key_code}))
end

local mouse_buttons = set_of("left", "right", "middle")

function quorv.mouse.click(button)
    if button == nil then button = "left" end
    check_enum(button, "button", mouse_buttons)
    return (native("click", button))
end

function quorv.mouse.move_to(x, y)
    check_integer(x, "x", -kCoordinateLimit, kCoordinateLimit)
    check_integer(y, "y", -kCoordinateLimit, kCoordinateLimit)
    return (native("mouse_move", x, y))
end

function quorv.mouse.highlight()
    return (call("mouse.highlight", {}))
end

-- clipboard and selection

function quorv.clipboard.get_text()
    return text_or_empty(native("get_clipboard"))
end

function quorv.clipboard.set_text(text)
    check_string(text, "text")
    return (native("set_clipboard", text))
end

function quorv.selection.get_text()
    return text_or_empty(native("get_selection"))
end

-- windows

function quorv.window.close(window_handle)
    return (window_command("close", window_handle))
end

function quorv.window.close_similar(window_handle)
    return (window_command("closeSimilar", window_handle))
end

function quorv.window.minimize(window_handle)
    return (window_command("minimize", window_handle))
end

function quorv.window.toggle_maximized(window_handle)
    return (window_command("maximize", window_handle))
end

function quorv.window.set_topmost(enabled, window_handle)
    check_boolean(enabled, "enabled")
    return (window_command("setTopmost", window_handle, enabled))
end

function quorv.window.toggle_topmost(window_handle)
    return (window_command("toggleTopmost", window_handle))
end

function quorv.window.hide_to_tray(window_handle)
    return (window_command("hideToTray", window_handle))
end

function quorv.window.crop_lock()
    return (window_command("crop_lock", nil))
end

function quorv.window.restore_from_tray()
    return (native("window", "restoreFromTray"))
end

function quorv.window.toggle_tray_windows()
    return (native("window", "toggleTray"))
end

function quorv.window.is_fullscreen(window_handle)
    local handle = check_window(window_handle)
    return (call("window.isFullscreen", {hwnd = handle}))
end

function quorv.window.clear_crop_locks()
    return (call("window.clearCropLocks", {}))
end

local post_message_options = set_of("window_handle", "wparam", "lparam")

function quorv.window.post_message(message_id, options)
    options = check_options(options, post_message_options)
    local handle = check_window(options.window_handle)
    check_integer(message_id, "message_id", 0, 0xFFFFFFFF)
    local wparam = options.wparam
    if wparam == nil then wparam = 0 end
    check_integer(wparam, "wparam", 0, maxinteger)
    local lparam = options.lparam
    if lparam == nil then lparam = 0 end
    check_integer(lparam, "lparam", mininteger, maxinteger)
    return (native("post_window_message", handle, message_id, wparam, lparam))
end

local scroll_edges = set_of("top", "bottom")

function quorv.window.scroll_to(edge)
    check_enum(edge, "edge", scroll_edges)
    return native("internal", "pageScroll", edge) == "true"
end

-- screen and images

local select_options = set_of("mode", "region")
local select_modes = set_of("capture", "pin", "ocr")

function quorv.screen.select(options)
    options = check_options(options, select_options)
    local mode = options.mode
    if mode == nil then mode = "capture" end
    check_enum(mode, "mode", select_modes)
    local region = nil
    if options.region ~= nil then
        region = check_region(options.region)
    end
    local mode_word = mode
    if mode == "capture" then mode_word = "" end
    if region == nil then
        return (native("screenshot", mode_word))
    end
    return (native("screenshot", mode_word, region.x, region.y, region.w, region.h))
end

function quorv.screen.capture(region)
    local rect = check_region(region)
    local value = call("screen.capture", {rect = rect})
    return {data_url = value.dataUrl, width = value.width, height = value.height}
end

function quorv.screen.recognize_text(region)
    local rect = check_region(region)
    return (call("ocr.recognizeRegion", {rect = rect}))
end

function quorv.screen.get_work_area()
    local value = call("screen.getWorkArea", {})
    return {x = value.x, y = value.y, width = value.w, height = value.h}
end

local pin_options = set_of("x", "y")

function quorv.image.pin(image, options)
    options = check_options(options, pin_options)
    local placement = {}
    if options.x ~= nil then
        placement.x = check_integer(options.x, "x", -kCoordinateLimit, kCoordinateLimit)
    end
    if options.y ~= nil then
        placement.y = check_integer(options.y, "y", -kCoordinateLimit, kCoordinateLimit)
    end
    local data_url = check_image(image)
    return (call("pin.create", {image = data_url, options = placement}))
end

function quorv.image.edit(image)
    local data_url = check_image(image)
    return (call("editor.open", {image = data_url}))
end

-- system

function quorv.system.get_brightness()
    return (call("system.getBrightness", {}))
end

function quorv.system.set_brightness(percent)
    check_integer(percent, "percent", 0, 100)
    return (call("system.setBrightness", {value = percent}))
end

function quorv.system.adjust_brightness(delta_percent)
    check_integer(delta_percent, "delta_percent", -100, 100)
    return (native("adjust_brightness", delta_percent))
end

function quorv.system.is_dark_mode()
    return (call("system.isDarkMode", {}))
end

local themes = set_of("dark", "light")

function quorv.system.set_theme(theme)
    check_enum(theme, "theme", themes)
    return (native("internal", "setTheme", theme))
end

function quorv.system.toggle_theme()
    return (native("internal", "toggleTheme"))
end

function quorv.system.toggle_desktop_icons()
    return (native("internal", "toggleDesktopIcons"))
end

-- the program itself

function quorv.app.open_settings()
    return (native("internal", "showSettings"))
end

function quorv.app.open_data_folder()
    return (native("internal", "openUserDataFolder"))
end

function quorv.app.toggle_paused()
    return (native("internal", "togglePause"))
end

function quorv.app.toggle_tray_icon()
    return (native("internal", "switchIcon"))
end

local rule_types = set_of("process", "window", "class")

function quorv.app.exclude_target(rule_type)
    if rule_type ~= nil then
        check_enum(rule_type, "rule_type", rule_types)
    end
    return (native("internal", "excludeApp", rule_type))
end

function quorv.app.exit()
    return (native("internal", "exitApp"))
end

-- configuration and shared state

function quorv.config.get(path)
    check_string(path, "path")
    return (native("get_config", path))
end

function quorv.config.set(path, value)
    assert(value ~= nil, "value must not be nil")
    check_string(path, "path")
    return (native("set_config", path, value))
end

function quorv.config.toggle(path)
    check_string(path, "path")
    return (native("toggle_config", path))
end

function quorv.state.get(key, default_value)
    check_string(key, "key")
    return (call("state_get", key, default_value))
end

function quorv.state.set(key, value)
    check_string(key, "key")
    return (call("state_set", key, value))
end

-- text

function quorv.text.encode_base64(text)
    check_string(text, "text")
    return (native("base64", text))
end

local function percent_byte(character)
    return format("%%%02X", byte(character))
end

function quorv.text.encode_url(text)
    check_string(text, "text")
    local encoded = gsub(text, "[^A-Za-z0-9%-_%.~]", percent_byte)
    return encoded
end

function quorv.i18n.get(key)
    check_string(key, "key")
    return (native("translate", key))
end

-- user interface

local notify_options = set_of("duration_ms", "placement")
local placements = set_of("bottom_right", "center", "fullscreen")

function quorv.ui.notify(text, options)
    options = check_options(options, notify_options)
    check_string(text, "text")
    local duration_ms = options.duration_ms
    if duration_ms == nil then duration_ms = 3000 end
    check_integer(duration_ms, "duration_ms", 1, 120000)
    local placement = options.placement
    if placement == nil then placement = "bottom_right" end
    check_enum(placement, "placement", placements)
    return (native("show_tips", text, duration_ms, placement))
end

function quorv.ui.show_qrcode(text)
    check_string(text, "text")
    return (native("qrcode", text))
end

function quorv.sleep(duration_ms)
    check_integer(duration_ms, "duration_ms", 0, 120000)
    call("sleep", duration_ms)
    return nil
end

coroutine, dofile, loadfile, load, collectgarbage, print = nil, nil, nil, nil, nil, nil

return begin
