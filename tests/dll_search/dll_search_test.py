#!/usr/bin/python3
# Where the program's DLLs come from, under Wine. A copy of the program is put in a folder of its own with marker
# DLLs named like system DLLs beside it (tests/dll_search/planted_dll.cpp), Wine is told to prefer a DLL of those
# names from the program's folder (as Windows does for any DLL it does not keep in the system folder), and the
# program is taken through a start, a whole setup, Launch, Help and Exit with Wine's loader trace on. Then:
#   - the program restricts the DLL search before any DLL that it brings in itself is loaded: only the loader's own
#     loads (Wine's DLLs and the program's static imports) come before the program's first line, and none between
#     that and the restriction. The restriction is SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); with
#     --older-windows, for the program's test build that is told SetDefaultDllDirectories is missing
#     (Tavelor2_older_windows), it is the older SetDllDirectoryW(L""), and SetDefaultDllDirectories is never called;
#     with --windows-8.1, for the program's test build for Windows 8.1 (Tavelor2_windows81), whose windows take their
#     DPI from shcore, the program loads shcore.dll itself (by its system-folder path, as every library it loads);
#   - every library the program loads itself by its full path in the system folder is loaded with the flag that
#     keeps its own imports out of the program's folder: LOAD_LIBRARY_SEARCH_SYSTEM32 where the search is
#     restricted, LOAD_WITH_ALTERED_SEARCH_PATH on the older Windows; the common controls alone go by their name
#     (their version 6 is found through the program's manifest);
#   - every DLL loaded into the program comes from the Windows folder (system folder, or the component store for
#     the common controls), none from the program's folder;
#   - no marker DLL was loaded.
# Four names are not planted, because Wine looks for them by the old search order whatever the program restricts:
# Wine loads version.dll before any program code runs; its common controls load uxtheme.dll; and two of its
# libraries resolve delay-loaded imports that way, its input-method library (imm32, which user32 brings in) ole32.dll
# at the first input-method message and its uxtheme msimg32.dll at the first themed drawing. With --older-windows
# uxtheme.dll is planted as well: there the program loads it from the system folder before Wine's common controls
# ask for it by name, which the walk then shows (without that load the marker is taken).
#     dll_search_test.py [--older-windows | --windows-8.1] DRIVER.exe PROGRAM.exe HELP_FOLDER MARKER.dll
#   (Linux paths; run in the Wine bench)
import os
import re
import shutil
import struct
import subprocess
import sys

# Names of system DLLs that Windows does not keep in its list of known DLLs, and the libraries the program loads
# itself and the ones those ask for by name.
PLANTED = ["dwmapi", "cryptbase", "propsys", "profapi", "userenv", "apphelp", "oleacc",
           "comctl32", "shell32", "shlwapi", "shcore"]
LOADED = re.compile(r'^([0-9a-f]{4}):[0-9a-f]{4}:trace:loaddll:\w+ Loaded L"(.*?)" at \S+: (\w+)')
RESTRICTION = re.compile(r'^([0-9a-f]{4}):[0-9a-f]{4}:Call \w+\.SetDefaultDllDirectories\(0*800\)')
DEFAULT_DIRECTORIES = re.compile(r'^([0-9a-f]{4}):[0-9a-f]{4}:Call \w+\.SetDefaultDllDirectories\(')
OLDER_RESTRICTION = re.compile(r'^([0-9a-f]{4}):[0-9a-f]{4}:Call \w+\.SetDllDirectoryW\([0-9a-f]+ L""\)')
# A library load the relay channel shows: the name as given, the flags (none for LoadLibraryW), and where the call
# returns to, which tells whose call it was.
LIBRARY_LOAD = re.compile(r'^([0-9a-f]{4}):[0-9a-f]{4}:Call \w+\.(LoadLibraryExW|LoadLibraryW)\([0-9a-f]+ L"(.*?)"'
                          r'(?:,[0-9a-f]+,([0-9a-f]+))?\) ret=([0-9a-f]+)')
LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800
LOAD_WITH_ALTERED_SEARCH_PATH = 0x8
# The relay channel's note that the main thread enters the program: everything loaded before it is the loader's
# (Wine's own DLLs and the program's static imports), everything after it the program's doing.
PROGRAM_STARTS = re.compile(r'^([0-9a-f]{4}):[0-9a-f]{4}:Starting thread proc')


def windows_path(drive_c, path):
    return "C:\\" + os.path.relpath(path, drive_c).replace("/", "\\")


def image_size(program):
    """SizeOfImage from the program's PE optional header: how far its image reaches from where it is loaded."""
    with open(program, "rb") as f:
        data = f.read(4096)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    return struct.unpack_from("<I", data, pe + 24 + 56)[0]


def loader_for(program):
    """Wine's loader for the program: the 32-bit one for an i386 program (machine 0x14c), else the 64-bit one."""
    with open(program, "rb") as f:
        data = f.read(4096)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    machine = struct.unpack_from("<H", data, pe + 4)[0]
    return "/usr/lib/wine/wine" if machine == 0x14C else "/usr/lib/wine/wine64"


