#!/usr/bin/python3
# Checks a release as a user's machine would, as far as Linux can: the zip opens and holds the program and its help
# folder and nothing else, its checksum is the one in the SHA256SUMS beside it, the program's certificate table is
# one WIN_CERTIFICATE entry (revision 2.0, PKCS#7 SignedData, its dwLength agreeing with the data directory's size)
# and the last thing in the file, on an 8-byte boundary right after the last section, with no byte outside a
# section before it (so that Windows, pesign and osslsigncode digest the same bytes), and holds the signature and
# nothing after it but its padding; the digest the program's Authenticode signature was made for is the program's
# (headers, sections, without the checksum, the certificate table's entry and the table), the signer's signature
# over it is sound (openssl, the certificate chain aside), a time stamp's countersignature is sound, by a
# time-stamping certificate valid at the time it vouches for, and made for this signature (its time shown), the
# signer's certificate was valid at the time stamp's time (now, without a time stamp), and, given a certificate
# authority, the signer's certificate leads to it (osslsigncode verify -CAfile). Without an authority everything but
# the trust in the authority is checked, and the signer is named. The detached signature beside the zip
# (Tavelor2-...-win32.p7s), when SHA256SUMS names one, is the program's, byte for byte. A release (not a trial build)
# whose signer Windows would not trace to an authority it knows is warned about, with the consequence
# (publisher_trust.py).
#
# A trial build (script/package --trial) is said to be one: the zip's comment carries its mark, whatever the file is
# called, and a name that says otherwise fails; a release's zip has no comment.
#
#   verify_release.py [--ca CA.pem] RELEASE.zip|FOLDER   (a folder: the one release in it, Tavelor2-*-win32.zip)
# Prints what it checked; exit 1 with a line naming what failed.
import argparse
import glob
import os
import subprocess
import sys
import tempfile
import zipfile

import authenticode
import make_release
import publisher_trust
import time_stamp
import validity

PROGRAM = make_release.PROGRAM
HELP_FOLDER = make_release.HELP_FOLDER + "/"
SUMS = make_release.SUMS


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


def check_trial(archive, zip_path):
    """The trial build's mark in the zip's comment, None for a release; a name that says otherwise fails."""
    comment, name = archive.comment, os.path.basename(zip_path)
    if not comment:
        if make_release.named_trial(name):
            raise Rejected(f"{name} is named as a trial build, but the zip carries no trial build's mark: "
                           "script/package --trial did not make it")
        return None
    text = comment.decode("utf-8", "replace")
    if not comment.startswith(make_release.TRIAL_MARK.encode("utf-8")):
        raise Rejected(f"the zip carries a comment, which script/package never writes on a release: {text!r}")
    if not make_release.named_trial(name):
        raise Rejected(f"{name} is a trial build (its zip says \"{text}\") under a release's name: a trial build is "
                       "not for publishing")
    return text


def _listed(zip_path):
    sums = os.path.join(os.path.dirname(os.path.abspath(zip_path)), SUMS)
    if not os.path.isfile(sums):
        raise Rejected(f"no {SUMS} beside {zip_path}")
    with open(sums) as f:
        return {line.split()[1].lstrip("*"): line.split()[0] for line in f if len(line.split()) == 2}


def check_sum(zip_path, name=None):
    """The SHA-256 of the zip (or of the file name beside it), once SHA256SUMS agrees."""
    listed = _listed(zip_path)
    name = name or os.path.basename(zip_path)
    if name not in listed:
        raise Rejected(f"{SUMS} has no line for {name}")
    actual = make_release.sha256_of(os.path.join(os.path.dirname(os.path.abspath(zip_path)), name))
    if actual != listed[name].lower():
        raise Rejected(f"{name}: its SHA-256 is {actual}, {SUMS} says {listed[name]}")
    return actual


def check_detached(zip_path, signature):
    """The detached signature beside the zip, when there is one: named in SHA256SUMS, and the program's own."""
    name = make_release.signature_name(os.path.basename(zip_path))
    path = os.path.join(os.path.dirname(os.path.abspath(zip_path)), name)
    if not os.path.exists(path):
        if name in _listed(zip_path):
            raise Rejected(f"{SUMS} names {name}, the release's signature, but it is not beside the zip")
        print(f"verify: no detached signature ({name}) beside the zip: the release cannot be rebuilt with "
              "script/package --with-signature from here")
        return
    if signature is None:
        raise Rejected(f"{name} lies beside a release whose {PROGRAM} is not signed")
    digest = check_sum(zip_path, name)
    with open(path, "rb") as f:
        if f.read() != signature.pkcs7:
            raise Rejected(f"{name} is not the signature {PROGRAM} carries: it is another release's")
    print(f"verify: {name}, SHA-256 {digest} as {SUMS} says, is the signature {PROGRAM} carries")


