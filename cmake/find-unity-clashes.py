#!/usr/bin/env python3
"""Finds the files that must not share a unity batch and writes cmake/unity-clashes.txt.

Compiles every target's files for syntax only, first all of a target's files in one
batch, then in the batches the build will use, and reads GCC's diagnostics: an error
in one file whose notes point at another file of ours (a second definition, an
ambiguous call) makes the two a pair; an error that points nowhere else makes its
file compile alone. Repeats until a pass finds nothing new. Takes a few minutes:
run it when a build fails inside a Unity/unity_*.cxx file, and commit the result.
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLASHES = os.path.join(ROOT, "cmake", "unity-clashes.txt")
HEADER = """# Files that must not share a unity batch: a pair on a line defines a private
# helper (anonymous namespace or static) under the same name twice; a name alone
# compiles on its own. Written by cmake/find-unity-clashes.py; names are file
# names, so a move keeps the entry.
"""
# The batch size the build uses: MIREL_UNITY_BATCH_SIZE's default in CMakeLists.txt.
BUILD_BATCH_SIZE = int(re.search(r"set\(MIREL_UNITY_BATCH_SIZE (\d+) CACHE",
                                 open(os.path.join(ROOT, "CMakeLists.txt")).read()).group(1))
DIAGNOSTIC = re.compile(r"^(/[^:]+\.(?:cpp|h)):\d+:\d+: (error|note): (.*)")
REDEFINITION = re.compile(r"redefinition of .(.*).$")
WRAPPER = """#!/bin/sh
out=""; prev=""
for a in "$@"; do [ "$prev" = "-o" ] && out="$a"; prev="$a"; done
"$@" -fsyntax-only -fmax-errors=0 -fno-diagnostics-color > "$out.log" 2>&1
: > "$out"
exit 0
"""


def read_clashes():
    pairs, alone = set(), set()
    if os.path.exists(CLASHES):
        for line in open(CLASHES):
            names = line.split()
            if not names or names[0].startswith("#"):
                continue
            if len(names) == 1:
                alone.add(names[0])
            else:
                pairs.add(tuple(sorted(names[:2])))
    return pairs, alone


def write_clashes(pairs, alone):
    with open(CLASHES, "w") as out:
        out.write(HEADER)
        for name in sorted(alone):
            out.write(name + "\n")
        for first, second in sorted(pairs):
            out.write(f"{first} {second}\n")


def compile_pass(build, batch_size, clashes_file, wrapper):
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                    f"-DMIREL_UNITY_BATCH_SIZE={batch_size}", f"-DMIREL_UNITY_CLASHES={clashes_file}",
                    f"-DCMAKE_CXX_COMPILER_LAUNCHER={wrapper}"], check=True, stdout=subprocess.DEVNULL)
    for root, _, files in os.walk(build):
        for name in files:
            if name.endswith(".o.log") or (name.endswith(".o") and "Unity" in root):
                os.remove(os.path.join(root, name))
    subprocess.run(["cmake", "--build", build, "--", "-k", "0"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


INCLUDED_FROM = re.compile(r"^(?:In file included from|\s+from) (/[^:]+\.cpp):\d+")


def diagnostics(build):
    """Yields (file of the error, its message, files its notes name) for every error;
    an error in a header counts as one in the file of ours that included it."""
    for root, _, files in os.walk(build):
        for name in files:
            if not name.endswith(".o.log"):
                continue
            error, includer = None, None
            for line in open(os.path.join(root, name), errors="replace"):
                included = INCLUDED_FROM.match(line)
                if included and ours(included.group(1)):
                    includer = included.group(1)
                match = DIAGNOSTIC.match(line)
                if not match:
                    continue
                path, kind, message = match.groups()
                if kind == "error":
                    if error:
                        yield error
                    error = (path if ours(path) or not includer else includer, message, set())
                    includer = None
                elif error:
                    error[2].add(path)
            if error:
                yield error


def ours(path):
    return path.startswith(ROOT + "/") and path.endswith(".cpp") and "/build/" not in path


def main():
    pairs, alone = read_clashes()
    with tempfile.TemporaryDirectory() as scratch:
        wrapper = os.path.join(scratch, "syntax-only.sh")
        with open(wrapper, "w") as out:
            out.write(WRAPPER)
        os.chmod(wrapper, 0o755)
        build = os.path.join(ROOT, "build", "unity-check")
        # One batch a target finds most pairs at once, but its errors cascade far
        # from their cause, so only the batches as built decide what compiles alone.
        batch_size = 0 if not pairs or "--all" in sys.argv else BUILD_BATCH_SIZE
        while True:
            write_clashes(pairs, alone)
            compile_pass(build, batch_size, CLASHES, wrapper)
            found = 0
            # Every file that defines a name twice defined must stay apart from every
            # other: the error names only the first definition.
            definers = {}
            for path, message, notes in diagnostics(build):
                if not ours(path):
                    continue
                name = os.path.basename(path)
                others = {os.path.basename(n) for n in notes if ours(n) and n != path}
                if not others and batch_size:
                    found += name not in alone
                    alone.add(name)
                redefined = REDEFINITION.search(message)
                if redefined:
                    definers.setdefault(redefined.group(1), set()).update(others | {name})
                for other in others:
                    pair = tuple(sorted((name, other)))
                    found += pair not in pairs
                    pairs.add(pair)
            for files in definers.values():
                for first in files:
                    for second in files:
                        if first < second and (first, second) not in pairs:
                            pairs.add((first, second))
                            found += 1
            print(f"batch size {batch_size or 'all'}: {found} new clashes", file=sys.stderr)
            if found == 0 and batch_size:
                break
            batch_size = BUILD_BATCH_SIZE
    write_clashes(pairs, alone)


if __name__ == "__main__":
    main()
