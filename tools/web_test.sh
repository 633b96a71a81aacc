#!/usr/bin/env bash
# ./test web: builds the browser version, serves it on 127.0.0.1 and checks it in Debian's headless
# Chromium, driven by playwright-core from npm (pointed at /usr/bin/chromium: nothing downloads a browser).
# Prints web_transfer_mb, web_first_interactive_ms, where a round's frames go (web_round_work_p99_ms,
# web_round_triangles, web_round_kept_share) and web_round_p99_ms last.
set -euo pipefail
trap 'echo "web_test: failed (exit $?): $BASH_COMMAND" >&2' ERR
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
page=$("$root_dir/tools/web_build.sh" | tail -1)

# playwright-core, pinned, installed once into the cache beside the browser libraries.
node_dir="${KHV_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/khvostoboi-web}/node"
playwright_version=1.57.0
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ] ||
   ! grep -q "\"version\": \"$playwright_version\"" "$node_dir/node_modules/playwright-core/package.json"; then
  mkdir -p "$node_dir"
  printf '{"private": true, "dependencies": {"playwright-core": "%s"}}\n' "$playwright_version" > "$node_dir/package.json"
  (cd "$node_dir" && env -u NODE_OPTIONS npm install --no-audit --no-fund --silent >&2)
fi

# What a compressing server sends: the page's files gzipped.
python3 - "$page" <<'PY'
import gzip, os, sys
page = sys.argv[1]
total = 0
for name in sorted(os.listdir(page)):
    path = os.path.join(page, name)
    if os.path.isfile(path):
        with open(path, "rb") as f:
            total += len(gzip.compress(f.read(), 9))
print(f"web_transfer_mb: {total / 1e6:.2f}")
PY

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done
# playwright-core needs Node's fetch, which the emscripten steps turn off.
env -u NODE_OPTIONS NODE_PATH="$node_dir/node_modules" KHV_WEB_URL="http://127.0.0.1:$port/" \
  node "$root_dir/tests/web/browser_checks.mjs"