def check_signature(program_bytes, ca):
    """What the signature says, once the program's digest, the signer's signature and, given an authority, the
    chain to it are checked; each verdict is a tool's exit status or a comparison of bytes, never a tool's wording.
    The layout and the certificate table are checked first, and alike with an authority or without: on a layout
    the readers of a signature could read differently, no later verdict means anything."""
    try:
        layout = authenticode.pe_layout(program_bytes)
    except authenticode.Unreadable as error:
        raise Rejected(f"{PROGRAM}: {error}") from None
    if not layout.certificate_table:
        raise Rejected(f"{PROGRAM} is not signed: Windows will call its publisher unknown")
    try:
        authenticode.check_certificate_entry(program_bytes, layout)
        authenticode.check_placement(program_bytes, layout)
    except (authenticode.Malformed, authenticode.Misplaced) as error:
        raise Rejected(f"{PROGRAM}: {error}") from None
    try:
        signature = authenticode.read_signature(program_bytes)
    except authenticode.Unreadable as error:
        raise Rejected(f"{PROGRAM}: its signature cannot be read: {error}") from None
    except (IndexError, ValueError) as error:  # a structure with parts missing or of the wrong kind
        raise Rejected(f"{PROGRAM}: its signature cannot be read: {error!r}") from None
    unsigned = authenticode.unsigned_table_bytes(program_bytes, layout, signature)
    if unsigned is not None:
        offset, count = unsigned
        raise Rejected(f"{PROGRAM}: its certificate table holds {count} bytes after the signature (at offset "
                       f"{offset}; the signature's entry is {signature.length} bytes long, the table "
                       f"{layout.certificate_size}), which no signature covers: a signed program holds nothing "
                       "there but zeros up to the next 8-byte boundary")
    calculated = authenticode.program_digest(program_bytes, layout, signature.digest_algorithm)
    if calculated != signature.signed_digest:
        raise Rejected(f"{PROGRAM} has been changed since it was signed: its digest is {calculated}, "
                       f"its signature was made for {signature.signed_digest}")
    try:
        signer, issuer, dates = authenticode.check_signature(signature)
    except authenticode.Forged as error:
        raise Rejected(f"{PROGRAM}: its signature is not its signer's (forged or damaged): {error}") from None
    stamp = check_time_stamp(signature)
    check_dates(dates, stamp)
    if ca:
        check_chain(program_bytes, ca)
    return signature, signer, issuer, stamp


def check_dates(dates, stamp):
    """The signer's certificate valid when the time stamp says it signed; without a time stamp, valid now, since
    Windows then judges the signature at the moment it looks at it."""
    if stamp is not None:
        fault = dates.fault_at(stamp.moment, "at the time stamp's time")
        if fault:
            raise Rejected(f"{PROGRAM}: its signer's certificate {fault}: a time stamp keeps a signature valid only "
                           "when the certificate was valid at its time")
        return
    fault = dates.fault_at(validity.now(), "now")
    if fault:
        raise Rejected(f"{PROGRAM}: its signer's certificate {fault}, and the signature carries no time stamp: "
                       "Windows shows such a program as unsigned")


def check_chain(program_bytes, ca):
    """osslsigncode's verdict, by its exit status, on the chain from the signer to the authority. osslsigncode judges
    that chain at the time stamp's time once the time stamp's own chain verifies, which it checks against its
    -TSA-CAfile: the authorities this machine knows, and the one given."""
    with tempfile.TemporaryDirectory() as work:
        program, authorities = os.path.join(work, PROGRAM), os.path.join(work, "time-stamp-authorities.pem")
        with open(program, "wb") as f:
            f.write(program_bytes)
        with open(authorities, "wb") as f:
            for source in (ca, publisher_trust.KNOWN_AUTHORITIES):
                if os.path.isfile(source):
                    with open(source, "rb") as known:
                        f.write(known.read().rstrip(b"\n") + b"\n")
        result = subprocess.run(["osslsigncode", "verify", "-in", program, "-CAfile", ca, "-TSA-CAfile", authorities],
                                capture_output=True, text=True)
    if result.returncode != 0:
        output = result.stdout + result.stderr
        reasons = [line.strip() for line in output.splitlines()
                   if "verif" in line.lower() or "error" in line.lower() or "fail" in line.lower()]
        raise Rejected(f"{PROGRAM}: its signature does not verify against {ca}: "
                       f"{'; '.join(reasons) or 'osslsigncode exit status ' + str(result.returncode)}")


