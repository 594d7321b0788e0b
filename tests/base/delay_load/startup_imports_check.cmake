# Run by ctest (quorv_startup_imports): fails when EXE imports a library outside KEPT at process start, i.e.
# a system library that is meant to be delay-loaded came in through an ordinary import library (a library
# target that uses it without linking delayed::NAME, so the toolchain's default libraries served it).
#   cmake -DEXE=quorv.exe -DOBJDUMP=objdump "-DKEPT=kernel32;user32;..." -P startup_imports_check.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
string(TOLOWER "${KEPT}" kept)
set(unexpected "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
  string(TOLOWER "${dll}" dll)
  string(REGEX REPLACE "\\.(dll|drv)$" "" name "${dll}")
  if(NOT name IN_LIST kept)
    list(APPEND unexpected "${dll}")
  endif()
endforeach()
if(unexpected)
  message(FATAL_ERROR "${EXE} loads at start: ${unexpected} (expected only: ${KEPT}); link these through "
                      "delayed::NAME where they are used (base/delay_load/delay_load.cmake)")
endif()
list(LENGTH lines count)
message(STATUS "${count} libraries imported at start, all expected")
