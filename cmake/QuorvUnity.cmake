# Batched compiles: each library and test program compiles its sources in batches of a few files,
# one translation unit per batch. Most of a compile is spent instantiating the same templates of
# the JSON library, GoogleTest and fmt again in every source; a batch does that once. Measured with
# g++ on five configuration tests: 79 s one by one, 32 s as one batch; on the app library of the
# Windows build, 102 s in batches of eight and 76 s in batches of sixteen.
#
# The batch files are written at configure time into the build folder and name their sources
# relative to the project root (found through the root include folder), so a clone in another folder
# compiles byte-identical batches and hits the compiler cache. CMake's own unity builds name them by
# absolute path, which would miss.
#
# Portable sources come before Windows glue, so no portable source sees a Windows header. Names at
# file scope (anonymous namespaces, static functions, file-local types) must therefore be unique
# within a library or test program. -DQUORV_UNITY=OFF compiles every source on its own.
option(QUORV_UNITY "Compile each library's and test program's sources in batches" ON)
set(QUORV_UNITY_BATCH 16 CACHE STRING "Sources per batch when QUORV_UNITY is on")

# quorv_unity_sources(OUT TARGET SOURCES...): the batch files standing for SOURCES (anything that
# is not a source file under the project root is passed through).
function(quorv_unity_sources out target)
  if(NOT QUORV_UNITY)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(portable)
  set(glue)
  set(other)
  foreach(f IN LISTS ARGN)
    if(NOT f MATCHES "\\.cpp$" OR NOT f MATCHES "^${CMAKE_SOURCE_DIR}/")
      list(APPEND other "${f}")
    elseif(f MATCHES "_win\\.cpp$")
      list(APPEND glue "${f}")
    else()
      list(APPEND portable "${f}")
    endif()
  endforeach()
  list(SORT portable)
  list(SORT glue)
  set(batches)
  set(content "")
  set(count 0)
  set(index 0)
  set(dir "${CMAKE_BINARY_DIR}/unity/${target}")
  foreach(f IN LISTS portable glue)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${f}")
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL QUORV_UNITY_BATCH)
      file(CONFIGURE OUTPUT "${dir}/batch_${index}.cpp" CONTENT "${content}")
      list(APPEND batches "${dir}/batch_${index}.cpp")
      math(EXPR index "${index} + 1")
      set(content "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT "${dir}/batch_${index}.cpp" CONTENT "${content}")
    list(APPEND batches "${dir}/batch_${index}.cpp")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A type of an anonymous namespace used by a class of a later source in the batch is expected.
    set_source_files_properties(${batches} PROPERTIES COMPILE_OPTIONS "-Wno-subobject-linkage")
  endif()
  set(${out} ${batches} ${other} PARENT_SCOPE)
endfunction()
