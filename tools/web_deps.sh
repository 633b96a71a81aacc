#!/usr/bin/env bash
# Prepares everything the browser build needs and prints the prefix of the browser libraries.
#   1. installs the packages of debian-packages-web.txt that are missing;
#   2. fetches Debian's source packages of SDL2, Box2D, HarfBuzz, FreeType, FriBidi, libunibreak and libsodium
#      through private source lists in a cache folder (the system's apt sources stay untouched);
#   3. builds them static, without threads, for WebAssembly, into a prefix outside the clone, keyed by the
#      library versions, the compiler version and this script's own hash. A later run with the same key only
#      prints the prefix.
# Usage: tools/web_deps.sh [--quiet]   (the last line of stdout is the prefix)
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
quiet=0
[ "${1:-}" = "--quiet" ] && quiet=1
say() { [ "$quiet" = 1 ] || echo "web_deps: $*" >&2; }

# --- 1. packages -------------------------------------------------------------------------------------------
mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$root_dir/debian-packages-web.txt" | tr -d ' \t')
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages for the browser build. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get install -y --no-install-recommends "${missing[@]}" >&2; then
    apt-get update >&2
    apt-get install -y --no-install-recommends "${missing[@]}" >&2
  fi
fi

# Emscripten 3.1.6 under Node 20: Debian's acorn and friends, and no global fetch (with it the generated
# loader fetches the .wasm by path and configure scripts decide the compiler cannot run programs).
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch

cache_root="${KHV_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/khvostoboi-web}"
mkdir -p "$cache_root"

# --- 2. private source lists -------------------------------------------------------------------------------
apt_dir="$cache_root/apt"
mkdir -p "$apt_dir"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat > "$apt_dir/bookworm.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
LIST
# bookworm's libunibreak source files are not served; trixie's are.
cat > "$apt_dir/trixie.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian trixie main
LIST
apt_src() { # TOOL LIST ARGS...   (TOOL is apt-get or apt-cache)
  local tool="$1" list="$2"; shift 2
  mkdir -p "$apt_dir/cache-$list/archives/partial"
  "$tool" -q -o Dir::Etc::SourceList="$apt_dir/$list.list" -o Dir::Etc::SourceParts=- \
    -o Dir::State::Lists="$apt_dir/lists-$list" -o Dir::Cache="$apt_dir/cache-$list" \
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}
for list in bookworm trixie; do
  mkdir -p "$apt_dir/lists-$list/partial"
  stamp="$apt_dir/lists-$list/.updated"
  # Refresh the indexes once a week; a build in between works offline from what it already fetched.
  if [ ! -f "$stamp" ] || [ -n "$(find "$stamp" -mtime +7 2>/dev/null)" ]; then
    say "updating the $list source index"
    apt_src apt-get "$list" update >/dev/null
    touch "$stamp"
  fi
done

declare -A source_of=([sdl2]=libsdl2 [box2d]=box2d [harfbuzz]=harfbuzz [freetype]=freetype
  [fribidi]=fribidi [unibreak]=libunibreak [sodium]=libsodium)
declare -A list_of=([unibreak]=trixie)
libs=(sdl2 box2d freetype harfbuzz fribidi unibreak sodium)
declare -A version_of
for lib in "${libs[@]}"; do
  list="${list_of[$lib]:-bookworm}"
  v=$(apt_src apt-cache "$list" showsrc "${source_of[$lib]}" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)
  [ -n "$v" ] || { echo "web_deps: no source package ${source_of[$lib]} in $list" >&2; exit 1; }
  version_of[$lib]="$v"
done

