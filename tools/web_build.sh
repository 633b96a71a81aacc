#!/usr/bin/env bash
# Builds the browser version of the game into build/web/page (game.js, game.wasm, game.data and the
# page); prints that folder as the last line. The libraries come from tools/web_deps.sh (cached outside
# the clone), so only the game itself compiles here.
set -euo pipefail
trap 'echo "web_build: failed (exit $?): $BASH_COMMAND" >&2' ERR
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix=$("$root_dir/tools/web_deps.sh" | tail -1)
[ -f "$prefix/.complete" ] || { echo "web_build: tools/web_deps.sh gave no library prefix" >&2; exit 1; }
# Emscripten 3.1.6 under Node 20: Debian's acorn and friends, and no global fetch.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
# pkg-config sees the browser libraries only, never the host's.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=
build="$root_dir/build/web"
if [ ! -f "$build/CMakeCache.txt" ] || ! grep -q "KHV_WEB_PREFIX:PATH=$prefix\$" "$build/CMakeCache.txt"; then
  # Another library prefix: what the last configure found there is stale.
  rm -f "$build/CMakeCache.txt"
  emcmake cmake -S "$root_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKHV_WEB_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" >&2
fi
cmake --build "$build" -j"${KHV_WEB_JOBS:-8}" --target khvostoboi >&2
echo "$build/page"
