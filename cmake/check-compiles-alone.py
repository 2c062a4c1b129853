#!/usr/bin/env python3
"""Compiles every source and header of the two libraries on its own, for syntax only.

The build compiles sources in unity batches, where a file also sees what the files
before it in its batch included: a file that forgot an include of its own still
builds, until a new file or another batch cut moves it. This check compiles each
.cpp file alone, and each header alone unless its own .cpp file includes it first
(compiling that .cpp file alone checks the header alone too), with the flags of
its library in a configured, built tree (its generated moc headers must exist).
A file that opens its unity batch in that tree was compiled alone by the build
itself and is left out.

Usage: check-compiles-alone.py <build tree> [jobs [file…]]
With files named, checks only those (each whatever its place in a batch).
"""
import glob
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = os.path.join(ROOT, "Sources")
# Each library's folder under Sources and the target whose flags its files use.
LIBRARIES = {"MirelNotesCore": "MirelNotesCore.dir", "MirelNotes": "MirelNotesApp.dir"}
FIRST_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def batch_openers(build):
    """The files that come first in a unity batch of the built tree."""
    openers = set()
    for batch in glob.glob(os.path.join(build, "Sources", "**", "Unity", "unity_*.cxx"), recursive=True):
        with open(batch, encoding="utf-8") as f:
            first = FIRST_INCLUDE.search(f.read())
        if first:
            openers.add(os.path.normpath(first.group(1)))
    return openers


def without_input_and_output(command):
    kept, skip = [], False
    for word in shlex.split(command):
        if skip:
            skip = False
        elif word in ("-o", "-c"):
            skip = True
        else:
            kept.append(word)
    return kept


def library_flags(build):
    """The compile command of each library, and of each file compiled outside
    a batch (main.cpp, of the program), without its input and output."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    flags = {}
    for entry in entries:
        flags[os.path.normpath(entry["file"])] = (without_input_and_output(entry["command"]), entry["directory"])
    for folder, target in LIBRARIES.items():
        for entry in entries:
            if f"/{target}/" in entry["command"]:
                flags[folder] = (without_input_and_output(entry["command"]), entry["directory"])
                break
        if folder not in flags:
            sys.exit(f"{build}/compile_commands.json has no command for {target}: configure the tree first")
    return flags


def checked_through_its_source(header):
    """Whether the header's own .cpp file includes it before anything else."""
    source = header[:-2] + ".cpp"
    if not os.path.exists(source):
        return False
    with open(source, encoding="utf-8") as f:
        first = FIRST_INCLUDE.search(f.read())
    name = os.path.basename(header)
    return first is not None and first.group(1) in (name, os.path.relpath(header, SOURCES))


def files_to_check(openers):
    for folder in LIBRARIES:
        for directory, _, names in sorted(os.walk(os.path.join(SOURCES, folder))):
            for name in sorted(names):
                path = os.path.join(directory, name)
                if name.endswith(".cpp") and path not in openers:
                    yield folder, path
                elif name.endswith(".h") and not checked_through_its_source(path):
                    yield folder, path


def compile_alone(command, directory, path):
    if path.endswith(".cpp"):
        run = subprocess.run(command + ["-fsyntax-only", path], cwd=directory, capture_output=True, text=True)
    else:
        # Through a one-line file, so that the header is not the main file
        # (where `#pragma once` warns).
        include = f'#include "{os.path.relpath(path, SOURCES)}"\n'
        run = subprocess.run(command + ["-fsyntax-only", "-x", "c++", "-"], cwd=directory, input=include,
                             capture_output=True, text=True)
    # A compiler ended by a signal (out of memory) says nothing: name the signal.
    errors = run.stderr or (f"ended by signal {-run.returncode}" if run.returncode < 0 else "")
    return path, run.returncode, errors


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    flags = library_flags(build)
    named = [os.path.abspath(path) for path in sys.argv[3:]]
    if named:
        work = [(os.path.relpath(path, SOURCES).split(os.sep)[0], path) for path in named]
    else:
        work = list(files_to_check(batch_openers(build)))
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda item: compile_alone(*flags.get(item[1], flags[item[0]]), item[1]), work))
    failed = [(path, errors) for path, status, errors in results if status != 0]
    for path, errors in failed:
        print(f"{os.path.relpath(path, ROOT)} does not compile on its own:\n{errors or '(the compiler stopped without a message)'}")
    print(f"{len(work) - len(failed)} of {len(work)} files compile on their own")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
