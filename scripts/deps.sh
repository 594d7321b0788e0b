#!/usr/bin/env bash
# Installs the tools the build needs from Debian's packages and builds every third-party
# library static for both targets (native and Windows x64) into a cache outside the work tree.
#
#   scripts/deps.sh            tools + libraries for both targets
#   scripts/deps.sh --prefix native|windows   print the install prefix of a target
#
# Sources come from Debian's source packages, found through a deb-src list derived from this
# machine's own apt configuration and kept in a private apt state directory, so the system's own
# lists are untouched. Each tarball is verified against the sha256 of the signed source index.
# A library is rebuilt only when its source tarball or its recipe below changes. Once a set-up has
# finished, later runs only check the tools and the stamps (QUORV_DEPS_REFRESH=1 checks the sources).
set -euo pipefail

CACHE=${QUORV_DEPS_CACHE:-$HOME/.cache/quorv-deps}
RECIPE_VERSION=3
JOBS=${JOBS:-$(nproc)}

if [[ ${1:-} == --prefix ]]; then
  echo "$CACHE/${2:?target}/prefix"
  exit 0
fi

log() { printf '[deps] %s\n' "$*" >&2; }
die() { printf '[deps] error: %s\n' "$*" >&2; exit 1; }

# ---------------------------------------------------------------------------------------------
# Tools from the machine's own Debian archive
# ---------------------------------------------------------------------------------------------
TOOLS=(g++ cmake ninja-build make curl ca-certificates xz-utils bzip2 zstd dpkg-dev
       g++-mingw-w64-x86-64-posix wine64 wine xvfb xdotool imagemagick xclip x11-utils
       fonts-dejavu-core fonts-liberation fonts-wqy-microhei libbenchmark-dev clang lld libicu72 ccache
       zbar-tools qrencode iproute2)

