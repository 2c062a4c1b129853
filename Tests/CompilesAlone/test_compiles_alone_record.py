"""The record of files that compiled alone: a file is compiled again exactly
when its text, a project header it reaches, or its flags changed."""
import importlib.util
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


if __name__ == "__main__":
    unittest.main()
