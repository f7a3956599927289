#!/usr/bin/python3
# The signature's time stamp and its publisher's standing, as tools/release/verify_release.py reports them (run by
# signing_test.py, the release stage):
#   - a release signed with TAVELOR_SIGN_TIMESTAMP_URL set is countersigned by the time-stamping authority this test
#     runs on 127.0.0.1 (throwaway_tsa.py); --verify, with the authority and without, shows the time (the moment of
#     the request) and the time-stamping authority, and says that the countersignature and its message imprint were
#     checked; a release without a time stamp says so;
#   - a time stamp whose message imprint is changed (made for another signature) and one whose countersignature
#     value is changed each fail verification, naming the fault; the program's own signature is untouched by both;
#   - a release signed under an authority Windows does not know warns, with the consequence, naming why: the chain
#     in the signature ends in a self-signed authority; the signer is self-signed; the chain stops at an issuer
#     neither the signature nor this machine holds; and no warning once the authority is among those known.
import datetime
import hashlib
import re
import subprocess
import zipfile

import authenticode
import publisher_trust
import throwaway_ca
import throwaway_tsa

TSA_SIGNER = "/CN=Quirrabel Test Time Stamps/O=Quirrabel"
UNKNOWN = 'Windows will show "unknown publisher" and SmartScreen will warn the users who download it'


def signature_values(program_bytes, work):
    """The 256-byte signature values (RSA 2048) in the program's signature, in order, as (file offset, bytes): the
    signer's, then the time-stamping authority's. Found with osslsigncode and openssl, not the code under test."""
    (work / "values.exe").write_bytes(program_bytes)
    # osslsigncode overwrites no file, and the values of another program may be there from an earlier call.
    (work / "values.p7").unlink(missing_ok=True)
    subprocess.run(["osslsigncode", "extract-signature", "-in", work / "values.exe", "-out", work / "values.p7"],
                   check=True, capture_output=True)
    pkcs7 = (work / "values.p7").read_bytes()
    listing = subprocess.run(["openssl", "asn1parse", "-inform", "DER", "-in", work / "values.p7"], check=True,
                             capture_output=True, text=True).stdout
    where = program_bytes.find(pkcs7)
    values = []
    for line in listing.splitlines():
        if "prim: OCTET STRING" in line and "l= 256" in line:
            offset, header = map(int, re.match(r"\s*(\d+):d=\d+\s+hl=(\d+)", line).groups())
            start = where + offset + header
            values.append((start, program_bytes[start:start + 256]))
    return values


def flipped(program_bytes, at):
    changed = bytearray(program_bytes)
    changed[at] ^= 0x01
    return bytes(changed)


