#!/usr/bin/env python3
"""Compiles every source and header of the two libraries on its own, for syntax only.

The build compiles sources in unity batches, where a file also sees what the files
before it in its batch included: a file that forgot an include of its own still
builds, until a new file or another batch cut moves it. This check compiles
every .cpp file alone, and every header alone through a file that includes
only it, with the flags of its library in a configured, built tree (its
generated moc headers must exist). Neither a .cpp file that includes its
header first nor one that opens its batch stands for a check: a template
instantiated there (a smart pointer's deleter, a QPointer's cast, a
std::function's call) is compiled at the end of the translation unit, where
the rest of the .cpp file, or of the batch, has included the types the header
or the file only names.

A file that compiled alone still does while its own text, the project headers
it reaches, its library's flags and the toolchain stay the same. The check keeps
a key of all four for each file that passed in `compiles-alone.record` (beside
this script; commit it with the files it names), and compiles only the files
whose key is new, so a clean clone checks what changed since the record.

Usage: check-compiles-alone.py <build tree> [jobs [file…]]
With files named, checks only those, and always, whatever the record says;
the other files' keys stay in the record as they were.
"""
import hashlib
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
PROJECT_INCLUDES = re.compile(r'^\s*#\s*include\s*[<"]((?:MirelNotes|MirelNotesCore)/[^">]+|[^"/>][^">]*)[">]', re.MULTILINE)
RECORD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "compiles-alone.record")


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


def files_to_check():
    for folder in LIBRARIES:
        for directory, _, names in sorted(os.walk(os.path.join(SOURCES, folder))):
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    yield folder, os.path.join(directory, name)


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


def relative(path):
    return os.path.relpath(path, ROOT)


def toolchain_key(command, directory):
    """The compiler's and Qt's versions, as the preprocessor tells them."""
    probe = "#include <QtCore/qglobal.h>\n"
    paths = [word for word in command[1:] if word.startswith(("-I", "-isystem", "/"))]
    run = subprocess.run([command[0], "-dM", "-E", "-x", "c++", "-"] + paths, cwd=directory, input=probe,
                         capture_output=True, text=True, errors="replace")
    if run.returncode != 0:
        sys.exit(f"The compiler could not tell its and Qt's versions:\n{run.stderr}")
    versions = sorted(line for line in run.stdout.splitlines() if "VERSION" in line)
    return hashlib.sha256("\n".join(versions).encode()).hexdigest()


class FileKeys:
    """A file's key: its text, the texts of the project headers it reaches
    (followed through their own includes), its flags without the clone's and
    the build tree's paths, and the toolchain."""

    def __init__(self, flags, build):
        self.flags, self.build, self.texts, self.reach = flags, build, {}, {}
        command, directory = flags["MirelNotes"]
        self.toolchain = toolchain_key(command, directory)

    def text(self, path):
        if path not in self.texts:
            with open(path, "rb") as f:
                self.texts[path] = f.read()
        return self.texts[path]

    def resolve(self, including, name):
        for base in (os.path.dirname(including), SOURCES):
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate) and candidate.startswith(SOURCES + os.sep):
                return candidate
        return None

    def reached(self, path):
        """Every project file the path includes, itself too, in a stable order."""
        if path in self.reach:
            return self.reach[path]
        seen, pending = set(), [path]
        while pending:
            current = pending.pop()
            if current in seen:
                continue
            seen.add(current)
            for name in PROJECT_INCLUDES.findall(self.text(current).decode("utf-8", "replace")):
                found = self.resolve(current, name)
                if found:
                    pending.append(found)
        self.reach[path] = sorted(seen)
        return self.reach[path]

    def of(self, folder, path):
        command, _ = self.flags.get(path, self.flags[folder])
        digest = hashlib.sha256(self.toolchain.encode())
        for word in command[1:]:
            # Debug information cannot change whether a file compiles alone.
            if word.startswith("-g"):
                continue
            digest.update(word.replace(self.build, "<build>").replace(ROOT, "<root>").encode() + b"\0")
        for reached in self.reached(path):
            digest.update(relative(reached).encode() + b"\0" + hashlib.sha256(self.text(reached)).digest())
        return digest.hexdigest()


def read_record():
    record = {}
    if os.path.exists(RECORD):
        with open(RECORD, encoding="utf-8") as f:
            for line in f:
                path, _, key = line.rstrip("\n").rpartition(" ")
                if path:
                    record[path] = key
    return record


def write_record(record, passed, kept_paths):
    """Keeps the keys of the files in kept_paths that passed before, and adds
    those that passed now; written through a temporary file, so a stopped run
    leaves the old record."""
    kept = {path: key for path, key in record.items() if path in kept_paths}
    kept.update(passed)
    if kept == record:
        return
    temporary = RECORD + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write("".join(f"{path} {key}\n" for path, key in sorted(kept.items())))
    os.replace(temporary, RECORD)


def kept_paths(record, work, named, failed):
    """The files whose earlier keys stay in the record. A full run keeps only
    the files it still checks (a removed file leaves it); a run over named
    files checks a few and leaves the others' keys as they are, so that a
    clean clone still skips them. A file that failed now loses its key."""
    failing = {relative(path) for path, _ in failed}
    checked = set(record) if named else {relative(path) for _, path in work}
    return checked - failing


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
        work = list(files_to_check())
    keys = FileKeys(flags, build)
    record = read_record()
    todo = [item for item in work if named or record.get(relative(item[1])) != keys.of(*item)]
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda item: compile_alone(*flags.get(item[1], flags[item[0]]), item[1]), todo))
    failed = [(path, errors) for path, status, errors in results if status != 0]
    for path, errors in failed:
        print(f"{relative(path)} does not compile on its own:\n{errors or '(the compiler stopped without a message)'}")
    passed = {relative(path): keys.of(folder, path) for (folder, path), (_, status, _) in zip(todo, results) if status == 0}
    write_record(record, passed, kept_paths(record, work, named, failed))
    print(f"{len(work) - len(failed)} of {len(work)} files compile on their own "
          f"({len(todo)} compiled, {len(work) - len(todo)} unchanged since they last did)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