emcc_version=$(emcc --version 2>/dev/null | sed -n 1p)
key_text="$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-64) $emcc_version"
for lib in "${libs[@]}"; do key_text+=" ${source_of[$lib]}=${version_of[$lib]}"; done
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# --- 3. build ----------------------------------------------------------------------------------------------
work=$(mktemp -d "$cache_root/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage" "$work/src" "$work/logs"
say "building the browser libraries into $prefix (logs in $work/logs while it runs)"

fetch() { # LIB -> prints the unpacked source folder
  local lib="$1" list="${list_of[$1]:-bookworm}" name="${source_of[$1]}" dir="$work/src/$1"
  mkdir -p "$dir"
  (cd "$dir" && apt_src apt-get "$list" source --download-only "$name=${version_of[$lib]}" >/dev/null 2>&1)
  local dsc
  dsc=$(ls "$dir"/*.dsc | sed -n 1p)
  (cd "$dir" && dpkg-source --no-check -x "$dsc" unpacked >/dev/null 2>&1)
  echo "$dir/unpacked"
}

# Every library's build and its checks see only this prefix, never the host's x86 .pc files.
export PKG_CONFIG_LIBDIR="$stage/lib/pkgconfig"
export PKG_CONFIG_PATH=
export EM_PKG_CONFIG_PATH="$stage/lib/pkgconfig"
export EM_PKG_CONFIG_LIBDIR="$stage/lib/pkgconfig"
jobs_each=$(( ($(nproc) + 3) / 4 ))
[ "$jobs_each" -ge 2 ] || jobs_each=2

em_cmake() { # SOURCE BUILD ARGS...
  local src="$1" build="$2"; shift 2
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_FIND_ROOT_PATH="$stage" -DCMAKE_PREFIX_PATH="$stage" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  cmake --build "$build" -j"$jobs_each"
  cmake --install "$build"
}
em_autotools() { # SOURCE ARGS...
  local src="$1"; shift
  (cd "$src" && emconfigure ./configure --prefix="$stage" --enable-static --disable-shared "$@" &&
    emmake make -j"$jobs_each" && emmake make install)
}

build_sdl2() {
  local s; s=$(fetch sdl2)
  em_cmake "$s" "$work/b-sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DSDL_TEST=OFF
}
build_box2d() {
  local s; s=$(fetch box2d)
  em_cmake "$s" "$work/b-box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_freetype_harfbuzz() {
  local f h; f=$(fetch freetype); h=$(fetch harfbuzz)
  em_cmake "$f" "$work/b-freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  em_cmake "$h" "$work/b-harfbuzz" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
  # HarfBuzz's CMake build writes no .pc file; the game links it through pkg-config like the others.
  mkdir -p "$stage/lib/pkgconfig"
  cat > "$stage/lib/pkgconfig/harfbuzz.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: harfbuzz
Description: HarfBuzz text shaping library (browser build)
Version: ${version_of[harfbuzz]%%-*}
Requires: freetype2
Libs: -L\${libdir} -lharfbuzz
Cflags: -I\${includedir}/harfbuzz
PC
}
build_fribidi() {
  local s; s=$(fetch fribidi)
  # No --host: fribidi's config.sub rejects wasm32.
  [ -x "$s/configure" ] || (cd "$s" && NOCONFIGURE=1 ./autogen.sh)
  em_autotools "$s" --disable-docs
}
build_unibreak() {
  local s; s=$(fetch unibreak)
  (cd "$s" && NOCONFIGURE=1 ./autogen.sh)
  em_autotools "$s"
}
build_sodium() {
  local s; s=$(fetch sodium)
  (cd "$s" && ./autogen.sh -s)
  em_autotools "$s" --without-pthreads --disable-ssp --disable-asm --disable-pie
}

pids=()
names=()
for step in sdl2 box2d freetype_harfbuzz fribidi unibreak sodium; do
  ( "build_$step" ) >"$work/logs/$step.log" 2>&1 &
  pids+=($!)
  names+=("$step")
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    say "${names[$i]} built"
  else
    echo "web_deps: ${names[$i]} failed; the end of its log:" >&2
    tail -30 "$work/logs/${names[$i]}.log" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1

# The .pc files and CMake configs name the staging folder; point them at the final place.
grep -rlF "$stage" "$stage" 2>/dev/null | while read -r f; do
  case "$f" in *.a|*.o) continue ;; esac
  sed -i "s|$stage|$prefix|g" "$f"
done
for lib in "${libs[@]}"; do echo "${source_of[$lib]} ${version_of[$lib]}"; done > "$stage/VERSIONS"
touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
say "done"
echo "$prefix"
