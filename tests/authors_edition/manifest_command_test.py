#!/usr/bin/env python3
# script/manifest as an author runs it, on copies of the author's edition in tests/authors_edition/guide:
#     tests/authors_edition/manifest_command_test.py     (TAVELOR_HOST_TOOLS: where the command builds its tool)
# --check names the changes and writes nothing; a run writes expected-files.txt byte for byte and a second finds
# nothing to do; every run names the "_" file the program carries but does not install; refused files and the build's
# faults are each named with their path, and nothing is written. The manifest in payload/ agrees with its folder,
# whichever guide it holds.
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
COMMAND = ROOT / "script" / "manifest"
# What the command says the edition adds, drops and renames (the native tests read the same file).
CHANGES = (HERE / "expected-changes.txt").read_text().splitlines()


def embedded_only(path):
    return f"warning: {path}: embedded in the program, readable by anyone who has it, not installed"


def unreached(path):
    return f"warning: {path}: installed, but no page reaches it from index.htm"


def manifest(*arguments, cwd=None):
    return subprocess.run([str(COMMAND), *arguments], capture_output=True, text=True, cwd=cwd, timeout=600)


class ManifestCommand(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="manifest_command_"))
        self.guide = self.scratch / "guide"
        shutil.copytree(HERE / "guide", self.guide)
        self.before = (self.guide / "files.txt").read_bytes()

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def test_check_names_the_changes_and_writes_nothing(self):
        run = manifest("--check", str(self.guide))
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(run.stdout.splitlines()[:-1], CHANGES)
        self.assertIn("files.txt is not what the folder needs (5 added, 1 dropped, 1 renamed)", run.stdout)
        self.assertEqual(run.stderr.splitlines(), [embedded_only(f"{self.guide}/_notes.htm")])
        self.assertEqual((self.guide / "files.txt").read_bytes(), self.before)

    def test_list_names_each_change_and_check_still_writes_nothing(self):
        run = manifest("--list", "--check", str(self.guide))
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(run.stdout.splitlines()[:-1], CHANGES)
        self.assertEqual((self.guide / "files.txt").read_bytes(), self.before)

    def test_a_run_writes_the_expected_manifest_and_a_second_finds_it_agrees(self):
        run = manifest(str(self.guide))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.splitlines(), CHANGES + [
            f"manifest: wrote {self.guide}/files.txt: 11 lines, 9 files installed (5 added, 1 dropped, 1 renamed)",
            # maps/old-road.gif, dropped, and maps/world.gif, renamed: a setup deletes neither.
            "manifest: users who installed the earlier edition keep 2 files of it that this edition no longer lists "
            "(dropped, or under an old name) beside this one: a setup deletes nothing"])
        self.assertEqual((self.guide / "files.txt").read_bytes(), (HERE / "expected-files.txt").read_bytes())
        self.assertEqual(sorted(p.name for p in self.guide.iterdir() if p.name.startswith("files.txt")),
                         ["files.txt"], "a staged manifest was left behind")
        self.assertEqual(run.stderr.splitlines(), [embedded_only(f"{self.guide}/_notes.htm")])
        for arguments in ([str(self.guide)], ["--check", str(self.guide)]):
            again = manifest(*arguments)
            self.assertEqual(again.returncode, 0, again.stderr)
            self.assertEqual(again.stdout, f"manifest: {self.guide}/files.txt agrees with the folder: "
                                           "11 lines, 9 files installed\n")
            self.assertEqual(again.stderr.splitlines(), [embedded_only(f"{self.guide}/_notes.htm")])

    def test_refusals_and_the_builds_faults_are_all_named_and_nothing_is_written(self):
        (self.guide / "maps" / "deeper").mkdir()
        shutil.copy(self.guide / "maps" / "world.jpg", self.guide / "maps" / "deeper" / "world.jpg")
        shutil.copy(self.guide / "maps" / "world.jpg", self.guide / "maps" / 'say "cheese".jpg')
        (self.guide / "harbour" / "fake.gif").write_bytes(b"not a picture")
        page = self.guide / "maps" / "index.htm"
        page.write_bytes(page.read_bytes().replace(b'src="world.jpg"', b'src="world.gif"'))
        run = manifest(str(self.guide))
        self.assertEqual(run.returncode, 1)
        g = str(self.guide)
        self.assertEqual(run.stderr.splitlines(), [
            embedded_only(f"{g}/_notes.htm"),
            unreached(f"{g}/harbour/fake.gif"),
            unreached(f"{g}/maps/world.jpg"),
            "warning: 2 files installed that no page reaches from index.htm (named above): link each from a page, or "
            "take those out of the guide if not meant to be there",
            f"refused: {g}/maps/deeper/world.jpg: two folder levels deep: the manifest carries files at the top "
            "level and one subfolder down: move it into maps/ as \"world-2.jpg\" and change the links to it",
            f"refused: {g}/maps/say \"cheese\".jpg: the name holds a double quote, which would end the manifest's "
            "quoted path: rename it to a name such as \"say_cheese.jpg\"",
            f"fault: {g}/harbour/fake.gif: not a GIF picture: its bytes are plain ASCII text: put a GIF picture "
            "itself in its place",
            f"fault: {g}/maps/index.htm:8: link \"world.gif\" leads to no installed file: the guide has "
            f"{g}/maps/world.jpg: write \"world.jpg\" here if that is the one meant, or add {g}/maps/world.gif and "
            "run script/manifest",
            "manifest: nothing written: 2 refused, 2 faults",
        ])
        self.assertEqual((self.guide / "files.txt").read_bytes(), self.before)

    def test_the_manifest_in_payload_agrees_with_its_folder(self):
        # The figures come from payload/files.txt itself: a line a file, the manifest's own and the "_" files not
        # installed.
        lines = (ROOT / "payload" / "files.txt").read_bytes().decode("ascii").split("\r\n")[:-1]
        paths = [line.split(' RCDATA "', 1)[1][:-1].replace("\\", "/") for line in lines]
        embedded_only_paths = [path for path in paths[1:] if path.rsplit("/", 1)[-1].startswith("_")]
        run = manifest("--check", cwd=self.scratch)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stdout, "manifest: payload/files.txt agrees with the folder: "
                                     f"{len(lines)} lines, {len(lines) - 1 - len(embedded_only_paths)} files "
                                     "installed\n")
        self.assertEqual(run.stderr.splitlines(), [embedded_only(f"payload/{path}") for path in embedded_only_paths])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