def time_stamp_cases(folder, made, work, check, release, verify, repackage, help_folder, zip_name):
    with throwaway_tsa.Authority(made["ca_folder"]) as tsa:
        before = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
        stamped = release(folder, work / "stamped", {"TAVELOR_SIGN_PFX": made["signer"],
                                                     "TAVELOR_SIGN_PASSWORD_FILE": made["password"],
                                                     "TAVELOR_SIGN_TIMESTAMP_URL": tsa.url})
        after = datetime.datetime.now(datetime.timezone.utc)
        print(stamped.stdout + stamped.stderr)
        check(stamped.returncode == 0 and f"time-stamped by {tsa.url}" in stamped.stdout and tsa.requests == 1
              and not tsa.failures,
              f"TAVELOR_SIGN_TIMESTAMP_URL: the release is time-stamped by the authority at {tsa.url} "
              f"({tsa.requests} request)")
    for authority in (made["ca"], None):
        said = verify(work / "stamped" / zip_name, authority)
        print(said.stdout + said.stderr)
        found = re.search(r"Tavelor2.exe time-stamped at (\w+ +\d+ [\d:]+ \d+) GMT by " + re.escape(TSA_SIGNER)
                          + r" \(issued by /CN=Throwaway Test Authority", said.stdout)
        moment = found and datetime.datetime.strptime(" ".join(found.group(1).split()), "%b %d %H:%M:%S %Y")
        check(said.returncode == 0 and found is not None
              and before.replace(tzinfo=None) <= moment <= after.replace(tzinfo=None)
              and "the countersignature is sound, its signer is for time stamping, and its message imprint is this "
                  "signature's" in said.stdout and said.stdout.endswith("verify: ok\n"),
              f"--verify {'with' if authority else 'without'} the authority shows the time stamp's time "
              f"({found.group(1) if found else 'none'}, made between {before:%H:%M:%S} and {after:%H:%M:%S}) and "
              "its authority")
    unstamped = verify(work / "first" / zip_name, made["ca"])
    check(unstamped.returncode == 0 and "Tavelor2.exe carries no time stamp: Windows accepts its signature only "
          "while the signer's certificate is valid" in unstamped.stdout,
          "a release without a time stamp says so when verified")

    with zipfile.ZipFile(work / "stamped" / zip_name) as archive:
        program_bytes = archive.read("Tavelor2.exe")
    (work / "stamped.exe").write_bytes(program_bytes)
    values = signature_values(program_bytes, work)
    signer_value, tsa_value = values[0][1], values[-1][0]
    imprint = program_bytes.find(hashlib.sha256(signer_value).digest())
    check(len(values) == 2 and imprint > values[0][0],
          "the time stamp's message imprint, the SHA-256 of the signer's signature value, is found after it")
    cases = [
        ("a time stamp's message imprint changed", flipped(program_bytes, imprint + 5),
         "Tavelor2.exe: its time stamp was made for another signature: its message imprint is "),
        ("a time stamp's countersignature value changed", flipped(program_bytes, tsa_value + 100),
         "Tavelor2.exe: its time stamp's countersignature is not its signer's"),
    ]
    for name, changed, message in cases:
        refused = verify(repackage(work / "stamp", changed, help_folder, work / "stamp" / "out"), made["ca"])
        print(refused.stderr.strip())
        check(refused.returncode == 1 and message in refused.stderr, f"{name}: refused ({message})")


def publisher_cases(folder, made, work, check, release, verify, zip_name):
    """The warning, with its reason, on a signature Windows would not trace to an authority it knows."""
    ca = made["ca_folder"]
    throwaway_ca._issue(ca, "self-signed", "/CN=Self Signed Publisher/O=Quirrabel", "code_signing",
                        "20200101000000Z", "20390101000000Z", authority=False)
    self_signed = throwaway_ca._pfx(ca, "self-signed")
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", "signer.key", "-in", "signer.pem", "-out",
                    "signer-alone.p12", "-passout", "file:password.txt", "-name", "signer"], cwd=ca, check=True,
                   capture_output=True)
    cases = [
        ("the chain in the signature ends in the throwaway authority", made["signer"],
         "the chain in its signature ends in /CN=Throwaway Test Authority, a self-signed certificate that is no "
         "authority this machine knows"),
        ("a self-signed signer", self_signed,
         "its signer's certificate (/CN=Self Signed Publisher/O=Quirrabel) is self-signed"),
        ("a signature that carries the signer's certificate alone", f"{ca}/signer-alone.p12",
         "the chain in its signature ends at /CN=Quirrabel Test Publisher/O=Quirrabel, whose issuer "
         "/CN=Throwaway Test Authority is neither in the signature nor among the authorities this machine knows"),
    ]
    for name, pfx, reason in cases:
        made_release = release(folder, work / "publisher", {"TAVELOR_SIGN_PFX": pfx,
                                                            "TAVELOR_SIGN_PASSWORD_FILE": made["password"]})
        said = verify(work / "publisher" / zip_name)
        print(said.stdout + said.stderr)
        warnings = [line for line in said.stdout.splitlines() if line.startswith("verify: WARNING: ")]
        check(made_release.returncode == 0 and said.returncode == 0 and len(warnings) == 1
              and warnings[0].startswith(f"verify: WARNING: Tavelor2.exe: {reason}") and warnings[0].endswith(UNKNOWN),
              f"{name}: --verify warns: {reason}")
    with zipfile.ZipFile(work / "first" / zip_name) as archive:
        signature = authenticode.read_signature(archive.read("Tavelor2.exe"))
    signer = "/CN=Quirrabel Test Publisher/O=Quirrabel"
    check(publisher_trust.unknown_publisher(signature.pkcs7, signer, known=made["ca"]) is None
          and publisher_trust.unknown_publisher(signature.pkcs7, signer) is not None,
          "no warning once the authority is among those the machine knows, and one while it is not")
