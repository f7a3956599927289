#!/usr/bin/python3
# The programs' static imports are all DLLs that Windows takes from its system folder
# (tools/release/check_imports.py), and
# the check names a DLL outside that list: a small program that imports the common controls is refused by name.
#     check_imports_test.py FIXTURE.exe PROGRAM.exe...
import pathlib
import subprocess
import sys

CHECK = pathlib.Path(__file__).resolve().parents[2] / "tools" / "release" / "check_imports.py"


def main():
    fixture, programs = sys.argv[1], sys.argv[2:]
    failures = []
    shipped = subprocess.run([sys.executable, str(CHECK), *programs], capture_output=True, text=True)
    print(shipped.stdout + shipped.stderr, end="")
    if shipped.returncode != 0 or not programs:
        failures.append("the programs import DLLs outside the list")
    refused = subprocess.run([sys.executable, str(CHECK), fixture], capture_output=True, text=True)
    print(refused.stdout + refused.stderr, end="")
    if refused.returncode != 1 or "imports comctl32.dll" not in refused.stdout.lower():
        failures.append("the fixture's import of COMCTL32.dll is not named")
    for failure in failures:
        print(f"FAIL {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
