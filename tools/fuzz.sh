#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer (clang, AddressSanitizer and UBSan) for a given time.
#   tools/fuzz.sh NAME SECONDS [libFuzzer options...]     e.g. tools/fuzz.sh profile_reader 60
#   tools/fuzz.sh --list                                  the targets (tests/fuzz/*_fuzz.cpp)
# The run starts from a copy of the seed corpus tests/fuzz/corpus/NAME in build/fuzz/corpus/NAME, so new
# inputs never land in the repository; crashes are written to build/fuzz/crashes/NAME/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--list" ]]; then
  for f in tests/fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done
  exit 0
fi
if [[ $# -lt 2 ]]; then
  echo "usage: tools/fuzz.sh NAME SECONDS [libFuzzer options...]   (tools/fuzz.sh --list for the names)" >&2
  exit 2
fi
name="$1"; seconds="$2"; shift 2
[[ -f "tests/fuzz/${name}_fuzz.cpp" ]] || { echo "no fuzz target ${name}" >&2; exit 2; }
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKHV_SANITIZE=ON -DKHV_FUZZ=ON >/dev/null
cmake --build build/fuzz -j"$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target "khv_fuzz_${name}"
mkdir -p "build/fuzz/corpus/${name}" "build/fuzz/crashes/${name}"
cp -n "tests/fuzz/corpus/${name}/"* "build/fuzz/corpus/${name}/" 2>/dev/null || true
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "build/fuzz/khv_fuzz_${name}" -max_total_time="${seconds}" -max_len=70000 -timeout=10 \
  -artifact_prefix="build/fuzz/crashes/${name}/" "$@" "build/fuzz/corpus/${name}"