install_tools() {
  local missing=() p status
  local -A installed=()
  # One query for all of them: "name status" per package.
  while read -r p status; do
    if [[ $status == *"install ok installed"* ]]; then installed[$p]=1; fi
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "${TOOLS[@]}" 2>/dev/null || true)
  for p in "${TOOLS[@]}"; do
    [[ -n ${installed[$p]:-} ]] || missing+=("$p")
  done
  # Node's own packages may already provide npm (it fetches the Yoga sources).
  command -v npm >/dev/null || missing+=(npm)
  ((${#missing[@]})) || return 0
  log "installing: ${missing[*]}"
  local sudo=""
  [[ $(id -u) == 0 ]] || sudo=sudo
  $sudo apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

# ---------------------------------------------------------------------------------------------
# Private apt state with a deb-src list derived from the system's sources
# ---------------------------------------------------------------------------------------------
APTDIR=$CACHE/apt
APT_OPTS=()

setup_apt() {
  mkdir -p "$APTDIR"/{lists/partial,cache/archives/partial,etc/sources.list.d,etc/preferences.d}
  APT_OPTS=(-o "Dir::State=$APTDIR" -o "Dir::State::Lists=$APTDIR/lists"
            -o "Dir::State::status=/var/lib/dpkg/status" -o "Dir::Cache=$APTDIR/cache"
            -o "Dir::Etc::SourceList=$APTDIR/etc/sources.list"
            -o "Dir::Etc::SourceParts=$APTDIR/etc/sources.list.d"
            -o "Dir::Etc::Preferences=$APTDIR/etc/preferences"
            -o "Dir::Etc::PreferencesParts=$APTDIR/etc/preferences.d"
            -o "APT::Get::List-Cleanup=0" -o "Debug::NoLocking=1")
  # The first Debian archive the machine itself uses (deb822 or one-line format).
  local uri keyring
  uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '/^URIs:/{u=$2} /^Suites:/{ if ($2 !~ /security/ && u!="") {print u; exit} }')
  if [[ -z $uri ]]; then
    uri=$(grep -hE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
          grep -v security | sed -E 's/\[[^]]*\]//' | awk '{print $2; exit}')
  fi
  [[ -n $uri ]] || die "no Debian archive found in the machine's apt sources"
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  local list="deb-src [signed-by=$keyring] $uri sid main
deb-src [signed-by=$keyring] $uri bookworm main
deb [signed-by=$keyring arch=amd64] $uri sid main"
  local stamp=$APTDIR/lists/.updated
  if [[ ! -f $stamp || "$(cat "$APTDIR/etc/sources.list" 2>/dev/null)" != "$list" ]] ||
     [[ -n $(find "$stamp" -mmin +1440 2>/dev/null) && ${QUORV_DEPS_REFRESH:-0} == 1 ]]; then
    printf '%s\n' "$list" >"$APTDIR/etc/sources.list"
    log "updating the private source index"
    apt-get "${APT_OPTS[@]}" update -q >/dev/null
    touch "$stamp"
  fi
}

# Prints "url file sha256" lines for a source package's upstream tarball.
source_uris() {
  apt-get "${APT_OPTS[@]}" source --print-uris "$1" 2>/dev/null |
    grep -E "\.orig\.tar\." | grep -v debian.tar |
    sed -E "s/^'([^']+)' ([^ ]+) [0-9]+ SHA256:([0-9a-f]+).*/\1 \2 \3/"
}

SRC=$CACHE/src
# fetch_source PACKAGE... : tries each spelling (e.g. "libpng1.6" then "libpng1.6/bookworm") and
# prints the path of the first verified tarball.
fetch_source() {
  mkdir -p "$SRC"
  local pkg line url file sum tried=()
  for pkg in "$@"; do
    while read -r url file sum; do
      [[ -n ${url:-} ]] || continue
      if [[ -f $SRC/$file ]] && echo "$sum  $SRC/$file" | sha256sum -c --status; then
        echo "$SRC/$file"; return 0
      fi
      if curl -fsSL --retry 2 -o "$SRC/$file.part" "$url" 2>/dev/null &&
         echo "$sum  $SRC/$file.part" | sha256sum -c --status; then
        mv "$SRC/$file.part" "$SRC/$file"
        echo "$SRC/$file"; return 0
      fi
      rm -f "$SRC/$file.part"
      tried+=("$url")  # e.g. a version the mirror no longer carries; the next spelling usually has it
    done < <(source_uris "$pkg")
  done
  die "no source could be fetched for: $* (tried: ${tried[*]:-no source entries})"
}

fetch_binary_deb() { # package -> path of the verified .deb
  mkdir -p "$SRC"
  local url file size sum
  read -r url file size sum < <(apt-get "${APT_OPTS[@]}" download --print-uris "$1" 2>/dev/null |
    sed -E "s/^'([^']+)' ([^ ]+) ([0-9]+) SHA256:([0-9a-f]+).*/\1 \2 \3 \4/")
  [[ -n ${url:-} ]] || die "package $1 not found in the private index"
  file=${file//%3a/:}
  if ! { [[ -f $SRC/$file ]] && echo "$sum  $SRC/$file" | sha256sum -c --status; }; then
    curl -fsSL --retry 2 -o "$SRC/$file.part" "$url" || die "download of $file failed"
    echo "$sum  $SRC/$file.part" | sha256sum -c --status || die "checksum of $file differs"
    mv "$SRC/$file.part" "$SRC/$file"
  fi
  echo "$SRC/$file"
}

fetch_npm() { # name@version -> path of the tarball
  mkdir -p "$SRC"
  local pkg=$1 name=${1%@*} ver=${1##*@}
  local file=$SRC/${name}-${ver}.tgz
  if [[ ! -s $file ]]; then
    (cd "$SRC" && npm pack --silent "$pkg" >/dev/null) || die "npm pack $pkg failed"
  fi
  echo "$file"
}

# ---------------------------------------------------------------------------------------------
# Building
# ---------------------------------------------------------------------------------------------
unpack() { # tarball dest -> unpacks with the top folder stripped
  rm -rf "$2"; mkdir -p "$2"
  tar -xf "$1" -C "$2" --strip-components=1
}

set_target() {
  TARGET=$1
  PREFIX=$CACHE/$TARGET/prefix
  WORK=$CACHE/$TARGET/work
  mkdir -p "$PREFIX/include" "$PREFIX/lib" "$WORK"
  if [[ $TARGET == windows ]]; then
    CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix AR=x86_64-w64-mingw32-ar
    CFLAGS_T="-O2 -D_WIN32_WINNT=0x0A00"
  else
    CC=gcc CXX=g++ AR=ar
    CFLAGS_T="-O2 -fPIC"
  fi
}

# compile_lib NAME LANG(c|c++) FLAGS -- files... : compiles in parallel and archives lib<NAME>.a
compile_lib() {
  local name=$1 lang=$2 flags=$3; shift 4
  local obj=$WORK/obj-$name
  rm -rf "$obj"; mkdir -p "$obj"
  local compiler=$CC std=""
  if [[ $lang == c++* ]]; then compiler=$CXX; std="-std=${CXXSTD:-c++20}"; lang=c++; fi
  printf '%s\n' "$@" | awk '{print NR" "$0}' |
    xargs -P "$JOBS" -L 1 sh -c 'exec '"$compiler"' -x '"$lang"' '"$std"' '"$CFLAGS_T"' '"$flags"' -c "$1" -o "'"$obj"'/$0.o"' \
    || die "compiling $name for $TARGET failed"
  rm -f "$PREFIX/lib/lib$name.a"
  $AR rcs "$PREFIX/lib/lib$name.a" "$obj"/*.o
  rm -rf "$obj"
}

# built NAME KEY : true when NAME was already built from KEY for this target
built() { [[ -f $PREFIX/.stamp-$1 && "$(cat "$PREFIX/.stamp-$1")" == "$2-r$RECIPE_VERSION" ]]; }
mark() { echo "$2-r$RECIPE_VERSION" >"$PREFIX/.stamp-$1"; }

build_zlib() {
  local tb=$1 key; key=$(basename "$tb"); built zlib "$key" && return 0
  log "$TARGET: zlib"; local s=$WORK/zlib; unpack "$tb" "$s"
  compile_lib z c "-I$s -DHAVE_UNISTD_H" -- $(cd "$s" && for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do echo "$s/$f.c"; done)
  cp "$s/zlib.h" "$s/zconf.h" "$PREFIX/include/"
  mark zlib "$key"
}

build_png() {
  local tb=$1 key; key=$(basename "$tb"); built png "$key" && return 0
  log "$TARGET: libpng"; local s=$WORK/png; unpack "$tb" "$s"
  cp "$s/scripts/pnglibconf.h.prebuilt" "$s/pnglibconf.h"
  local files=() f
  for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do files+=("$s/$f.c"); done
  compile_lib png c "-I$s -I$PREFIX/include -DPNG_ARM_NEON_OPT=0 -DPNG_POWERPC_VSX_OPT=0 -DPNG_INTEL_SSE_OPT=0 -DPNG_MIPS_MSA_OPT=0 -DPNG_LOONGARCH_LSX_OPT=0 -DPNG_RISCV_RVV_OPT=0" -- "${files[@]}"
  cp "$s/png.h" "$s/pngconf.h" "$s/pnglibconf.h" "$PREFIX/include/"
  mark png "$key"
}

build_json() {
  local tb=$1 key; key=$(basename "$tb"); built json "$key" && return 0
  log "$TARGET: nlohmann-json"; local s=$WORK/json; unpack "$tb" "$s"
  rm -rf "$PREFIX/include/nlohmann"; cp -r "$s/single_include/nlohmann" "$PREFIX/include/"
  rm -rf "$s"; mark json "$key"
}

build_asio() {
  local deb=$1 key; key=$(basename "$deb"); built asio "$key" && return 0
  log "$TARGET: asio"; local s=$WORK/asio; rm -rf "$s"; mkdir -p "$s"
  dpkg-deb -x "$deb" "$s"
  rm -rf "$PREFIX/include/asio"; cp -r "$s/usr/include/asio" "$s/usr/include/asio.hpp" "$PREFIX/include/"
  rm -rf "$s"; mark asio "$key"
}

build_fmt() {
  local tb=$1 key; key=$(basename "$tb"); built fmt "$key" && return 0
  log "$TARGET: fmt"; local s=$WORK/fmt; unpack "$tb" "$s"
  compile_lib fmt c++ "-I$s/include" -- "$s/src/format.cc" "$s/src/os.cc"
  rm -rf "$PREFIX/include/fmt"; cp -r "$s/include/fmt" "$PREFIX/include/"
  rm -rf "$s"; mark fmt "$key"
}

build_spdlog() {
  local tb=$1 key; key=$(basename "$tb"); built spdlog "$key" && return 0
  log "$TARGET: spdlog"; local s=$WORK/spdlog; unpack "$tb" "$s"
  rm -rf "$s/include/spdlog/fmt/bundled"
  compile_lib spdlog c++ "-I$s/include -I$PREFIX/include -DSPDLOG_COMPILED_LIB -DSPDLOG_FMT_EXTERNAL" -- "$s"/src/*.cpp
  rm -rf "$PREFIX/include/spdlog"; cp -r "$s/include/spdlog" "$PREFIX/include/"
  rm -rf "$s"; mark spdlog "$key"
}

build_zstd() {
  local tb=$1 key; key=$(basename "$tb"); built zstd "$key" && return 0
  log "$TARGET: zstd"; local s=$WORK/zstd; unpack "$tb" "$s"
  compile_lib zstd c "-I$s/lib -I$s/lib/common -DZSTD_DISABLE_ASM -DZSTD_MULTITHREAD=0 -DXXH_NAMESPACE=ZSTD_" -- \
    "$s"/lib/common/*.c "$s"/lib/compress/*.c "$s"/lib/decompress/*.c
  cp "$s/lib/zstd.h" "$s/lib/zstd_errors.h" "$PREFIX/include/"
  rm -rf "$s"; mark zstd "$key"
}

build_mbedtls() {
  local tb=$1 key; key=$(basename "$tb"); built mbedtls "$key" && return 0
  log "$TARGET: mbedtls"; local s=$WORK/mbedtls; unpack "$tb" "$s"
  compile_lib mbedcrypto c "-I$s/include -I$s/library" -- "$s"/library/*.c
  rm -rf "$PREFIX/include/mbedtls" "$PREFIX/include/psa"
  cp -r "$s/include/mbedtls" "$s/include/psa" "$PREFIX/include/"
  rm -rf "$s"; mark mbedtls "$key"
}

build_lua() {
  local tb=$1 key; key=$(basename "$tb"); built lua "$key" && return 0
  log "$TARGET: lua"; local s=$WORK/lua; unpack "$tb" "$s"
  local files=() f
  for f in "$s"/src/*.c; do
    case $(basename "$f") in lua.c|luac.c|onelua.c) ;; *) files+=("$f") ;; esac
  done
  # Built as C++ so that Lua errors unwind C++ frames (destructors run) instead of longjmp.
  compile_lib lua c++ "-I$s/src -DLUA_COMPAT_5_3 -Wno-error" -- "${files[@]}"
  mkdir -p "$PREFIX/include/lua"
  cp "$s/src/lua.h" "$s/src/luaconf.h" "$s/src/lualib.h" "$s/src/lauxlib.h" "$PREFIX/include/lua/"
  rm -rf "$s"; mark lua "$key"
}

build_quirc() {
  local tb=$1 key; key=$(basename "$tb"); built quirc "$key" && return 0
  log "$TARGET: quirc"; local s=$WORK/quirc; unpack "$tb" "$s"
  compile_lib quirc c "-I$s/lib" -- "$s"/lib/*.c
  cp "$s/lib/quirc.h" "$PREFIX/include/"
  rm -rf "$s"; mark quirc "$key"
}

build_qrcodegen() {
  local tb=$1 key; key=$(basename "$tb"); built qrcodegen "$key" && return 0
  log "$TARGET: qrcodegen"; local s=$WORK/qrcodegen; unpack "$tb" "$s"
  compile_lib qrcodegen c++ "-I$s/cpp" -- "$s/cpp/qrcodegen.cpp"
  cp "$s/cpp/qrcodegen.hpp" "$PREFIX/include/"
  rm -rf "$s"; mark qrcodegen "$key"
}

build_yoga() {
  local tb=$1 key; key=$(basename "$tb")-yoga; built yoga "$key" && return 0
  log "$TARGET: yoga"; local s=$WORK/yoga; rm -rf "$s"; mkdir -p "$s"
  tar -xzf "$tb" -C "$s" package/ReactCommon/yoga/yoga
  local y=$s/package/ReactCommon/yoga
  mapfile -t files < <(find "$y/yoga" -name '*.cpp' | sort)
  compile_lib yoga c++ "-I$y" -- "${files[@]}"
  rm -rf "$PREFIX/include/yoga"
  (cd "$y" && find yoga -name '*.h' -exec install -D -m644 {} "$PREFIX/include/{}" \;)
  rm -rf "$s"; mark yoga "$key"
}

build_thorvg() {
  local tb=$1 key; key=$(basename "$tb")-thorvg; built thorvg "$key" && return 0
  log "$TARGET: thorvg"; local s=$WORK/thorvg; rm -rf "$s"; mkdir -p "$s"
  tar -xJf "$tb" -C "$s" --strip-components=2 --wildcards '*/thirdparty/thorvg/*'
  local t=$s/thorvg
  [[ -d $t ]] || t=$s
  cat >"$t/inc/config.h" <<'EOF'
#ifndef THORVG_CONFIG_H
#define THORVG_CONFIG_H
#define THORVG_SW_RASTER_SUPPORT
#define THORVG_SVG_LOADER_SUPPORT
#define THORVG_PNG_LOADER_SUPPORT
#define THORVG_THREAD_SUPPORT
#define THORVG_VERSION_STRING "0.15.16"
#endif
EOF
  local inc="-I$t/inc -I$t/src/common -I$t/src/renderer -I$t/src/renderer/sw_engine -I$t/src/loaders/svg -I$t/src/loaders/raw -I$t/src/loaders/external_png -I$PREFIX/include -DTVG_STATIC -Wno-error"
  mapfile -t files < <(ls "$t"/src/common/*.cpp "$t"/src/renderer/*.cpp "$t"/src/renderer/sw_engine/*.cpp \
                         "$t"/src/loaders/svg/*.cpp "$t"/src/loaders/raw/*.cpp "$t"/src/loaders/external_png/*.cpp |
                       grep -v -E 'tvgGlCanvas|tvgWgCanvas')
  # The Gl/Wg canvases are stubs without their engines; keep them so the API links.
  files+=("$t/src/renderer/tvgGlCanvas.cpp" "$t/src/renderer/tvgWgCanvas.cpp")
  CXXSTD=c++17 compile_lib thorvg c++ "$inc" -- "${files[@]}"
  cp "$t/inc/thorvg.h" "$PREFIX/include/"
  rm -rf "$s"; mark thorvg "$key"
}

build_gtest() {
  local tb=$1 key; key=$(basename "$tb"); built gtest "$key" && return 0
  log "$TARGET: googletest"; local s=$WORK/gtest; unpack "$tb" "$s"
  local gt=$s/googletest gm=$s/googlemock
  compile_lib gtest c++ "-I$gt/include -I$gt -I$gm/include -I$gm" -- "$gt/src/gtest-all.cc" "$gm/src/gmock-all.cc"
  compile_lib gtest_main c++ "-I$gt/include -I$gm/include" -- "$gt/src/gtest_main.cc"
  rm -rf "$PREFIX/include/gtest" "$PREFIX/include/gmock"
  cp -r "$gt/include/gtest" "$gm/include/gmock" "$PREFIX/include/"
  rm -rf "$s"; mark gtest "$key"
}

# Every library of both targets, as named by their stamps.
LIBS=(zlib png json asio fmt spdlog zstd mbedtls lua quirc qrcodegen yoga thorvg gtest)
READY=$CACHE/.ready

# The key of a finished set-up: this script's text (its recipes and source choices).
ready_key() { sha256sum "${BASH_SOURCE[0]}" | cut -d' ' -f1; }

# True when a set-up with this script finished and every library's stamp is still there, so
# nothing needs the source index or the network.
up_to_date() {
  [[ -f $READY && "$(cat "$READY")" == "$(ready_key)" ]] || return 1
  local t lib
  for t in native windows; do
    for lib in "${LIBS[@]}"; do
      [[ -f $CACHE/$t/prefix/.stamp-$lib ]] || return 1
    done
  done
}

main() {
  install_tools
  if [[ ${QUORV_DEPS_REFRESH:-0} != 1 ]] && up_to_date; then
    log "libraries up to date in $CACHE/{native,windows}/prefix"
    return 0
  fi
  setup_apt
  log "fetching sources"
  local zlib png json fmt spdlog zstd mbedtls lua quirc qrcodegen gtest godot asio rn
  zlib=$(fetch_source zlib zlib/bookworm)
  png=$(fetch_source libpng1.6 libpng1.6/bookworm)
  json=$(fetch_source nlohmann-json3)
  fmt=$(fetch_source fmtlib)
  spdlog=$(fetch_source spdlog)
  zstd=$(fetch_source libzstd)
  mbedtls=$(fetch_source mbedtls)
  lua=$(fetch_source lua5.5)
  quirc=$(fetch_source quirc)
  qrcodegen=$(fetch_source qr-code-generator)
  gtest=$(fetch_source googletest)
  godot=$(fetch_source godot)
  asio=$(fetch_binary_deb libasio-dev)
  rn=$(fetch_npm react-native@0.77.3)
  for t in native windows; do
    set_target "$t"
    build_zlib "$zlib"; build_png "$png"; build_json "$json"; build_asio "$asio"
    build_fmt "$fmt"; build_spdlog "$spdlog"; build_zstd "$zstd"; build_mbedtls "$mbedtls"
    build_lua "$lua"; build_quirc "$quirc"; build_qrcodegen "$qrcodegen"; build_yoga "$rn"
    build_thorvg "$godot"; build_gtest "$gtest"
  done
  ready_key >"$READY"
  log "libraries ready in $CACHE/{native,windows}/prefix"
}

main "$@"
