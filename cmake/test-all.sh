#!/usr/bin/env bash
# Builds and runs every test: the debug tree with the application's tests (and a
# check that every source and header of the libraries compiles on its own), then
# the core library and its tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the core library optimised, where GCC's
# flow warnings (errors here) differ from an unoptimised build's; those two
# builds run beside the debug tests.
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
  phases+=("$(printf '%-48s %4d s%s' "$name" $((SECONDS - start)) "$([ $status -eq 0 ] || echo '  (failed)')")")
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

# The sanitizer and optimised builds run beside the debug tests at the lowest
# priority: the tests spend much of their time waiting on windows, timers and
# other processes, and the builds take the cores they leave idle without
# taking any from them. Their output goes to a log, shown when one fails.
side_log=build/side-builds.log
side_builds() {
  cmake --preset asan && nice -n 19 cmake --build --preset asan -j "$jobs" &&
    cmake --preset core-release && nice -n 19 cmake --build --preset core-release -j "$jobs"
}
mkdir -p build
export -f side_builds
export jobs
setsid bash -c side_builds >"$side_log" 2>&1 &
side_pid=$!
trap 'kill -- -"$side_pid" 2>/dev/null || true' EXIT
wait_for_side_builds() {
  local status=0
  wait "$side_pid" || status=$?
  if [ $status -ne 0 ]; then
    tail -n 60 "$side_log"
  fi
  return $status
}

# On a failure, the assertions that failed are printed again last, where a
# log cut to its end still shows them.
run_tests() {
  local preset="$1" status=0
  ctest --preset "$preset" -j "$jobs" || status=$?
  if [ $status -ne 0 ]; then
    echo "== Failed assertions ($preset)"
    grep -a -B 3 -A 12 -E ': Failure$|^\[  FAILED  \]|Timeout|\*\*\*Exception' \
      "build/$preset/Testing/Temporary/LastTest.log" | grep -av 'dev\.kmarlo\.' | tail -n 80 || true
  fi
  return $status
}

run_phase "tests"                run_tests debug
run_phase "sanitizer and optimised builds, after the tests" wait_for_side_builds
run_phase "sanitizer tests"      run_tests asan
summary
