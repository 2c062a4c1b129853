"""The record of files that compiled alone: a file is compiled again exactly
when its text, a project header it reaches, or its flags changed."""
import contextlib
import importlib.util
import io
import json
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "cmake", "check-compiles-alone.py")


def load_check():
    spec = importlib.util.spec_from_file_location("check_compiles_alone", SCRIPT)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class RecordKeys(unittest.TestCase):
    def setUp(self):
        self.check = load_check()
        self.root = tempfile.mkdtemp()
        self.check.ROOT = self.root
        self.check.SOURCES = os.path.join(self.root, "Sources")
        self.check.RECORD = os.path.join(self.root, "record")
        self.write("MirelNotes/Room/Page.cpp", '#include "Page.h"\n#include <QString>\n')
        self.write("MirelNotes/Room/Page.h", '#include "MirelNotesCore/Notes/Note.h"\n')
        self.write("MirelNotesCore/Notes/Note.h", '#include "Text.h"\n')
        self.write("MirelNotesCore/Notes/Text.h", "struct Text {};\n")
        self.write("MirelNotesCore/Notes/Other.h", "struct Other {};\n")
        self.build = os.path.join(self.root, "build")
        os.makedirs(self.build)
        self.flags = {"MirelNotes": (["true", f"-I{self.root}/Sources", f"-I{self.build}/gen", "-DX=1"], self.build),
                      "MirelNotesCore": (["true", "-DY=1"], self.build)}

    def write(self, name, text):
        path = os.path.join(self.root, "Sources", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def key(self, flags=None, build=None):
        keys = self.check.FileKeys(flags or self.flags, build or self.build)
        return keys.of("MirelNotes", os.path.join(self.root, "Sources", "MirelNotes/Room/Page.cpp"))

    def test_a_change_the_file_can_see_gives_a_new_key(self):
        before = self.key()
        self.assertEqual(self.key(), before, "the same tree gives the same key")
        changes = [
            ("its own text", "MirelNotes/Room/Page.cpp", '#include "Page.h"\n#include <QList>\n'),
            ("its header", "MirelNotes/Room/Page.h", '#include "MirelNotesCore/Notes/Note.h"\nint x;\n'),
            ("a header two steps away", "MirelNotesCore/Notes/Text.h", "struct Text { int y; };\n"),
        ]
        for what, name, text in changes:
            with self.subTest(what):
                path = os.path.join(self.root, "Sources", name)
                with open(path) as f:
                    old = f.read()
                self.write(name, text)
                self.assertNotEqual(self.key(), before)
                self.write(name, old)
                self.assertEqual(self.key(), before)

    def test_what_the_file_cannot_see_keeps_its_key(self):
        before = self.key()
        self.write("MirelNotesCore/Notes/Other.h", "struct Other { int z; };\n")
        self.assertEqual(self.key(), before, "a header it does not reach")
        moved = self.root + " moved é"
        os.rename(self.root, moved)
        self.check.ROOT, self.check.SOURCES = moved, os.path.join(moved, "Sources")
        flags = {folder: ([word.replace(self.root, moved) for word in command], directory.replace(self.root, moved))
                 for folder, (command, directory) in self.flags.items()}
        self.root = moved
        self.assertEqual(self.key(flags, os.path.join(moved, "build")), before, "another clone's paths")

    def test_other_flags_give_a_new_key(self):
        flags = dict(self.flags)
        flags["MirelNotes"] = (self.flags["MirelNotes"][0][:-1] + ["-DX=2"], self.build)
        self.assertNotEqual(self.key(flags), self.key())

    def test_the_record_keeps_what_passed_and_is_still_checked(self):
        self.check.write_record({}, {"a.cpp": "1", "b.h": "2"}, {"a.cpp", "b.h", "c.cpp"})
        self.assertEqual(self.check.read_record(), {"a.cpp": "1", "b.h": "2"})
        # b.h is gone, a.cpp passed again with a new key, c.cpp failed: it is not recorded.
        self.check.write_record(self.check.read_record(), {"a.cpp": "3"}, {"a.cpp", "c.cpp"})
        self.assertEqual(self.check.read_record(), {"a.cpp": "3"})


class RunsOverATree(unittest.TestCase):
    """The check run as the build runs it, over a small configured tree whose
    compiler notes each file it is given and fails on any that reads "broken"."""

    FILES = {"MirelNotes/Room/Page.cpp": "int page;\n", "MirelNotes/Room/Shelf.cpp": "int shelf;\n",
             "MirelNotesCore/Notes/Note.h": "struct Note {};\n"}

    def setUp(self):
        self.check = load_check()
        self.root = tempfile.mkdtemp()
        self.check.ROOT = self.root
        self.check.SOURCES = os.path.join(self.root, "Sources")
        self.check.RECORD = os.path.join(self.root, "record")
        for name, text in self.FILES.items():
            self.write(name, text)
        self.build = os.path.join(self.root, "build")
        os.makedirs(self.build)
        self.compiled = os.path.join(self.root, "compiled")
        compiler = os.path.join(self.root, "cc")
        with open(compiler, "w") as f:
            f.write('#!/bin/sh\n'
                    'eval last=\\${$#}\n'
                    'case "$*" in *-dM*) exit 0;; esac\n'
                    'if [ "$last" = - ]; then last=$(sed -n \'s/#include "\\(.*\\)"/\\1/p\'); '
                    f'last="{self.root}/Sources/$last"; fi\n'
                    f'echo "$last" >> "{self.compiled}"\n'
                    'if grep -q broken "$last"; then echo "$last: error: broken" >&2; exit 1; fi\n')
        os.chmod(compiler, 0o755)
        entries = [{"directory": self.build, "file": os.path.join(self.build, f"unity_{target}.cxx"),
                    "command": f"{compiler} -I{self.root}/Sources -o {target}/unity.o -c unity_{target}.cxx"}
                   for target in ("Sources/MirelNotes/CMakeFiles/MirelNotesApp.dir",
                                  "Sources/MirelNotesCore/CMakeFiles/MirelNotesCore.dir")]
        with open(os.path.join(self.build, "compile_commands.json"), "w") as f:
            json.dump(entries, f)

    def write(self, name, text):
        path = os.path.join(self.root, "Sources", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def run_check(self, *named):
        """The check's exit status, and the files it compiled."""
        if os.path.exists(self.compiled):
            os.remove(self.compiled)
        argv = sys.argv
        sys.argv = ["check-compiles-alone.py", self.build, "2"] + [os.path.join(self.root, "Sources", n) for n in named]
        try:
            with contextlib.redirect_stdout(io.StringIO()):
                status = self.check.main()
        finally:
            sys.argv = argv
        compiled = []
        if os.path.exists(self.compiled):
            with open(self.compiled) as f:
                compiled = sorted(os.path.relpath(line.strip(), os.path.join(self.root, "Sources")) for line in f)
        return status, compiled

    def recorded(self):
        return sorted(path.replace("Sources/", "", 1) for path in self.check.read_record())

    def test_a_full_run_records_every_file_and_the_next_compiles_none(self):
        self.assertEqual(self.run_check(), (0, sorted(self.FILES)))
        self.assertEqual(self.recorded(), sorted(self.FILES))
        self.assertEqual(self.run_check(), (0, []), "an unchanged tree is not compiled again")

    def test_naming_files_leaves_the_other_files_records_as_they_are(self):
        self.run_check()
        before = self.check.read_record()
        self.write("MirelNotes/Room/Page.cpp", "int page2;\n")
        self.assertEqual(self.run_check("MirelNotes/Room/Page.cpp"), (0, ["MirelNotes/Room/Page.cpp"]))
        after = self.check.read_record()
        self.assertEqual(sorted(after), sorted(before), "no file's record is lost")
        self.assertNotEqual(after["Sources/MirelNotes/Room/Page.cpp"], before["Sources/MirelNotes/Room/Page.cpp"])
        self.assertEqual({k: v for k, v in after.items() if "Page" not in k}, {k: v for k, v in before.items() if "Page" not in k})
        self.assertEqual(self.run_check(), (0, []), "a clean clone after the named run compiles nothing")

    def test_a_named_file_that_fails_loses_its_record_and_only_its_own(self):
        self.run_check()
        self.write("MirelNotes/Room/Shelf.cpp", "broken\n")
        self.assertEqual(self.run_check("MirelNotes/Room/Shelf.cpp"), (1, ["MirelNotes/Room/Shelf.cpp"]))
        self.assertEqual(self.recorded(), ["MirelNotes/Room/Page.cpp", "MirelNotesCore/Notes/Note.h"])
        self.write("MirelNotes/Room/Shelf.cpp", "int shelf;\n")
        self.assertEqual(self.run_check(), (0, ["MirelNotes/Room/Shelf.cpp"]), "a full run compiles it again")

    def test_a_header_its_source_includes_first_and_a_batch_opener_are_compiled_alone(self):
        # The templates a header instantiates are compiled at the end of its
        # .cpp file, or of the batch that file opens, where later includes
        # have made its types whole: neither compile stands for the file's own.
        self.write("MirelNotes/Room/Shelf.h", "broken\n")
        self.write("MirelNotes/Room/Shelf.cpp", '#include "Shelf.h"\n')
        unity = os.path.join(self.build, "Sources", "MirelNotes", "Unity")
        os.makedirs(unity)
        with open(os.path.join(unity, "unity_batch0_cxx.cxx"), "w") as f:
            f.write(f'/* generated */\n#include "{self.root}/Sources/MirelNotes/Room/Page.cpp"\n')
        status, compiled = self.run_check()
        self.assertEqual(status, 1)
        self.assertIn("MirelNotes/Room/Shelf.h", compiled)
        self.assertIn("MirelNotes/Room/Page.cpp", compiled)
        self.assertNotIn("Sources/MirelNotes/Room/Shelf.h", self.check.read_record())

    def test_a_full_run_forgets_a_removed_file(self):
        self.run_check()
        os.remove(os.path.join(self.root, "Sources", "MirelNotes/Room/Shelf.cpp"))
        self.assertEqual(self.run_check(), (0, []))
        self.assertEqual(self.recorded(), ["MirelNotes/Room/Page.cpp", "MirelNotesCore/Notes/Note.h"])


if __name__ == "__main__":
    unittest.main()
