#!/bin/sh
# Builds a static Qt (qtbase: Core, Gui, Widgets, Test; the windows, offscreen and minimal
# platform plugins; the windowsvista style) for 64-bit Windows with Debian's MinGW-w64,
# from Debian's own qt6-base source package of the same version as the installed host Qt,
# unchanged. moc, rcc and uic are the host Qt's, in /usr.
#
# The result goes to a cache folder outside the clone, named by the Qt version and this
# script's own content, so that a changed script builds a new Qt and an unchanged one
# reuses the old:
#   ${DRAVIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dravik}/qt-<version>-mingw-static-<hash>
# A folder is complete once its file .complete exists; then this script does nothing.
#
# Usage: scripts/qt-mingw.sh [--prefix] [JOBS]
#   --prefix  prints the cache folder and ends; builds nothing
#   JOBS      parallel build jobs (default: the number of processors)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
self="$here/qt-mingw.sh"
triple=x86_64-w64-mingw32

# The host Qt's Debian version (6.4.2+dfsg-10) and upstream version (6.4.2).
host_qt_version() {
  dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true
}

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

print_only=no
if [ "${1:-}" = "--prefix" ]; then
  print_only=yes
  shift
fi
jobs=${1:-$(nproc 2>/dev/null || echo 2)}

if [ "$print_only" = no ]; then
  sh "$here/setup-deps.sh" --extra g++-mingw-w64-x86-64-posix dpkg-dev perl xz-utils
fi

deb_version=$(host_qt_version)
if [ -z "$deb_version" ]; then
  echo "qt-mingw: the host Qt (qt6-base-dev-tools) is not installed" >&2
  exit 1
fi
qt_version=${deb_version%%+*}
qt_version=${qt_version%%-*}
hash=$(sha256sum "$self" | cut -c1-12)
cache=${DRAVIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dravik}
prefix="$cache/qt-$qt_version-mingw-static-$hash"

if [ "$print_only" = yes ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "qt-mingw: Qt $qt_version for Windows is ready in $prefix"
  exit 0
fi

echo "qt-mingw: building Qt $qt_version for Windows into $prefix ($jobs jobs)"
start=$(date +%s)
mkdir -p "$cache"
work=$(mktemp -d "$cache/qt-build.XXXXXX")
apt_source=""
cleanup() {
  rm -rf "$work"
  if [ -n "$apt_source" ]; then
    $sudo rm -f "$apt_source"
    $sudo apt-get update -qq -o DPkg::Lock::Timeout=600 || true
  fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The source package, kept in the cache by its Debian version: a new build of this
# script does not fetch it again. dpkg-source checks it against the checksums of its .dsc.
sources="$cache/qt6-base-source-$deb_version"
dsc="$sources/qt6-base_${deb_version#*:}.dsc"
if [ ! -f "$dsc" ]; then
  rm -rf "$sources.part"
  mkdir -p "$sources.part"
  if ! (cd "$sources.part" && apt-get source --download-only -qq "qt6-base=$deb_version") \
    2>/dev/null; then
    # APT knows no source packages here: a deb-src entry of the same archive as the
    # system's own, for as long as this takes.
    list=/etc/apt/sources.list.d/debian.sources
    if [ ! -f "$list" ]; then
      echo "qt-mingw: no deb-src entry and no $list to make one from" >&2
      exit 1
    fi
    uri=$(sed -n 's/^URIs: *//p' "$list" | head -n 1)
    signed=$(sed -n 's/^Signed-By: *//p' "$list" | head -n 1)
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt_source=/etc/apt/sources.list.d/dravik-qt-source.sources
    {
      echo "Types: deb-src"
      echo "URIs: $uri"
      echo "Suites: $suite"
      echo "Components: main"
      [ -n "$signed" ] && echo "Signed-By: $signed"
    } | $sudo tee "$apt_source" >/dev/null
    $sudo apt-get update -qq -o DPkg::Lock::Timeout=600
    (cd "$sources.part" && apt-get source --download-only -qq "qt6-base=$deb_version")
    $sudo rm -f "$apt_source"
    apt_source=""
    $sudo apt-get update -qq -o DPkg::Lock::Timeout=600 || true
  fi
  rm -rf "$sources"
  mv "$sources.part" "$sources"
fi
# The Debian patches applied, as in Debian's own build.
dpkg-source --no-copy -x "$dsc" "$work/src" >/dev/null

# The toolchain file stays inside the prefix: Qt's qt.toolchain.cmake names it.
rm -rf "$prefix"
mkdir -p "$prefix/share/dravik"
toolchain="$prefix/share/dravik/mingw-w64-toolchain.cmake"
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triple-gcc-posix)
set(CMAKE_CXX_COMPILER $triple-g++-posix)
set(CMAKE_RC_COMPILER $triple-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triple)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Without it the compiler's libgcc_s_seh-1.dll stays an import.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
EOF

# Switched off: what Dravik does not use, and two things this source cannot build:
# tablet events (Debian's source has no wintab.h) and the Direct2D plugin. direct2d
# itself stays on: without it the windows plugin cannot be linked (its DirectWrite font
# code is compiled only with direct2d).
off="sql network dbus printsupport concurrent xml vulkan direct2d1_1 tabletevent zstd
pkg_config jpeg system_zlib system_pcre2 system_harfbuzz system_freetype system_png
system_doubleconversion"
features=""
for f in $off; do
  features="$features -DFEATURE_$f=OFF"
done
# shellcheck disable=SC2086
cmake -S "$work/src" -B "$work/build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=OFF \
  -DFEATURE_static_runtime=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DINPUT_opengl=no \
  -DFEATURE_testlib=ON \
  $features >"$work/configure.log" 2>&1 || {
  tail -n 40 "$work/configure.log" >&2
  exit 1
}
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log" >&2
  exit 1
}
cmake --install "$work/build" >/dev/null
cp "$work/src/LICENSES/LGPL-3.0-only.txt" "$prefix/share/dravik/" 2>/dev/null ||
  cp "$work/src/LICENSE.LGPL3" "$prefix/share/dravik/LGPL-3.0-only.txt"
cp "$work/src/LICENSES/GPL-3.0-only.txt" "$prefix/share/dravik/" 2>/dev/null ||
  cp "$work/src/LICENSE.GPL3" "$prefix/share/dravik/GPL-3.0-only.txt" 2>/dev/null || true
echo "$deb_version" >"$prefix/share/dravik/debian-version"
touch "$prefix/.complete"
echo "qt-mingw: Qt $qt_version built in $(($(date +%s) - start)) s"
