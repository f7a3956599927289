#!/usr/bin/python3
# Where the program's DLLs come from, under Wine. A copy of the program is put in a folder of its own with marker
# DLLs named like system DLLs beside it (tests/dll_search/planted_dll.cpp), Wine is told to prefer a DLL of those
# names from the program's folder (as Windows does for any DLL it does not keep in the system folder), and the
# program is taken through a start, a whole setup, Launch, Help and Exit with Wine's loader trace on. Then:
#   - the program restricts the DLL search (SetDefaultDllDirectories with LOAD_LIBRARY_SEARCH_SYSTEM32) before any
#     DLL that it brings in itself is loaded: only the loader's own loads (Wine's DLLs and the program's static
#     imports) come before the program's first line, and none between that and the restriction;
#   - every DLL loaded into the program comes from the Windows folder (system folder, or the component store for
#     the common controls), none from the program's folder;
#   - no marker DLL was loaded.
# Four names are not planted, because Wine looks for them by the old search order whatever the program restricts:
# Wine loads version.dll before any program code runs; its common controls load uxtheme.dll; and two of its
# libraries resolve delay-loaded imports that way, its input-method library (imm32, which user32 brings in) ole32.dll
# at the first input-method message and its uxtheme msimg32.dll at the first themed drawing.
#     dll_search_test.py DRIVER.exe PROGRAM.exe HELP_FOLDER MARKER.dll   (Linux paths; run in the Wine bench)
import os
import re
import shutil
import subprocess
import sys

# Names of system DLLs that Windows does not keep in its list of known DLLs, and the libraries the program loads
# itself and the ones those ask for by name.
PLANTED = ["dwmapi", "cryptbase", "propsys", "profapi", "userenv", "apphelp", "oleacc",
           "comctl32", "shell32", "shlwapi", "shcore"]
LOADED = re.compile(r'^([0-9a-f]{4}):[0-9a-f]{4}:trace:loaddll:\w+ Loaded L"(.*?)" at \S+: (\w+)')
RESTRICTION = re.compile(r'^([0-9a-f]{4}):[0-9a-f]{4}:Call \w+\.SetDefaultDllDirectories\(0*800\)')
# The relay channel's note that the main thread enters the program: everything loaded before it is the loader's
# (Wine's own DLLs and the program's static imports), everything after it the program's doing.
PROGRAM_STARTS = re.compile(r'^([0-9a-f]{4}):[0-9a-f]{4}:Starting thread proc')


def windows_path(drive_c, path):
    return "C:\\" + os.path.relpath(path, drive_c).replace("/", "\\")


def check_trace(trace_lines, pid):
    """The faults the trace shows for the process pid, as sentences; empty when there are none."""
    faults = []
    started = restricted = False
    loads = 0
    for line in trace_lines:
        if not line.startswith(pid + ":"):
            continue
        if PROGRAM_STARTS.match(line):
            started = True
        elif RESTRICTION.match(line):
            restricted = True
        elif match := LOADED.match(line):
            loads += 1
            path = match.group(2).replace("\\\\", "\\")
            if started and not restricted:
                faults.append(f"{path} was loaded by the program before it restricted the DLL search")
            if not path.lower().startswith("c:\\windows\\") and not path.lower().endswith(".exe"):
                faults.append(f"{path} was loaded from outside the Windows folder")
    if not loads or not started:
        faults.append(f"the trace shows no DLL loads or no program start for process {pid}")
    if not restricted:
        faults.append("the program never restricts its DLL search (no SetDefaultDllDirectories("
                      "LOAD_LIBRARY_SEARCH_SYSTEM32) in the trace)")
    return faults


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: dll_search_test.py DRIVER.exe PROGRAM.exe HELP_FOLDER MARKER.dll")
    driver, program, help_folder, marker = sys.argv[1:]
    drive_c = os.environ["TAVELOR_BENCH_DRIVE_C"]
    work = os.path.join(drive_c, "dll-search")
    shutil.rmtree(work, ignore_errors=True)
    folder = os.path.join(work, "Downloads")
    os.makedirs(folder)
    shutil.copyfile(program, os.path.join(folder, "Tavelor2.exe"))
    shutil.copytree(help_folder, os.path.join(folder, "Helptavelor2"))
    for name in PLANTED:
        shutil.copyfile(marker, os.path.join(folder, name + ".dll"))

    trace_path = os.path.join(work, "trace.txt")
    with open(trace_path, "w") as trace:
        run = subprocess.run(
            ["/usr/lib/wine/wine64", driver, windows_path(drive_c, os.path.join(folder, "Tavelor2.exe")),
             windows_path(drive_c, os.path.join(work, "AppData")), "+pid,+loaddll,+relay", ",".join(PLANTED)],
            stdout=subprocess.PIPE, stderr=trace, stdin=subprocess.DEVNULL, text=True, timeout=600)
    print(run.stdout, end="")
    with open(trace_path, encoding="utf-8", errors="replace") as trace:
        lines = trace.read().splitlines()
    pid = re.search(r"^program: pid ([0-9a-f]{4})", run.stdout, re.MULTILINE)
    faults = [] if run.returncode == 0 else [f"the walk through the program failed (exit {run.returncode})"]
    if pid is None:
        faults.append("the driver did not say which process the program is")
    else:
        faults += check_trace(lines, pid.group(1))
        for line in lines:
            if line.startswith(pid.group(1) + ":") and ("trace:loaddll" in line or RESTRICTION.match(line)):
                print("trace: " + line.split(":", 2)[2])
    markers = os.path.join(folder, "planted-dll-loaded.txt")
    if os.path.exists(markers):
        with open(markers, "rb") as f:
            loaded = f.read().decode("utf-16-le", "replace").split()
        faults += [f"the planted {path} was loaded" for path in loaded]
    for fault in faults:
        print(f"FAULT: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
