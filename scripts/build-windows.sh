#!/usr/bin/env bash
# Cross-builds the Windows program on Debian with MinGW-w64:
#   build-windows/tesselyn.exe                     one self-contained 64-bit program
#   build-windows/tesselyn-VERSION-windows-x64.zip tesselyn.exe, LICENSE, README.md
#   scripts/build-windows.sh           the program and the zip
#   scripts/build-windows.sh --tests   also the tests (run them with ctest --test-dir build-windows)
# SDL2 and libpng are built from Debian's own source packages (apt-get source,
# which needs the deb-src entries scripts/setup-debian.sh adds), GoogleTest from
# /usr/src/googletest; zlib is Debian's libz-mingw-w64-dev. What is built from
# source is kept in TESSELYN_WINDOWS_CACHE (default ~/.cache/tesselyn-windows),
# outside the source tree, so that a second run only builds the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON
build=build-windows
# A build whose tests were made once keeps them (its test lists stay true).
if [ "$tests" = OFF ] && grep -qs '^TESSELYN_TESTS:BOOL=ON' "$build/CMakeCache.txt"; then
  tests=ON
fi

# Wine wants a home too; a bare environment may have none set.
export HOME=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cache=${TESSELYN_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tesselyn-windows}
toolchain=$source_dir/cmake/mingw-w64.cmake
jobs=${JOBS:-$(nproc)}

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres apt-get; do
  command -v "$tool" >/dev/null || { echo "build-windows: $tool not found (bash scripts/setup-debian.sh installs it)" >&2; exit 1; }
done

# A new toolchain file or compiler builds everything again in a new prefix.
key=$( (cat "$toolchain"; x86_64-w64-mingw32-g++-posix --version | head -1) | sha256sum | cut -c1-12)
prefix=$cache/prefix-$key
mkdir -p "$prefix" "$cache/src"

# Builds and installs a CMake project into the prefix once; the stamp names
# the source version, so a newer Debian source is built again.
build_library() {
  local name=$1 version=$2 source=$3
  shift 3
  local stamp=$prefix/.built-$name-$version
  [ -f "$stamp" ] && return 0
  echo "build-windows: building $name $version"
  local work=$cache/work-$name
  rm -rf "$work"
  cmake -S "$source" -B "$work" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DTESSELYN_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/$name.log"
  cmake --build "$work" -j"$jobs" >>"$cache/$name.log"
  cmake --install "$work" >>"$cache/$name.log"
  rm -rf "$work"
  touch "$stamp"
}

# Unpacks a Debian source package into the cache; prints its folder and
# version. The newest version the archive lists first, then older ones (a
# mirror may list a security update whose files it does not hold yet).
debian_source() {
  local package=$1 version
  local versions
  versions=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV)
  if [ -z "$versions" ]; then
    echo "build-windows: no source package $package (deb-src entries missing? run bash scripts/setup-debian.sh)" >&2
    return 1
  fi
  for version in $versions; do
    local folder=$cache/src/$package-$version
    if [ -d "$folder" ]; then
      echo "$folder $version"
      return 0
    fi
  done
  local get=$cache/src/get-$package
  for version in $versions; do
    rm -rf "$get"
    mkdir -p "$get"
    # World-readable, so that apt's own download user can write there.
    chmod 755 "$cache" "$cache/src"
    chmod 777 "$get"
    if (cd "$get" && apt-get source -q --download-only "$package=$version" >"$cache/apt-source.log" 2>&1 &&
      dpkg-source -x --no-check ./*.dsc unpacked >>"$cache/apt-source.log" 2>&1); then
      mv "$get/unpacked" "$cache/src/$package-$version"
      rm -rf "$get"
      echo "$cache/src/$package-$version $version"
      return 0
    fi
  done
  rm -rf "$get"
  echo "build-windows: apt-get source $package failed (see $cache/apt-source.log)" >&2
  return 1
}

read -r sdl_source sdl_version < <(debian_source libsdl2)
build_library sdl2 "$sdl_version" "$sdl_source" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
read -r png_source png_version < <(debian_source libpng1.6)
build_library png "$png_version" "$png_source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -DSKIP_INSTALL_PROGRAMS=ON
if [ "$tests" = ON ]; then
  gtest_version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)
  build_library googletest "$gtest_version" /usr/src/googletest -Dgtest_force_shared_crt=OFF
fi

# The Wine folder the build's tools and tests run in, made before the build
# so that parallel first starts do not race to make it.
export WINEPREFIX=${WINEPREFIX:-$cache/wine}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "build-windows: making the Wine folder $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  scripts/wine-run wineboot --init >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w || true
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTESSELYN_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELYN_WERROR=ON -DTESSELYN_BENCHMARKS=OFF -DTESSELYN_TESTS="$tests" \
  -DTESSELYN_WINEPREFIX="$WINEPREFIX" >/dev/null
cmake --build "$build" -j"$jobs"

x86_64-w64-mingw32-strip -o "$build/tesselyn.exe" "$build/src/system/sdl/tesselyn.exe"
version=$(sed -n 's/^project(Tesselyn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=tesselyn-$version-windows-x64.zip
rm -rf "$build/release" "$build/$zip"
mkdir -p "$build/release"
cp "$build/tesselyn.exe" LICENSE README.md "$build/release/"
(cd "$build/release" && cmake -E tar cf "../$zip" --format=zip tesselyn.exe LICENSE README.md)
rm -rf "$build/release"
echo "The program: $source_dir/$build/tesselyn.exe ($(stat -c %s "$build/tesselyn.exe") bytes)"
echo "The release: $source_dir/$build/$zip ($(stat -c %s "$build/$zip") bytes)"
