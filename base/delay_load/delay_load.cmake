# Delay-loaded system libraries: a library linked through delayed::NAME is loaded on the first call of one
# of its functions instead of at process start (Wine loads every imported library, and the libraries
# those import, before wWinMain: Direct2D alone pulls in wined3d, DXGI and Direct3D 10).
#
#   quorv_delay_loaded_library(NAME [DEF file])  -> imported target delayed::NAME for NAME.dll
#
# The import library is made by dlltool --output-delaylib from a .def file: DEF when given, else one
# listing every function of the toolchain's own import library libNAME.a (its exported data cannot be
# delay-loaded; a use of it fails to link). Every such target links quorv_delay_load: the helper object
# (delay_load_helper_win.cpp: the register-saving wrapper and the failure hook) and the --wrap option
# that puts the wrapper between the thunks and the C runtime's helper.
if(NOT WIN32)
  return()
endif()

find_program(QUORV_DLLTOOL NAMES x86_64-w64-mingw32-dlltool dlltool REQUIRED)
find_program(QUORV_NM NAMES x86_64-w64-mingw32-nm nm REQUIRED)
set(QUORV_DELAY_LOAD_DIR "${CMAKE_BINARY_DIR}/generated/delayload")

add_library(quorv_delay_load_helper OBJECT "${CMAKE_CURRENT_LIST_DIR}/delay_load_helper_win.cpp")
quorv_apply_options(quorv_delay_load_helper)
add_library(quorv_delay_load INTERFACE)
target_link_libraries(quorv_delay_load INTERFACE $<TARGET_OBJECTS:quorv_delay_load_helper>)
target_link_options(quorv_delay_load INTERFACE -Wl,--wrap=__delayLoadHelper2)

function(quorv_delay_loaded_library name)
  cmake_parse_arguments(A "" "DEF" "" ${ARGN})
  file(MAKE_DIRECTORY "${QUORV_DELAY_LOAD_DIR}")
  set(implib "${QUORV_DELAY_LOAD_DIR}/lib${name}_delay.a")
  if(A_DEF)
    set(def "${A_DEF}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${def}")
  else()
    # The functions of the toolchain's import library: its members define NAME (the thunk, "T") and
    # __imp_NAME for each function, only __imp_NAME for data.
    find_library(QUORV_SYSTEM_IMPLIB_${name} NAMES ${name} REQUIRED NO_CACHE)
    set(system_implib "${QUORV_SYSTEM_IMPLIB_${name}}")
    set(def "${QUORV_DELAY_LOAD_DIR}/${name}.def")
    if(NOT EXISTS "${def}" OR "${system_implib}" IS_NEWER_THAN "${def}")
      execute_process(COMMAND "${QUORV_NM}" -g --defined-only "${system_implib}"
                      OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
      string(REGEX MATCHALL "[0-9a-fA-F]+ T [A-Za-z0-9_@?$]+" thunks "${symbols}")
      set(exports "")
      foreach(thunk IN LISTS thunks)
        string(REGEX REPLACE "^[0-9a-fA-F]+ T " "" function "${thunk}")
        string(APPEND exports "${function}\n")
      endforeach()
      file(WRITE "${def}" "LIBRARY ${name}.dll\nEXPORTS\n${exports}")
    endif()
  endif()
  if(NOT EXISTS "${implib}" OR "${def}" IS_NEWER_THAN "${implib}")
    # dlltool names the thunks' symbols after the output file and writes temporary files beside it.
    execute_process(COMMAND "${QUORV_DLLTOOL}" -d "${def}" -y "lib${name}_delay.a"
                    WORKING_DIRECTORY "${QUORV_DELAY_LOAD_DIR}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
  add_library(delayed::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(delayed::${name} PROPERTIES IMPORTED_LOCATION "${implib}"
                        INTERFACE_LINK_LIBRARIES quorv_delay_load)
endfunction()
