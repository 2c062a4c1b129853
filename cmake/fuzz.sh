#!/usr/bin/env bash
# Runs the libFuzzer targets of build/fuzz (make fuzz), or folds what they found
# into the tracked seed corpus (make fuzz-merge).
#
#   fuzz.sh run <seconds>   each target for <seconds> on a scratch copy of its
#                           corpus under build/fuzz/corpus; crash files go to
#                           build/fuzz/crashes. Fails when any target crashed.
#   fuzz.sh merge           adds the scratch inputs that reach new coverage to
#                           fuzz/corpus/<Name>, on purpose and nowhere else.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/fuzz"
scratch="$build/corpus"
crashes="$build/crashes"

targets() {
  for f in "$build"/fuzz/fuzz*Fuzz; do
    [ -f "$f" ] && [ -x "$f" ] && echo "$f"
  done
}

# fuzzBlockTokenizerFuzz -> BlockTokenizer
corpus_name() {
  basename "$1" | sed 's/^fuzz//;s/Fuzz$//'
}

run_all() {
  local seconds="$1" failed=() count=0
  mkdir -p "$scratch" "$crashes"
  for target in $(targets); do
    local name; name="$(corpus_name "$target")"
    count=$((count + 1))
    mkdir -p "$scratch/$name"
    [ -d "$here/fuzz/corpus/$name" ] && cp -n "$here/fuzz/corpus/$name"/* "$scratch/$name"/ 2>/dev/null
    echo "== $name: ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$crashes/$name-" "$scratch/$name" >"$build/$name.log" 2>&1; then
      failed+=("$name")
      tail -n 40 "$build/$name.log"
    fi
    grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' "$build/$name.log" | sed 's/^/   /'
  done
  if [ "$count" -eq 0 ]; then
    echo "No fuzz targets in $build/fuzz: build the fuzz preset first." >&2
    return 1
  fi
  if [ ${#failed[@]} -gt 0 ]; then
    echo "Crashed: ${failed[*]} (inputs in $crashes, logs in $build)" >&2
    return 1
  fi
  echo "$count targets ran without a crash."
}

merge_all() {
  for target in $(targets); do
    local name; name="$(corpus_name "$target")"
    [ -d "$scratch/$name" ] || continue
    mkdir -p "$here/fuzz/corpus/$name"
    echo "== $name"
    "$target" -merge=1 "$here/fuzz/corpus/$name" "$scratch/$name" 2>&1 | grep -E 'MERGE-OUTER: [0-9]+ new files' || true
  done
}

case "${1:-}" in
  run) run_all "${2:-60}" ;;
  merge) merge_all ;;
  *) echo "usage: $0 run <seconds> | merge" >&2; exit 2 ;;
esac
