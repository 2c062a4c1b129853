#!/usr/bin/env bash
# Builds and runs every test: the debug tree with the application's tests (and a
# check that every source and header of the libraries compiles on its own), then
# the core library and its tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the core library optimised, where GCC's
# flow warnings (errors here) differ from an unoptimised build's.
# Prints the time of each phase at the end, so every run shows its margin.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"

phases=()
run_phase() {
  local name="$1"; shift
  local start=$SECONDS
  echo "== $name"
  local status=0
  "$@" || status=$?
  phases+=("$(printf '%-22s %4d s%s' "$name" $((SECONDS - start)) "$([ $status -eq 0 ] || echo '  (failed)')")")
  if [ $status -ne 0 ]; then
    summary
    exit $status
  fi
}
summary() {
  echo "== Phase times"
  printf '%s\n' "${phases[@]}"
}

run_phase "configure"            cmake --preset debug
run_phase "build"                cmake --build --preset debug -j "$jobs"
run_phase "files compile alone"  python3 cmake/check-compiles-alone.py build/debug "$jobs"
run_phase "tests"                ctest --preset debug -j "$jobs"
run_phase "sanitizer configure"  cmake --preset asan
run_phase "sanitizer build"      cmake --build --preset asan -j "$jobs"
run_phase "sanitizer tests"      ctest --preset asan -j "$jobs"
run_phase "optimised configure"  cmake --preset core-release
run_phase "optimised core build" cmake --build --preset core-release -j "$jobs"
summary
