#!/usr/bin/python3
# Makes the release from the built program's folder: the program signed when a certificate is given
# (tools/sign_program.py), the zip (tools/make_zip.py) and its SHA256SUMS. All or nothing: the previous release is
# removed first, everything is made in a staging folder, and only a complete release is moved into place, so that a
# run that fails leaves no zip and no SHA256SUMS behind.
#
#   make_release.py --program-folder dist/win32 --output dist --zip-name NAME.zip --epoch SECONDS
# The environment names the certificate (see tools/sign_program.py). Exit 1 with one line saying what is wrong.
import argparse
import hashlib
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_zip  # noqa: E402
import sign_program  # noqa: E402

PROGRAM = "Tavelor2.exe"
HELP_FOLDER = "Helptavelor2"
SUMS = "SHA256SUMS"


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def make(program_folder, output, zip_name, epoch, environment):
    for name in (zip_name, SUMS):
        path = os.path.join(output, name)
        if os.path.lexists(path):
            os.remove(path)
    certificate = sign_program.certificate_from(environment)
    os.makedirs(output, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix=".release-", dir=output) as staging:
        contents = os.path.join(staging, "contents")
        os.mkdir(contents)
        shutil.copytree(os.path.join(program_folder, HELP_FOLDER), os.path.join(contents, HELP_FOLDER))
        program = os.path.join(program_folder, PROGRAM)
        if certificate is None:
            print("package: no certificate (TAVELOR_SIGN_PFX is not set): the program is not signed")
            shutil.copyfile(program, os.path.join(contents, PROGRAM))
        else:
            sign_program.sign(certificate, program, os.path.join(contents, PROGRAM), epoch)
            stamp = "time-stamped by " + certificate.timestamp_url if certificate.timestamp_url else "no time stamp"
            print(f'package: {PROGRAM} signed by "{certificate.subject}" (valid until {certificate.expires}; '
                  f"{stamp})")
        make_zip.write_zip(os.path.join(staging, zip_name), contents, [PROGRAM, HELP_FOLDER], epoch)
        with open(os.path.join(staging, SUMS), "w") as sums:
            sums.write(f"{sha256_of(os.path.join(staging, zip_name))}  {zip_name}\n")
        # The checksum last: a SHA256SUMS in dist/ always belongs to the zip beside it.
        os.replace(os.path.join(staging, zip_name), os.path.join(output, zip_name))
        os.replace(os.path.join(staging, SUMS), os.path.join(output, SUMS))


def main():
    parser = argparse.ArgumentParser(description="Makes the release zip and its SHA256SUMS.")
    parser.add_argument("--program-folder", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--zip-name", required=True)
    parser.add_argument("--epoch", required=True, type=int)
    arguments = parser.parse_args()
    try:
        make(arguments.program_folder, arguments.output, arguments.zip_name, arguments.epoch, os.environ)
    except sign_program.SigningError as error:
        print(f"package: {error}; no release was made", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
