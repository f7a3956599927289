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
# A signed release carries its signature twice: inside the program, and beside the zip as
# Tavelor2-VERSION[-EDITION][-trial]-win32.p7s, the program's certificate table's PKCS#7 SignedData (time stamp
# included) alone, named in SHA256SUMS too. With it, whoever has the commit makes the signed release again without any
# key (--with-signature): the program built, that signature attached, the same bytes.
#
#   make_release.py ... --with-signature FILE   no signing: the signature in FILE attached to the built program; a
#                                 signature made for another program (another commit's) is refused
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
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import authenticode  # noqa: E402
import make_zip  # noqa: E402
import sign_program  # noqa: E402

PROGRAM = "Tavelor2.exe"
HELP_FOLDER = "Helptavelor2"
SUMS = "SHA256SUMS"
RELEASES = "Tavelor2-*-win32.zip"  # every name release_name gives
SIGNATURES = "Tavelor2-*-win32.p7s"  # and signature_name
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


def signature_name(zip_name):
    """The detached signature's name beside the zip: Tavelor2-VERSION[-EDITION][-trial]-win32.p7s."""
    return zip_name[:-len(".zip")] + ".p7s"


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


def attach(signature_file, program, attached):
    """The built program with the published signature attached; refused when the signature is another program's."""
    with open(signature_file, "rb") as f:
        pkcs7 = f.read()
    result = subprocess.run(["osslsigncode", "attach-signature", "-sigin", signature_file, "-in", program,
                             "-out", attached], capture_output=True, text=True)
    said = " ".join(line.strip() for line in (result.stdout + result.stderr).splitlines() if line.strip())
    if not os.path.exists(attached):
        raise sign_program.SigningError(f"--with-signature {signature_file}: not a program's signature that "
                                        f"osslsigncode can attach ({said or 'no reason given'})")
    with open(attached, "rb") as f:
        attached_bytes = f.read()
    try:
        signature = authenticode.read_signature(attached_bytes)
        layout = authenticode.pe_layout(attached_bytes)
        calculated = authenticode.program_digest(attached_bytes, layout, signature.digest_algorithm)
    except (authenticode.Unreadable, IndexError, ValueError) as error:
        raise sign_program.SigningError(f"--with-signature {signature_file}: its signature cannot be read: "
                                        f"{error}") from None
    if signature.pkcs7 != pkcs7:
        raise sign_program.SigningError(f"--with-signature {signature_file}: the file holds more or other bytes "
                                        "than the PKCS#7 signature script/package writes")
    if calculated != signature.signed_digest:
        raise sign_program.SigningError(
            f"--with-signature {signature_file}: the signature was made for another program, not the one this "
            f"commit builds (it signs the digest {signature.signed_digest}, this commit's {PROGRAM} has "
            f"{calculated}): it is another commit's or another edition's signature")
    return signature


def make(program_folder, output, zip_name, epoch, environment, trial_note=None, with_signature=None):
    """The release zip_name in output; a trial build when trial_note is given (it may be empty); with_signature, a
    published signature to attach instead of signing."""
    signature_file = signature_name(zip_name)
    for path in (glob.glob(os.path.join(glob.escape(output), RELEASES))
                 + glob.glob(os.path.join(glob.escape(output), SIGNATURES)) + [os.path.join(output, SUMS)]):
        if os.path.lexists(path):
            os.remove(path)
    if with_signature:
        named = [variable for variable in sign_program.TOKEN_VARIABLES + sign_program.FILE_VARIABLES
                 + ("TAVELOR_SIGN_TIMESTAMP_URL",) if environment.get(variable)]
        if named:
            raise sign_program.SigningError(f"--with-signature attaches a published signature and signs nothing, "
                                            f"but {', '.join(named)} {'is' if len(named) == 1 else 'are'} set: "
                                            "unset them")
        certificate = None
    else:
        certificate = sign_program.certificate_from(environment)
    os.makedirs(output, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix=".release-", dir=output) as staging:
        contents = os.path.join(staging, "contents")
        os.mkdir(contents)
        shutil.copytree(os.path.join(program_folder, HELP_FOLDER), os.path.join(contents, HELP_FOLDER))
        program = os.path.join(program_folder, PROGRAM)
        signed = os.path.join(contents, PROGRAM)
        if with_signature:
            signature = attach(with_signature, program, signed)
            print(f"package: {PROGRAM} built from this commit and given the signature in {with_signature}, made for "
                  f"its digest {signature.signed_digest} (no key used)")
        elif certificate is None:
            print("package: no certificate (neither TAVELOR_SIGN_KEY nor TAVELOR_SIGN_PFX is set): the program is not "
                  "signed")
            shutil.copyfile(program, signed)
        else:
            if certificate.key is not None:
                print(f"package: key: {certificate.key.describe()}")
            sign_program.sign(certificate, program, signed, epoch)
            stamp = "time-stamped by " + certificate.stamped_by if certificate.stamped_by else "no time stamp"
            print(f'package: {PROGRAM} signed by "{certificate.subject}" (valid until {certificate.expires}; '
                  f"{stamp})")
        written = [zip_name]
        if with_signature or certificate is not None:
            with open(signed, "rb") as f:
                pkcs7 = authenticode.read_signature(f.read()).pkcs7
            with open(os.path.join(staging, signature_file), "wb") as f:
                f.write(pkcs7)
            written.append(signature_file)
        comment = trial_comment(trial_note) if trial_note is not None else b""
        make_zip.write_zip(os.path.join(staging, zip_name), contents, [PROGRAM, HELP_FOLDER], epoch, comment)
        with open(os.path.join(staging, SUMS), "w") as sums:
            for name in written:
                sums.write(f"{sha256_of(os.path.join(staging, name))}  {name}\n")
        # The checksum last: a SHA256SUMS in dist/ always belongs to the files beside it.
        for name in written + [SUMS]:
            os.replace(os.path.join(staging, name), os.path.join(output, name))


def main():
    parser = argparse.ArgumentParser(description="Makes the release zip and its SHA256SUMS.")
    parser.add_argument("--print-name", action="store_true", help="print the zip's name and make nothing")
    parser.add_argument("--program-folder")
    parser.add_argument("--output")
    parser.add_argument("--version", required=True)
    parser.add_argument("--edition", help="the edition's label, carried in the zip's name")
    parser.add_argument("--trial", metavar="NOTE", help="a trial build, NOTE saying what it was made from")
    parser.add_argument("--epoch", type=int)
    parser.add_argument("--with-signature", metavar="FILE",
                        help="attach this published signature (a .p7s script/package wrote) instead of signing")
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
        make(arguments.program_folder, arguments.output, zip_name, arguments.epoch, os.environ, arguments.trial,
             arguments.with_signature)
    except sign_program.SigningError as error:
        print(f"package: {error}; no release was made", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
