#!/usr/bin/python3
# Checks a release as a user's machine would, as far as Linux can: the zip opens and holds the program and its help
# folder and nothing else, its checksum is the one in the SHA256SUMS beside it, and the program's Authenticode
# signature matches its bytes and leads to the given certificate authority (osslsigncode verify). Without an
# authority it still checks that the program is unchanged since it was signed, and says who signed it.
#
#   verify_release.py [--ca CA.pem] RELEASE.zip
# Prints what it checked; exit 1 with a line naming what failed.
import argparse
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import zipfile

PROGRAM = "Tavelor2.exe"
HELP_FOLDER = "Helptavelor2/"
SUMS = "SHA256SUMS"


class Rejected(Exception):
    pass


def check_entries(archive):
    names = archive.namelist()
    if len(names) != len(set(names)):
        raise Rejected("the zip holds an entry twice")
    for name in names:
        if name.startswith("/") or "\\" in name or ".." in name.split("/"):
            raise Rejected(f"the zip entry {name!r} would be written outside the folder it is unpacked into")
        if name != PROGRAM and not name.startswith(HELP_FOLDER):
            raise Rejected(f"the zip holds {name!r}, which is neither the program nor its help folder")
    for needed in (PROGRAM, HELP_FOLDER + "index.html"):
        if needed not in names:
            raise Rejected(f"the zip has no {needed}")
    broken = archive.testzip()
    if broken is not None:
        raise Rejected(f"the zip entry {broken} is damaged (its CRC does not match)")
    return len(names)


def check_sum(zip_path):
    sums = os.path.join(os.path.dirname(os.path.abspath(zip_path)), SUMS)
    if not os.path.isfile(sums):
        raise Rejected(f"no {SUMS} beside {zip_path}")
    name = os.path.basename(zip_path)
    with open(sums) as f:
        listed = {line.split()[1].lstrip("*"): line.split()[0] for line in f if len(line.split()) == 2}
    if name not in listed:
        raise Rejected(f"{SUMS} has no line for {name}")
    with open(zip_path, "rb") as f:
        actual = hashlib.sha256(f.read()).hexdigest()
    if actual != listed[name].lower():
        raise Rejected(f"{name}: its SHA-256 is {actual}, {SUMS} says {listed[name]}")
    return actual


def signature_report(output):
    """What osslsigncode verify said of the primary signature, as a dict."""
    def first(pattern):
        match = re.search(pattern, output, re.MULTILINE)
        return match.group(1).strip() if match else ""
    return {
        "current": first(r"^Current message digest\s*:\s*(\S+)"),
        "calculated": first(r"^Calculated message digest\s*:\s*(\S+)"),
        "signer": first(r"Signer's certificate:\s*\n\s*-+\s*\n\s*Signer #0:\s*\n\s*Subject:\s*(.*)"),
        "issuer": first(r"Signer's certificate:\s*\n\s*-+\s*\n\s*Signer #0:\s*\n\s*Subject:.*\n\s*Issuer\s*:\s*(.*)"),
        "time": first(r"^\s*Signing time:\s*(.*)"),
        "description": first(r"^\s*Text description:\s*(.*)"),
        "url": first(r"^\s*URL description:\s*(.*)"),
        "timestamp": "" if "Timestamp is not available" in output else "time-stamped",
        "ok": "Signature verification: ok" in output,
    }


def check_signature(program_bytes, ca):
    with tempfile.TemporaryDirectory() as work:
        program = os.path.join(work, PROGRAM)
        with open(program, "wb") as f:
            f.write(program_bytes)
        arguments = ["osslsigncode", "verify", "-in", program]
        if ca:
            arguments += ["-CAfile", ca]
        result = subprocess.run(arguments, capture_output=True, text=True)
    output = result.stdout + result.stderr
    if "No signature found" in output or "Current message digest" not in output:
        raise Rejected(f"{PROGRAM} is not signed: Windows will call its publisher unknown")
    report = signature_report(output)
    if not report["current"] or report["current"] != report["calculated"]:
        raise Rejected(f"{PROGRAM} has been changed since it was signed: its digest is {report['calculated']}, "
                       f"its signature was made for {report['current']}")
    if ca and (result.returncode != 0 or not report["ok"]):
        reasons = [line.strip() for line in output.splitlines()
                   if "verif" in line.lower() or "error" in line.lower() or "fail" in line.lower()]
        raise Rejected(f"{PROGRAM}: its signature does not verify against {ca}: {'; '.join(reasons)}")
    return report


def verify(zip_path, ca):
    with zipfile.ZipFile(zip_path) as archive:
        count = check_entries(archive)
        program_bytes = archive.read(PROGRAM)
    print(f"verify: {zip_path}: {count} entries: {PROGRAM} and {HELP_FOLDER}, undamaged")
    print(f"verify: SHA-256 {check_sum(zip_path)} as {SUMS} says")
    report = check_signature(program_bytes, ca)
    print(f"verify: {PROGRAM} signed by {report['signer']} (issued by {report['issuer']}) "
          f"on {report['time'] or 'no stated time'}, as \"{report['description']}\""
          + (f" {report['url']}" if report["url"] else "")
          + (", time-stamped" if report["timestamp"] else ", no time stamp"))
    if ca:
        print(f"verify: {PROGRAM}: the signature matches its bytes and leads to the authority in {ca}")
    else:
        print(f"verify: {PROGRAM}: the signature matches its bytes; its authority was not checked "
              "(give --ca CA.pem to check it)")


def main():
    parser = argparse.ArgumentParser(description="Checks a release zip, its checksum and its signature.")
    parser.add_argument("--ca", help="the certificate authority (PEM) the signature must lead to")
    parser.add_argument("zip")
    arguments = parser.parse_args()
    if arguments.ca and not os.path.isfile(arguments.ca):
        print(f"verify: no such file: {arguments.ca}", file=sys.stderr)
        return 1
    try:
        verify(arguments.zip, arguments.ca)
    except (Rejected, zipfile.BadZipFile, OSError) as error:
        print(f"verify: FAILED: {error}", file=sys.stderr)
        return 1
    print("verify: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
