#!/usr/bin/env bash
# What kvx.exe (64-bit Windows) needs beyond the Debian packages that
# scripts/setup installs, kept in a cache shared by every checkout:
#   fetch            libdivsufsort's Debian source, and a private 64-bit wine
#                    (wine64 and libwine:amd64 unpacked, not installed, so
#                    that the system's wine keeps making 32-bit prefixes for
#                    the stub's tests)
#   build PREFIX     libdivsufsort cross-built into PREFIX (once)
# Sourced, it defines kvx_wine64_cache and kvx_wine64 (the loader's path)
# and leaves the caller's shell options alone.

kvx_wine64_cache=${KVX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kvx}
kvx_wine64=$kvx_wine64_cache/wine64/usr/lib/wine/wine64

win64_sudo=()
if [ "$(id -u)" -ne 0 ]; then win64_sudo=(sudo); fi

ensure_deb_src() {
  local list=/etc/apt/sources.list.d/kvx-deb-src.sources
  if ! apt-cache showsrc libdivsufsort >/dev/null 2>&1; then
    if [ ! -f "$list" ]; then
      printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' 'Components: main' \
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' | "${win64_sudo[@]}" tee "$list" >/dev/null
    fi
    "${win64_sudo[@]}" apt-get update -q >>/tmp/kvx-setup.log 2>&1
  fi
}

fetch_divsufsort_source() {
  local dir=$kvx_wine64_cache/src
  if compgen -G "$dir/libdivsufsort-*/CMakeLists.txt" >/dev/null; then return; fi
  echo "setup: fetching the libdivsufsort source package"
  ensure_deb_src
  mkdir -p "$dir"
  (cd "$dir" && apt-get source -q libdivsufsort >>/tmp/kvx-setup.log 2>&1) \
    || { echo "setup: apt-get source libdivsufsort failed, see /tmp/kvx-setup.log" >&2; exit 1; }
}

fetch_wine64() {
  local root=$kvx_wine64_cache/wine64
  if [ -x "$kvx_wine64" ]; then return; fi
  echo "setup: unpacking a private 64-bit wine"
  local debs; debs=$(mktemp -d)
  (cd "$debs" && apt-get download -q wine64 libwine:amd64 >>/tmp/kvx-setup.log 2>&1) \
    || { echo "setup: apt-get download wine64 failed, see /tmp/kvx-setup.log" >&2; exit 1; }
  rm -rf "$root.new"
  for deb in "$debs"/*.deb; do dpkg -x "$deb" "$root.new"; done
  rm -rf "$debs"
  # Debian's server script prefers an installed wineserver32 (which cannot
  # serve 64-bit programs); the unpacked one is used directly instead.
  # zlib1.dll goes beside wine's own DLLs, where the package's postinst puts
  # it; user32 (a console window) looks only in the prefix's system folder,
  # so tests/cli/run_wine copies it there too.
  ln -sf wineserver64 "$root.new/usr/lib/wine/wineserver"
  cp /usr/x86_64-w64-mingw32/lib/zlib1.dll "$root.new/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/"
  mv "$root.new" "$root"
}

build_divsufsort() {  # prefix
  local prefix=$1
  if [ -f "$prefix/lib/libdivsufsort.a" ]; then return; fi
  local source
  source=$(compgen -G "$kvx_wine64_cache/src/libdivsufsort-*/CMakeLists.txt" | head -1)
  [ -n "$source" ] || { echo "build: libdivsufsort source missing: run scripts/setup" >&2; exit 1; }
  local work=$prefix.build
  cmake -S "$(dirname "$source")" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF -DUSE_OPENMP=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$work" -j "$(nproc)" >/dev/null
  cmake --install "$work" >/dev/null
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case ${1:-} in
    fetch) fetch_divsufsort_source; fetch_wine64 ;;
    build) build_divsufsort "$2" ;;
    *) echo "usage: $0 fetch | build PREFIX" >&2; exit 2 ;;
  esac
fi
