#!/usr/bin/python3
# The program as a signed release carries it, for the tests that run it: signed with a throwaway authority's
# certificate (throwaway_ca.py) as script/package signs it, checked against that authority, plus a copy with one
# byte changed after signing.
#     sign_copy.py PROGRAM.exe FOLDER   -> FOLDER/Tavelor2.exe, FOLDER/tampered/Tavelor2.exe, FOLDER/ca/ca.pem
import os
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "release"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import sign_program  # noqa: E402
import throwaway_ca  # noqa: E402

EPOCH = 1797348280


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: sign_copy.py PROGRAM.exe FOLDER")
    program, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "tampered").mkdir(parents=True)
    made = throwaway_ca.make(str(folder / "ca"))
    certificate = sign_program.certificate_from(
        {"TAVELOR_SIGN_PFX": made["signer"], "TAVELOR_SIGN_PASSWORD_FILE": made["password"]})
    signed = folder / "Tavelor2.exe"
    sign_program.sign(certificate, str(program), str(signed), EPOCH)
    check = subprocess.run(["osslsigncode", "verify", "-in", signed, "-CAfile", made["ca"]], capture_output=True,
                           text=True)
    if check.returncode != 0:
        print(check.stdout + check.stderr)
        sys.exit(f"sign_copy: {signed} does not verify")
    changed = bytearray(signed.read_bytes())
    changed[len(changed) // 2] ^= 0xFF
    (folder / "tampered" / "Tavelor2.exe").write_bytes(bytes(changed))
    print(f"sign_copy: {signed} signed by {certificate.subject}; tampered copy in {folder / 'tampered'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
