# Precompiled headers: each library and test program parses the headers nearly all its sources
# share once, instead of once per source: the standard library, GoogleTest in the test programs, and
# <windows.h> in the Windows glue (*_win.cpp), which is built as a separate object library so that
# portable sources never see a Windows header. Headers only some sources use (the JSON library,
# fmt, asio) stay out: with g++ a precompiled header is loaded whole by every source, and a large
# one costs sources that do not use it more than it saves those that do.

# Off by default: measured per compile with g++, loading a precompiled header of the standard headers
# cost as much as parsing them, and one that adds the JSON library or fmt costs the many sources that
# do not use them more than it saves the rest. With clang (the fuzz preset) the precompiled header is
# named by an absolute path that ccache does not rewrite, so a clone in another folder would miss.
# -DQUORV_PCH=ON turns them on for measuring.
option(QUORV_PCH "Precompile the headers most sources of a target include" OFF)

# Standard headers nearly every source includes.
set(QUORV_PCH_STANDARD <algorithm> <atomic> <cstdint> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <string> <string_view> <unordered_map> <utility> <vector>)

# quorv_pch_headers(OUT TARGET DEPS...): the precompiled headers of a target linking DEPS
# (GoogleTest when DEPS reach it).
function(quorv_pch_headers out target)
  set(seen)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue dep)
    if(NOT TARGET ${dep} OR dep IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${dep})
    get_target_property(type ${dep} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(next ${dep} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(next ${dep} LINK_LIBRARIES)
      get_target_property(next_interface ${dep} INTERFACE_LINK_LIBRARIES)
      list(APPEND next ${next_interface})
    endif()
    foreach(n IN LISTS next)
      if(TARGET "${n}")
        list(APPEND queue ${n})
      endif()
    endforeach()
  endwhile()
  set(headers ${QUORV_PCH_STANDARD})
  if(quorv::gtest IN_LIST seen)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# quorv_split_windows_glue(TARGET SOURCES...): with precompiled headers in the Windows build, the
# *_win.cpp sources become the object library TARGET_win (built with TARGET's settings by
# quorv_precompile); returns the other sources, plus TARGET_win's objects, in QUORV_TARGET_SOURCES.
function(quorv_split_windows_glue target)
  set(portable)
  set(glue)
  foreach(f IN LISTS ARGN)
    if(QUORV_PCH AND WIN32 AND f MATCHES "_win\\.cpp$")
      list(APPEND glue "${f}")
    else()
      list(APPEND portable "${f}")
    endif()
  endforeach()
  if(glue)
    add_library(${target}_win OBJECT ${glue})
    list(APPEND portable $<TARGET_OBJECTS:${target}_win>)
  endif()
  set(QUORV_TARGET_SOURCES ${portable} PARENT_SCOPE)
endfunction()

# quorv_precompile(TARGET DEPS...): precompiled headers for TARGET and, when it has one, its
# Windows glue TARGET_win, which also takes TARGET's include folders, definitions and options.
function(quorv_precompile target)
  if(NOT QUORV_PCH)
    return()
  endif()
  quorv_pch_headers(headers ${target} ${ARGN})
  target_precompile_headers(${target} PRIVATE ${headers})
  if(TARGET ${target}_win)
    set(glue ${target}_win)
    target_include_directories(${glue} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${glue} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_compile_options(${glue} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
    target_link_libraries(${glue} PRIVATE ${ARGN})
    target_precompile_headers(${glue} PRIVATE <windows.h> ${headers})
  endif()
endfunction()
