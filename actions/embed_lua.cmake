# Compiles the Lua scripts under actions/ into quorv_actions: each <name>.lua becomes the
# NUL-terminated array k<Name>Text and its length k<Name>Size (without the terminator) in
# namespace quorv. Included by the root CMakeLists.txt; also run as a script to write one file.

if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DINPUT=<file.lua> -DOUTPUT=<file.cpp> -DSYMBOL=<Name> -P embed_lua.cmake
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT}; do not edit.\n"
    "#include <cstddef>\n\n"
    "namespace quorv {\n\n"
    "extern const char k${SYMBOL}Text[];\n"
    "extern const std::size_t k${SYMBOL}Size;\n"
    "const char k${SYMBOL}Text[] = {\n${bytes}0x00};\n"
    "const std::size_t k${SYMBOL}Size = ${size};\n\n"
    "}  // namespace quorv\n")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

if(TARGET quorv_actions)
  file(GLOB_RECURSE quorv_actions_lua CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/actions/*.lua")
  foreach(lua IN LISTS quorv_actions_lua)
    get_filename_component(stem "${lua}" NAME_WE)
    string(REPLACE "_" ";" words "${stem}")
    set(symbol "")
    foreach(word IN LISTS words)
      string(SUBSTRING "${word}" 0 1 first)
      string(SUBSTRING "${word}" 1 -1 rest)
      string(TOUPPER "${first}" first)
      string(APPEND symbol "${first}${rest}")
    endforeach()
    set(generated "${CMAKE_BINARY_DIR}/generated/actions/${stem}_lua.cpp")
    add_custom_command(
      OUTPUT "${generated}"
      COMMAND "${CMAKE_COMMAND}" -DINPUT=${lua} -DOUTPUT=${generated} -DSYMBOL=${symbol}
              -P "${CMAKE_CURRENT_LIST_FILE}"
      DEPENDS "${lua}" "${CMAKE_CURRENT_LIST_FILE}"
      COMMENT "Embedding ${stem}.lua"
      VERBATIM)
    target_sources(quorv_actions PRIVATE "${generated}")
  endforeach()
endif()
