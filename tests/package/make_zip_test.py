#!/usr/bin/python3
# The release zip holds nothing of the machine it was made on: the same files written in another order, at other
# times, with other permissions, give the same bytes; the entries' time is SOURCE_DATE_EPOCH's alone.
#     tests/package/make_zip_test.py   (exits non-zero naming what failed)
import os
import pathlib
import subprocess
import sys
import tempfile
import zipfile

MAKE_ZIP = pathlib.Path(__file__).resolve().parents[2] / "tools" / "release" / "make_zip.py"
FILES = {"Tavelor2.exe": b"MZ program bytes" * 100, "Helptavelor2/index.html": b"<html>help</html>",
         "Helptavelor2/window.png": b"\x89PNG picture"}


def make_tree(folder, order, mode, mtime):
    for name in order:
        path = folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(FILES[name])
        os.chmod(path, mode)
        os.utime(path, (mtime, mtime))
    os.utime(folder / "Helptavelor2", (mtime, mtime))


def make_zip(folder, output, epoch):
    env = dict(os.environ)
    env.pop("SOURCE_DATE_EPOCH", None)
    if epoch is not None:
        env["SOURCE_DATE_EPOCH"] = str(epoch)
    return subprocess.run([sys.executable, str(MAKE_ZIP), str(output), str(folder), "Tavelor2.exe", "Helptavelor2"],
                          env=env, capture_output=True, text=True)


def main():
    failures = []
    epoch = 1797348280  # 2026-12-15 15:24:40 UTC
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        first, second = work / "first", work / "second folder"
        make_tree(first, sorted(FILES), 0o644, 1_000_000_000)
        old_umask = os.umask(0o077)
        make_tree(second, sorted(FILES, reverse=True), 0o600, 1_700_000_000)
        os.umask(old_umask)

        for folder, output in ((first, work / "a.zip"), (second, work / "b.zip")):
            run = make_zip(folder, output, epoch)
            if run.returncode != 0:
                failures.append(f"make_zip failed for {folder}: {run.stderr}")
        if not failures:
            if (work / "a.zip").read_bytes() != (work / "b.zip").read_bytes():
                failures.append("two trees with the same files give different zips")
            with zipfile.ZipFile(work / "a.zip") as archive:
                infos = archive.infolist()
                names = [i.filename for i in infos]
                if names != ["Helptavelor2/", "Helptavelor2/index.html", "Helptavelor2/window.png", "Tavelor2.exe"]:
                    failures.append(f"entries not in sorted order: {names}")
                for info in infos:
                    if info.date_time != (2026, 12, 15, 15, 24, 40):
                        failures.append(f"{info.filename}: time {info.date_time}, not SOURCE_DATE_EPOCH's")
                    if info.extra:
                        failures.append(f"{info.filename}: extra fields {info.extra!r}")
                    mode = info.external_attr >> 16
                    if mode not in (0o100644, 0o040755):
                        failures.append(f"{info.filename}: mode {oct(mode)}")
                    if not info.is_dir() and archive.read(info) != FILES[info.filename]:
                        failures.append(f"{info.filename}: bytes differ from the file's")

        run = make_zip(first, work / "c.zip", epoch + 3600)
        if run.returncode != 0 or (work / "c.zip").read_bytes() == (work / "a.zip").read_bytes():
            failures.append("another SOURCE_DATE_EPOCH does not change the entries' time")
        run = make_zip(first, work / "d.zip", None)
        if run.returncode == 0 or "SOURCE_DATE_EPOCH" not in run.stderr or (work / "d.zip").exists():
            failures.append("without SOURCE_DATE_EPOCH the zip is made anyway or the reason is not named")
        run = make_zip(work / "empty", work / "e.zip", epoch)
        if run.returncode == 0 or "no file or folder" not in run.stderr:
            failures.append("a missing file is not named")
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        return 1
    print("the zip is the same for the same files, whatever their order, times and permissions on disk")
    return 0


if __name__ == "__main__":
    sys.exit(main())
