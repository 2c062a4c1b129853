#!/bin/sh
# Runs a compile for its diagnostics only (-fsyntax-only: parsed, checked and
# every template instantiated, no code made), then leaves the empty object file
# the build tracks, so the file compiles again only when it or a header it
# reads changes. For targets that are compiled and never linked.
out=""
previous=""
for argument in "$@"; do
  [ "$previous" = "-o" ] && out="$argument"
  previous="$argument"
done
"$@" -fsyntax-only && : >"$out"