def check_trace(trace_lines, pid, older_windows, program_size, must_load=()):
    """The faults the trace shows for the process pid, as sentences; empty when there are none. must_load names
    libraries the program has to load itself."""
    faults = []
    own_names = set()
    restriction = OLDER_RESTRICTION if older_windows else RESTRICTION
    started = restricted = False
    loads = own_loads = 0
    program_base = None
    for line in trace_lines:
        if not line.startswith(pid + ":"):
            continue
        if PROGRAM_STARTS.match(line):
            started = True
        elif restriction.match(line):
            restricted = True
        elif older_windows and DEFAULT_DIRECTORIES.match(line):
            faults.append("the program called SetDefaultDllDirectories, which it was told is missing")
        elif match := LIBRARY_LOAD.match(line):
            returns_to = int(match.group(5), 16)
            if program_base is None or not program_base <= returns_to < program_base + program_size:
                continue
            own_loads += 1
            name = match.group(3).replace("\\\\", "\\")
            own_names.add(name.lower().rsplit("\\", 1)[-1])
            flags = int(match.group(4) or "0", 16)
            wanted = LOAD_WITH_ALTERED_SEARCH_PATH if older_windows else LOAD_LIBRARY_SEARCH_SYSTEM32
            if "\\" not in name:
                if name.lower() != "comctl32.dll":
                    faults.append(f"the program loaded {name} by its name alone")
            elif not name.lower().startswith("c:\\windows\\system32\\"):
                faults.append(f"the program loaded {name}, outside the system folder")
            elif flags != wanted:
                faults.append(f"the program loaded {name} with the flags {flags:#x}, not {wanted:#x}")
        elif match := LOADED.match(line):
            loads += 1
            path = match.group(2).replace("\\\\", "\\")
            if path.lower().endswith("\\tavelor2.exe"):
                program_base = int(line.split(" at ")[1].split(":")[0], 16)
            if started and not restricted:
                faults.append(f"{path} was loaded by the program before it restricted the DLL search")
            if not path.lower().startswith("c:\\windows\\") and not path.lower().endswith(".exe"):
                faults.append(f"{path} was loaded from outside the Windows folder")
    if not loads or not started:
        faults.append(f"the trace shows no DLL loads or no program start for process {pid}")
    if not own_loads:
        faults.append("the trace shows no library that the program loaded itself")
    faults += [f"the program never loaded {name} itself" for name in must_load if name not in own_names]
    if not restricted:
        faults.append("the program never restricts its DLL search (no " +
                      ('SetDllDirectoryW(L"")' if older_windows else
                       "SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)") + " in the trace)")
    return faults


def main():
    arguments = sys.argv[1:]
    older_windows = arguments[:1] == ["--older-windows"]
    windows81 = arguments[:1] == ["--windows-8.1"]
    if older_windows or windows81:
        arguments = arguments[1:]
    if len(arguments) != 4:
        sys.exit("usage: dll_search_test.py [--older-windows | --windows-8.1] DRIVER.exe PROGRAM.exe HELP_FOLDER "
                 "MARKER.dll")
    driver, program, help_folder, marker = arguments
    # Without the restriction the program loads uxtheme.dll from the system folder itself before anything asks for it
    # by name, so that Wine's common controls then find it loaded: there it can be planted too.
    planted = PLANTED + (["uxtheme"] if older_windows else [])
    drive_c = os.environ["TAVELOR_BENCH_DRIVE_C"]
    work = os.path.join(drive_c, "dll-search-older-windows" if older_windows else
                        "dll-search-windows81" if windows81 else "dll-search")
    shutil.rmtree(work, ignore_errors=True)
    folder = os.path.join(work, "Downloads")
    os.makedirs(folder)
    shutil.copyfile(program, os.path.join(folder, "Tavelor2.exe"))
    shutil.copytree(help_folder, os.path.join(folder, "Helptavelor2"))
    for name in planted:
        shutil.copyfile(marker, os.path.join(folder, name + ".dll"))

    trace_path = os.path.join(work, "trace.txt")
    with open(trace_path, "w") as trace:
        run = subprocess.run(
            [loader_for(driver), driver, windows_path(drive_c, os.path.join(folder, "Tavelor2.exe")),
             windows_path(drive_c, os.path.join(work, "AppData")), "+pid,+loaddll,+relay", ",".join(planted)],
            stdout=subprocess.PIPE, stderr=trace, stdin=subprocess.DEVNULL, text=True, timeout=600)
    print(run.stdout, end="")
    with open(trace_path, encoding="utf-8", errors="replace") as trace:
        lines = trace.read().splitlines()
    pid = re.search(r"^program: pid ([0-9a-f]{4})", run.stdout, re.MULTILINE)
    faults = [] if run.returncode == 0 else [f"the walk through the program failed (exit {run.returncode})"]
    if pid is None:
        faults.append("the driver did not say which process the program is")
    else:
        faults += check_trace(lines, pid.group(1), older_windows, image_size(program),
                              ["shcore.dll"] if windows81 else [])
        for line in lines:
            if line.startswith(pid.group(1) + ":") and ("trace:loaddll" in line or ":Call " in line):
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
