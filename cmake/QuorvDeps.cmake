# Imports the third-party libraries that scripts/deps.sh built into QUORV_DEPS_PREFIX. Unset, it is the
# target's prefix in the libraries' cache, as scripts/deps.sh --prefix names it: $QUORV_DEPS_CACHE, by
# default ~/.cache/quorv-deps, then native/prefix or windows/prefix.
if(NOT QUORV_DEPS_PREFIX)
  if(NOT "$ENV{QUORV_DEPS_CACHE}" STREQUAL "")
    set(deps_cache "$ENV{QUORV_DEPS_CACHE}")
  else()
    set(deps_cache "$ENV{HOME}/.cache/quorv-deps")
  endif()
  if(WIN32)
    set(deps_target windows)
  else()
    set(deps_target native)
  endif()
  set(QUORV_DEPS_PREFIX "${deps_cache}/${deps_target}/prefix" CACHE PATH
      "Install prefix of the third-party libraries (scripts/deps.sh --prefix TARGET)" FORCE)
endif()
if(NOT EXISTS "${QUORV_DEPS_PREFIX}/include/nlohmann/json.hpp")
  message(FATAL_ERROR "no libraries in ${QUORV_DEPS_PREFIX}: run scripts/deps.sh first")
endif()

function(quorv_import name lib)
  add_library(quorv::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(quorv::${name} PROPERTIES
    IMPORTED_LOCATION "${QUORV_DEPS_PREFIX}/lib/lib${lib}.a"
    INTERFACE_INCLUDE_DIRECTORIES "${QUORV_DEPS_PREFIX}/include")
endfunction()

function(quorv_import_headers name)
  add_library(quorv::${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(quorv::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${QUORV_DEPS_PREFIX}/include")
endfunction()

quorv_import_headers(json)
quorv_import_headers(asio)
set_property(TARGET quorv::asio APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS ASIO_STANDALONE ASIO_NO_DEPRECATED)
quorv_import(fmt fmt)
quorv_import(spdlog spdlog)
set_property(TARGET quorv::spdlog APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)
set_property(TARGET quorv::spdlog APPEND PROPERTY INTERFACE_LINK_LIBRARIES quorv::fmt)
quorv_import(zlib z)
quorv_import(png png)
set_property(TARGET quorv::png APPEND PROPERTY INTERFACE_LINK_LIBRARIES quorv::zlib)
quorv_import(thorvg thorvg)
set_property(TARGET quorv::thorvg APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS TVG_STATIC)
set_property(TARGET quorv::thorvg APPEND PROPERTY INTERFACE_LINK_LIBRARIES quorv::png)
quorv_import(yoga yoga)
# Lua is built as C++: include "lua/lua.h" etc. directly, never inside extern "C".
quorv_import(lua lua)
quorv_import(mbedtls mbedcrypto)
quorv_import(zstd zstd)
quorv_import(qrcodegen qrcodegen)
quorv_import(quirc quirc)
quorv_import(gtest gtest)
quorv_import(gtest_main gtest_main)
set_property(TARGET quorv::gtest_main APPEND PROPERTY INTERFACE_LINK_LIBRARIES quorv::gtest)

find_package(Threads REQUIRED)
set_property(TARGET quorv::gtest APPEND PROPERTY INTERFACE_LINK_LIBRARIES Threads::Threads)
set_property(TARGET quorv::thorvg APPEND PROPERTY INTERFACE_LINK_LIBRARIES Threads::Threads)
if(WIN32)
  # mswsock (AcceptEx) is loaded on first use from the system folder: delayed::mswsock (base/delay_load).
  set_property(TARGET quorv::asio APPEND PROPERTY INTERFACE_LINK_LIBRARIES ws2_32 delayed::mswsock)
  # asio picks its thread, mutex and event types from _POSIX_THREADS, which MinGW's <mutex>, <thread>
  # etc. define. Without a fixed choice a source that includes one of those before asio builds the
  # pthread variants and one that includes asio first builds the Win32 variants: two layouts of the
  # same asio classes in one program. The linker then mixes them, e.g. an io_context's timer thread
  # started as a Win32 thread is "joined" as a pthread (no wait) and runs on after the io_context is
  # freed. Fixing the choice for every source keeps a single layout.
  set_property(TARGET quorv::asio APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS ASIO_HAS_PTHREADS=1)
  set_property(TARGET quorv::mbedtls APPEND PROPERTY INTERFACE_LINK_LIBRARIES delayed::bcrypt)  # base/delay_load
endif()
