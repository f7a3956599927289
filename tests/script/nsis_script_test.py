#!/usr/bin/python3
# The benchmark's NSIS peers install what a setup installs: bench/nsis_script.sh, given a manifest that holds a
# line repeated right after itself (written once), an earlier line repeated later (written again), files.txt under
# an item of its own (installed; only the manifest's own line is not), a "_" file (not installed) and a path
# nested one folder deeper than the build allows (the program writes it whole), writes each file the program's
# rule writes, in its folder, in the same order; and makensis accepts the script. The native test
# InstalledList.SetupWritesWhatTheToolLists shows that a setup run writes that same list.
#     nsis_script_test.py PAYLOAD_TOOL FIXTURE_PAYLOAD
import pathlib
import re
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "bench" / "nsis_script.sh"
# What a setup writes for tests/script/peer-payload/files.txt, write by write.
EXPECTED = ["index.htm", "magic/mag1.gif", "index.htm", "files.txt", "story/maps/map01.gif", "about.htm"]


def installed_by(script, payload):
    """The guide paths an NSIS script installs, in order: each File goes into the last SetOutPath's folder."""
    paths, folder = [], None
    for line in script.splitlines():
        if match := re.fullmatch(r'SetOutPath "\$INSTDIR(.*)"', line):
            folder = match.group(1).lstrip("\\").replace("\\", "/")
        elif match := re.fullmatch(r'File "(.*)"', line):
            source = pathlib.Path(match.group(1))
            assert folder is not None, "a File before any SetOutPath"
            # The peer installs the payload's own file of that path under that folder.
            paths.append((folder + "/" if folder else "") + source.name)
            if source.relative_to(payload).as_posix() != paths[-1]:
                paths[-1] += f" (from {source})"
    return paths


def main():
    tool, payload = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    failures = []

    def check(condition, what):
        print(("ok   " if condition else "FAIL ") + what)
        if not condition:
            failures.append(what)

    listed = subprocess.run([tool, "--installed", str(payload)], capture_output=True, text=True, check=True)
    check(listed.stdout.splitlines() == EXPECTED, f"the tool lists the program's writes: {listed.stdout.split()}")
    with tempfile.TemporaryDirectory() as work:
        output = pathlib.Path(work) / "peer.exe"
        made = subprocess.run(["bash", str(SCRIPT), tool, str(payload), "stored", str(output)], capture_output=True,
                              text=True)
        check(made.returncode == 0, f"the script is written ({made.stderr.strip()})")
        peer = installed_by(made.stdout, payload)
        check(peer == EXPECTED, f"the peer installs the same files in the same order: {peer}")
        (pathlib.Path(work) / "peer.nsi").write_text(made.stdout)
        built = subprocess.run(["makensis", "-V1", str(pathlib.Path(work) / "peer.nsi")], capture_output=True,
                               text=True)
        check(built.returncode == 0 and output.is_file(), f"makensis builds the peer ({built.stdout.strip()})")
        broken = subprocess.run(["bash", str(SCRIPT), "/bin/false", str(payload), "stored", str(output)],
                                capture_output=True, text=True)
        check(broken.returncode != 0 and "Section" not in broken.stdout,
              "a tool that fails stops the script before it writes anything")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
