# Run by ctest (quorv_exe_header): fails when the program's PE header lacks what Windows 10/11 expect of a
# current program: the terminal-server-aware flag (IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE, 0x8000),
# and a subsystem version of at least 6.0.
#   cmake -DEXE=quorv.exe -DOBJDUMP=objdump -P exe_header_check.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
set(problems "")
if(NOT dump MATCHES "DllCharacteristics[ \t]+([0-9a-fA-F]+)")
  message(FATAL_ERROR "${EXE}: no DllCharacteristics in the header dump")
endif()
math(EXPR aware "0x${CMAKE_MATCH_1} & 0x8000")
if(aware EQUAL 0)
  list(APPEND problems "not terminal-server aware (DllCharacteristics 0x${CMAKE_MATCH_1}; link with --tsaware)")
endif()
if(NOT dump MATCHES "MajorSubsystemVersion[ \t]+([0-9]+)")
  message(FATAL_ERROR "${EXE}: no MajorSubsystemVersion in the header dump")
endif()
if(CMAKE_MATCH_1 LESS 6)
  list(APPEND problems "subsystem version ${CMAKE_MATCH_1}.x is below 6.0")
endif()
if(problems)
  message(FATAL_ERROR "${EXE}: ${problems}")
endif()
message(STATUS "${EXE}: terminal-server aware, subsystem version ${CMAKE_MATCH_1}")
