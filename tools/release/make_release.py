#!/usr/bin/python3
# Makes the release from the built program's folder: the program signed when a certificate is given
# (tools/release/sign_program.py), the zip (tools/release/make_zip.py) and its SHA256SUMS. All or nothing: earlier
# releases are removed first, everything is made in a staging folder, and only a complete release is moved into
# place, so that a run that fails leaves no zip and no SHA256SUMS behind.
#
#   make_release.py --program-folder dist/win32 --output dist --version 1.0.0 [--edition LABEL] [--trial NOTE]
#                   --epoch SECONDS
#   make_release.py --print-name --version 1.0.0 [--edition LABEL] [--trial NOTE]
#                                 the zip's name alone, once the label is checked
# The release is named Tavelor2-VERSION[-EDITION][-trial]-win32.zip. A trial build (--trial) carries its mark in the
# zip's comment too, "trial build, not a release: NOTE", where tools/release/verify_release.py reads it whatever the
# file is called; a release has no comment, and its entries are the same either way.
# The environment names the certificate (see tools/release/sign_program.py). Exit 1 with one line saying what is
# wrong.
import argparse
import glob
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
RELEASES = "Tavelor2-*-win32.zip"  # every name release_name gives
TRIAL = "trial"
TRIAL_MARK = "trial build, not a release"  # how a trial build's zip comment begins
LABEL_CHARACTERS = "letters, digits, dots and hyphens"
CHARACTER_NAMES = {" ": "a space", "\t": "a tab", "/": "a slash", "\\": "a backslash", "_": "an underscore"}


class Refused(Exception):
    """What the author asked for cannot be a release's name; the text says why."""


def _character(c):
    name = CHARACTER_NAMES.get(c)
    if name:
        return f'"{c}" ({name})' if c.isprintable() else name
    return f'"{c}"' if c.isascii() and c.isprintable() else f'"{c}" (U+{ord(c):04X})'


def check_edition(label):
    """The edition's label as the release's name carries it: ASCII letters, digits, dots and hyphens, a letter or
    digit first and last, and not the word that marks a trial build."""
    if not label:
        raise Refused("--edition: the label is empty")
    wrong = [c for c in dict.fromkeys(label) if not (c.isascii() and (c.isalnum() or c in ".-"))]
    if wrong:
        raise Refused(f'--edition "{label}": the label may hold {LABEL_CHARACTERS} only, not '
                      + ", ".join(_character(c) for c in wrong))
    if label[0] in ".-" or label[-1] in ".-":
        raise Refused(f'--edition "{label}": the label begins and ends with a letter or a digit')
    if label.lower().split("-")[-1] == TRIAL:
        raise Refused(f'--edition "{label}": a name ending in "-{TRIAL}" marks a trial build: give --trial for one')
    return label


def release_name(version, edition=None, trial=False):
    """Tavelor2-VERSION[-EDITION][-trial]-win32.zip."""
    parts = ["Tavelor2", version] + ([check_edition(edition)] if edition is not None else []) + ([TRIAL] * trial)
    return "-".join(parts) + "-win32.zip"


def named_trial(zip_name):
    return zip_name.lower().endswith(f"-{TRIAL}-win32.zip")


def trial_comment(note):
    return f"{TRIAL_MARK}: {note}".encode("utf-8") if note else TRIAL_MARK.encode("utf-8")


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def make(program_folder, output, zip_name, epoch, environment, trial_note=None):
    """The release zip_name in output; a trial build when trial_note is given (it may be empty)."""
    for path in glob.glob(os.path.join(glob.escape(output), RELEASES)) + [os.path.join(output, SUMS)]:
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
        comment = trial_comment(trial_note) if trial_note is not None else b""
        make_zip.write_zip(os.path.join(staging, zip_name), contents, [PROGRAM, HELP_FOLDER], epoch, comment)
        with open(os.path.join(staging, SUMS), "w") as sums:
            sums.write(f"{sha256_of(os.path.join(staging, zip_name))}  {zip_name}\n")
        # The checksum last: a SHA256SUMS in dist/ always belongs to the zip beside it.
        os.replace(os.path.join(staging, zip_name), os.path.join(output, zip_name))
        os.replace(os.path.join(staging, SUMS), os.path.join(output, SUMS))


def main():
    parser = argparse.ArgumentParser(description="Makes the release zip and its SHA256SUMS.")
    parser.add_argument("--print-name", action="store_true", help="print the zip's name and make nothing")
    parser.add_argument("--program-folder")
    parser.add_argument("--output")
    parser.add_argument("--version", required=True)
    parser.add_argument("--edition", help="the edition's label, carried in the zip's name")
    parser.add_argument("--trial", metavar="NOTE", help="a trial build, NOTE saying what it was made from")
    parser.add_argument("--epoch", type=int)
    arguments = parser.parse_args()
    try:
        zip_name = release_name(arguments.version, arguments.edition, arguments.trial is not None)
    except Refused as error:
        print(f"package: {error}", file=sys.stderr)
        return 1
    if arguments.print_name:
        print(zip_name)
        return 0
    if not (arguments.program_folder and arguments.output and arguments.epoch is not None):
        parser.error("--program-folder, --output and --epoch are needed to make a release")
    try:
        make(arguments.program_folder, arguments.output, zip_name, arguments.epoch, os.environ, arguments.trial)
    except sign_program.SigningError as error:
        print(f"package: {error}; no release was made", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