def check_time_stamp(signature):
    """The time stamp's time and signer, checked; None when there is none."""
    if signature.time_stamped and not signature.time_stamp_token:
        raise Rejected(f"{PROGRAM}: its signature carries an older kind of countersignature (PKCS#9), which this "
                       "check does not read: time-stamp it with an RFC 3161 server (script/package --timestamp URL)")
    try:
        return time_stamp.check_time_stamp(signature)
    except time_stamp.BadTimeStamp as error:
        raise Rejected(f"{PROGRAM}: {error}") from None


def report_time_stamp(stamp, dates_checked):
    """Says what the time stamp vouches for, or that there is none and what that means."""
    if stamp is None:
        print(f"verify: {PROGRAM} carries no time stamp: Windows accepts its signature only while the signer's "
              "certificate is valid, and shows the program as unsigned after it expires")
    else:
        print(f"verify: {PROGRAM} time-stamped at {stamp.time} by {stamp.signer} (issued by {stamp.issuer}, serial "
              f"{stamp.serial}): the countersignature is sound, its signer is for time stamping, and its message "
              f"imprint is this signature's; {dates_checked}")


def release_in(folder):
    """The one release in the folder."""
    found = sorted(glob.glob(os.path.join(glob.escape(folder), make_release.RELEASES)))
    if not found:
        raise Rejected(f"no release in {folder} ({make_release.RELEASES}): make one with script/package, or name "
                       "the zip to check")
    if len(found) > 1:
        raise Rejected(f"{folder} holds {len(found)} releases ({', '.join(map(os.path.basename, found))}): name "
                       "the zip to check")
    return found[0]


def verify(zip_path, ca):
    with zipfile.ZipFile(zip_path) as archive:
        count = check_entries(archive)
        trial = check_trial(archive, zip_path)
        program_bytes = archive.read(PROGRAM)
    print(f"verify: {zip_path}: {count} entries: {PROGRAM} and {HELP_FOLDER}, undamaged")
    if trial:
        print(f"verify: a TRIAL BUILD, not a release: the zip says \"{trial}\"")
    print(f"verify: SHA-256 {check_sum(zip_path)} as {SUMS} says")
    signature, signer, issuer, stamp = check_signature(program_bytes, ca)
    print(f"verify: {PROGRAM} signed by {signer} (issued by {issuer}) "
          f"on {signature.signing_time or 'no stated time'}, as \"{signature.description}\""
          + (f" {signature.url}" if signature.url else "")
          + (", time-stamped" if signature.time_stamped else ", no time stamp"))
    if ca:
        print(f"verify: {PROGRAM}: the signer's signature is sound, matches its bytes and leads to the authority "
              f"in {ca}")
    else:
        print(f"verify: {PROGRAM}: the signer's signature is sound and matches its bytes; the trust in its "
              "authority was not checked (give --ca CA.pem to check it)")
    report_time_stamp(stamp, "both certificates were valid at its time")
    if stamp is None:
        print(f"verify: {PROGRAM}: its signer's certificate is valid now, {validity.shown(validity.now())}")
    check_detached(zip_path, signature)
    if not trial:
        reason = publisher_trust.unknown_publisher(signature.pkcs7, signer)
        if reason:
            print(f"verify: WARNING: {PROGRAM}: {reason}: {publisher_trust.CONSEQUENCE}")
    return trial


def main():
    parser = argparse.ArgumentParser(description="Checks a release zip, its checksum and its signature.")
    parser.add_argument("--ca", help="the certificate authority (PEM) the signature must lead to")
    parser.add_argument("zip", help="the release, or a folder holding one")
    arguments = parser.parse_args()
    if arguments.ca and not os.path.isfile(arguments.ca):
        print(f"verify: no such file: {arguments.ca}", file=sys.stderr)
        return 1
    try:
        if not os.path.exists(arguments.zip):
            raise Rejected(f"no such file or folder: {arguments.zip}")
        zip_path = release_in(arguments.zip) if os.path.isdir(arguments.zip) else arguments.zip
        trial = verify(zip_path, arguments.ca)
    except (Rejected, zipfile.BadZipFile, OSError) as error:
        print(f"verify: FAILED: {error}", file=sys.stderr)
        return 1
    print("verify: ok, a trial build: not for publishing" if trial else "verify: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
