#!/usr/bin/python3
# Signing through a key that never leaves its token, and the dates a signature's check judges (run by
# signing_test.py, the release stage):
#   - a SoftHSM2 token made for the test (software_token.py) holds an RSA key generated inside it, which the token
#     reports sensitive and never extractable; an export of it is refused, by the token (C_GetAttributeValue of the
#     private exponent: CKR_ATTRIBUTE_SENSITIVE) and through OpenSSL's engine; the throwaway authority certifies it;
#   - both programs are signed through it with TAVELOR_SIGN_PKCS11_MODULE, _KEY, _CERT and _PIN_FILE: the release
#     verifies with the authority and without, the project's, osslsigncode's and pesign's digests are one, a second
#     signing gives the same bytes, and the PIN is on no command line and in no environment of openssl or
#     osslsigncode (both run through wrappers that note them), in no output and in no file of the release;
#   - the certificate from the token itself (a pkcs11: URI in TAVELOR_SIGN_CERT);
#   - the dates, with the authority and without: a signer expired, or not yet valid, with no time stamp; a signer
#     that had expired at the time stamp's time; a time stamp whose signer had expired then, or whose certificate is
#     not for time stamping; a genuine time stamp moved over from another signature: each refused naming the
#     certificate, its dates and the moment judged; and a signer that has expired since, time-stamped while it was
#     valid, accepted;
#   - several time-stamping authorities: the first down, the second used; all down, no release.
import os
import pathlib
import shutil
import socket
import stat
import subprocess
import sys
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "release"))
import authenticode  # noqa: E402
import pkcs11_token  # noqa: E402
import sign_program  # noqa: E402
import software_token  # noqa: E402
import throwaway_tsa  # noqa: E402

SIGNER = "/CN=Quirrabel Token Publisher/O=Quirrabel"
WRAPPER = """#!/bin/bash
# Notes the command line and environment of every call, then runs the real tool.
{{ printf '%s\\0' "$0" "$@"; echo; env -0; echo; }} >>{log}
exec {real} "$@"
"""


def down_url():
    """An address on 127.0.0.1 where nothing listens: a port just let go."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    return f"http://127.0.0.1:{port}/"


def wrapped_tools(folder):
    """A folder of wrappers for openssl and osslsigncode, to put first in PATH, and the file they write to."""
    folder.mkdir(parents=True, exist_ok=True)
    log = folder / "calls.log"
    for tool in ("openssl", "osslsigncode"):
        path = folder / tool
        path.write_text(WRAPPER.format(log=log, real=shutil.which(tool)))
        path.chmod(path.stat().st_mode | stat.S_IXUSR)
    return log


def export_refused(token, check):
    """The token refuses the key's secret half; so does OpenSSL's engine, asked to write the key to a file."""
    os.environ["SOFTHSM2_CONF"] = token.config
    with pkcs11_token.session(software_token.MODULE, software_token.URI, token.pin_file) as (module, handle, info,
                                                                                            uri):
        key = pkcs11_token.find_key(module, handle, info, uri)
        statuses = {name: module.attribute_status(handle, key, kind)
                    for name, kind in (("CKA_PRIVATE_EXPONENT", pkcs11_token.CKA_PRIVATE_EXPONENT),
                                       ("CKA_PRIME_1", 0x124))}
    del os.environ["SOFTHSM2_CONF"]
    for name, status in statuses.items():
        print(f"token: C_GetAttributeValue({name}) of the key: CKR 0x{status:X}")
        check(status == pkcs11_token.CKR_ATTRIBUTE_SENSITIVE,
              f"the token refuses to give out the key's {name} (CKR_ATTRIBUTE_SENSITIVE, 0x11)")
    exported = pathlib.Path(token.folder) / "exported.pem"
    result = token.run(["openssl", "pkey", "-engine", "pkcs11", "-inform", "engine", "-in",
                        f"{software_token.URI}?pin-source=file:{token.engine_pin}", "-out", str(exported)],
                       extra={"OPENSSL_CONF": "/dev/null"}, check=False)
    print(f"openssl pkey -engine pkcs11 -in {software_token.URI} -out {exported.name}: exit {result.returncode}\n"
          + result.stderr.strip())
    check(result.returncode != 0 and (not exported.exists() or exported.stat().st_size == 0),
          "an export of the key through OpenSSL's engine to a PEM file is refused, the file left empty")


def sign_anyhow(program, certificate_pem, token, signed, epoch, timestamp_urls=()):
    """The program signed through the token with the given certificate, past the checks script/package makes first
    (as an older tool, or a careless publisher, could sign): what a release check is then given."""
    with open(certificate_pem) as f:
        chain = f.read()
    certificate = sign_program.Certificate(
        subject="", expires="", timestamp_urls=list(timestamp_urls), url="", chain_pem=chain,
        module=software_token.MODULE, key_uri=software_token.URI, pin_file=token.pin_file)
    os.environ["SOFTHSM2_CONF"] = token.config
    try:
        sign_program.sign(certificate, str(program), str(signed), epoch, say=lambda line: None)
    finally:
        del os.environ["SOFTHSM2_CONF"]
    return pathlib.Path(signed).read_bytes()


def run(folder, other_program, made, work, check, release, verify, repackage, help_folder, zip_name, three_readers,
        epoch):
    work = pathlib.Path(work)
    token = software_token.Token(work / "token", made["ca_folder"])
    listing = token.private_key_listing()
    print("pkcs11-tool --list-objects --type privkey:\n" + listing)
    check("sensitive, always sensitive, never extractable, local" in listing,
          "the token reports the key sensitive, always sensitive, never extractable and made inside it (local)")
    export_refused(token, check)
    certificate = token.certify("signer", "20200101000000Z", "20390101000000Z")
    signing = token.environment(certificate)
    signature_name = zip_name[:-len(".zip")] + ".p7s"

    # Both programs signed through the token, the tools noting how they were called.
    calls = wrapped_tools(work / "wrapped")
    path = f"{calls.parent}:{os.environ['PATH']}"
    signed = {}
    for name, program in (("32-bit", folder / "Tavelor2.exe"), ("64-bit", other_program)):
        program_folder = work / f"token-{name}" / "program"
        program_folder.mkdir(parents=True)
        shutil.copyfile(program, program_folder / "Tavelor2.exe")
        shutil.copytree(help_folder, program_folder / "Helptavelor2")
        made_release = release(program_folder, work / f"token-{name}" / "out", {**signing, "PATH": path})
        print(made_release.stdout + made_release.stderr)
        check(made_release.returncode == 0
              and f'package: key: RSA key "{software_token.KEY}" (id 01) on token "{software_token.LABEL}" '
                  "(SoftHSM project, SoftHSM v2): sensitive, always sensitive, not extractable, never extractable, "
                  "local, sign" in made_release.stdout
              and "package: Tavelor2.exe signed by " in made_release.stdout
              and "CN=Quirrabel Token Publisher" in made_release.stdout,
              f"the {name} program is signed through the token, and the key's attributes are shown as the token "
              "reports them")
        out = work / f"token-{name}" / "out"
        for authority in (made["ca"], None):
            said = verify(out / zip_name, authority)
            print(said.stdout + said.stderr)
            check(said.returncode == 0 and said.stdout.endswith("verify: ok\n") and f"signed by {SIGNER}" in said.stdout
                  and f"verify: {signature_name}, SHA-256 " in said.stdout,
                  f"the {name} program signed through the token verifies {'with' if authority else 'without'} the "
                  "authority, its detached signature the one it carries")
        with zipfile.ZipFile(out / zip_name) as archive:
            signed[name] = archive.read("Tavelor2.exe")
        ours, osslsigncode_s, pesign_s, listed = three_readers(signed[name], work / "token-readers.exe", made["ca"])
        print(f"{name}, signed through the token: authenticode.py {ours}, osslsigncode {osslsigncode_s}, "
              f"pesign {pesign_s}")
        check(ours == osslsigncode_s == pesign_s and len(ours) == 64,
              f"the {name} program signed through the token: one digest for the three readers ({ours[:16]}...)")
        again = release(program_folder, work / f"token-{name}" / "again", signing)
        check(again.returncode == 0 and (work / f"token-{name}" / "again" / zip_name).read_bytes()
              == (out / zip_name).read_bytes(),
              f"the {name} program signed through the token twice: the same bytes (PKCS#1 v1.5 is deterministic)")
        everything = made_release.stdout + made_release.stderr + "".join(
            p.read_bytes().decode("latin-1") for p in out.rglob("*") if p.is_file())
        check(software_token.PIN not in everything, f"the PIN is in no output and no file of the {name} release")
    logged = calls.read_bytes().decode("latin-1")
    check("osslsigncode" in logged and "-pkcs11module" in logged and software_token.PIN not in logged,
          "the PIN is on no command line and in no environment of openssl or osslsigncode (their calls noted by "
          "wrappers)")

    # The certificate on the token itself.
    on_token = pathlib.Path(token.folder) / "on-token.der"
    subprocess.run(["openssl", "x509", "-in", certificate, "-outform", "DER", "-out", on_token], check=True)
    token.run(["pkcs11-tool", "--module", software_token.MODULE, "--token-label", software_token.LABEL, "--login",
               "--pin", software_token.PIN, "--write-object", str(on_token), "--type", "cert", "--label",
               software_token.KEY, "--id", "01"])
    from_token = release(folder, work / "cert-on-token", {
        **signing, "TAVELOR_SIGN_CERT": f"pkcs11:token={software_token.LABEL.replace(' ', '%20')};"
                                        f"object={software_token.KEY};type=cert"})
    check(from_token.returncode == 0 and verify(work / "cert-on-token" / zip_name).returncode == 0,
          f"TAVELOR_SIGN_CERT as a pkcs11: URI takes the certificate from the token ({from_token.stderr.strip()})")

    dates_cases(folder, other_program, made, token, work, check, verify, repackage, help_folder, epoch)
    authorities_cases(folder, made, signing, work, check, release, verify, zip_name)
    return token


def refused_by_dates(check, verify, release_zip, ca, what, words):
    for authority in (ca, None):
        said = verify(release_zip, authority)
        print(said.stdout + said.stderr)
        check(said.returncode == 1 and all(word in said.stderr for word in words)
              and "verify: ok" not in said.stdout,
              f"{what}: refused {'with' if authority else 'without'} the authority, naming the certificate, its "
              f"dates and the moment judged")


def dates_cases(folder, other_program, made, token, work, check, verify, repackage, help_folder, epoch):
    program = folder / "Tavelor2.exe"
    dates = work / "dates"
    dates.mkdir()
    ca = made["ca"]

    def packaged(name, program_bytes):
        return repackage(dates / name, program_bytes, help_folder, dates / name / "out")

    # Without a time stamp: judged now.
    expired = token.certify("expired", clock="2020-01-01 00:00:00", days=30)
    refused_by_dates(check, verify, packaged("expired", sign_anyhow(program, expired, token, dates / "e.exe", epoch)),
                     ca, "a signer expired on 2020-01-31, no time stamp",
                     [f"Tavelor2.exe: its signer's certificate {SIGNER} had expired now, ",
                      "(valid from 2020-01-01 00:00:00 UTC to 2020-01-31 00:00:00 UTC), and the signature carries no "
                      "time stamp"])
    future = token.certify("future", clock="2031-01-01 00:00:00", days=365)
    refused_by_dates(check, verify, packaged("future", sign_anyhow(program, future, token, dates / "f.exe", epoch)),
                     ca, "a signer not valid before 2031, no time stamp",
                     [f"its signer's certificate {SIGNER} was not yet valid now, ",
                      "(valid from 2031-01-01 00:00:00 UTC to 2032-01-01 00:00:00 UTC)"])
    # With one: judged at its time.
    with throwaway_tsa.Authority(made["ca_folder"]) as tsa:
        late = sign_anyhow(program, expired, token, dates / "l.exe", epoch, [tsa.url])
        current = token.certify("current", "20200101000000Z", "20390101000000Z")
        other = sign_anyhow(other_program, current, token, dates / "o.exe", epoch, [tsa.url])
        # The tokens differ in length with the request's random nonce: stamped again until they have the same, so
        # that one takes the other's place with no length around it changed.
        for attempt in range(16):
            this = sign_anyhow(program, current, token, dates / "t.exe", epoch, [tsa.url])
            if len(authenticode.read_signature(this).time_stamp_token) == \
                    len(authenticode.read_signature(other).time_stamp_token):
                break
    refused_by_dates(check, verify, packaged("late", late), ca, "a signer that had expired when it was time-stamped",
                     [f"its signer's certificate {SIGNER} had expired at the time stamp's time, ",
                      "(valid from 2020-01-01 00:00:00 UTC to 2020-01-31 00:00:00 UTC)"])
    since = token.certify("since", clock="2022-01-01 00:00:00", days=365)
    with throwaway_tsa.Authority(made["ca_folder"], "tsa-2022", clock="2022-06-01 12:00:00") as tsa:
        kept = sign_anyhow(program, since, token, dates / "k.exe", epoch, [tsa.url])
    for authority in (ca, None):
        said = verify(packaged("since", kept), authority)
        print(said.stdout + said.stderr)
        check(said.returncode == 0 and "time-stamped at Jun  1 12:00:00 2022 GMT" in said.stdout
              and "both certificates were valid at its time" in said.stdout,
              f"a signer expired since 2023, time-stamped in 2022 while it was valid: accepted "
              f"{'with' if authority else 'without'} the authority")
    with throwaway_tsa.Authority(made["ca_folder"], "tsa-expired", subject="/CN=Expired Time Stamps/O=Quirrabel",
                                 start="20200101000000Z", end="20210101000000Z") as tsa:
        stale = sign_anyhow(program, current, token, dates / "s.exe", epoch, [tsa.url])
    refused_by_dates(check, verify, packaged("stale", stale), ca, "a time stamp whose signer had expired at its time",
                     ["its time stamp's signer /CN=Expired Time Stamps/O=Quirrabel had expired at the time it vouches "
                      "for, ", "(valid from 2020-01-01 00:00:00 UTC to 2021-01-01 00:00:00 UTC)"])
    with throwaway_tsa.Authority(made["ca_folder"], "tsa-code", subject="/CN=Code Signing Not Stamps/O=Quirrabel",
                                 for_time_stamping=False) as tsa:
        misused = sign_anyhow(program, current, token, dates / "m.exe", epoch, [tsa.url])
        print("; ".join(tsa.failures))
    for authority in (ca, None):
        said = verify(packaged("misused", misused), authority)
        print(said.stdout + said.stderr)
        check(said.returncode == 1 and "its time stamp's signer /CN=Code Signing Not Stamps/O=Quirrabel has no "
              "certificate for time stamping (extended key usage timeStamping)" in said.stderr,
              f"a time stamp signed by a certificate for code signing, not time stamping: refused "
              f"{'with' if authority else 'without'} the authority")

    # A genuine time stamp, by the same authority, moved over from another signature.
    token_this = authenticode.read_signature(this).time_stamp_token
    token_other = authenticode.read_signature(other).time_stamp_token
    check(len(token_this) == len(token_other) and token_this != token_other,
          "two genuine time stamps of the same length, for two signatures")
    at = this.find(token_this)
    moved = this[:at] + token_other + this[at + len(token_this):]
    for authority in (ca, None):
        said = verify(packaged("moved", moved), authority)
        print(said.stdout + said.stderr)
        check(said.returncode == 1 and "Tavelor2.exe: its time stamp was made for another signature: its message "
              "imprint is " in said.stderr,
              f"a genuine time stamp moved over from another signature: refused {'with' if authority else 'without'} "
              "the authority")


def authorities_cases(folder, made, signing, work, check, release, verify, zip_name):
    first = down_url()
    with throwaway_tsa.Authority(made["ca_folder"], "tsa-second") as tsa:
        stamped = release(folder, work / "second-authority", {**signing,
                                                                "TAVELOR_SIGN_TIMESTAMP_URL": f"{first} {tsa.url}"})
        print(stamped.stdout + stamped.stderr)
        check(stamped.returncode == 0 and f"time-stamping authority {first} failed (try 1 of 2)" in stamped.stdout
              and f"time-stamping authority {first} failed (try 2 of 2)" in stamped.stdout
              and f"package: time stamp from {tsa.url}, after 2 failed tries" in stamped.stdout
              and f"time-stamped by {tsa.url}" in stamped.stdout and tsa.requests == 1,
              "two authorities in TAVELOR_SIGN_TIMESTAMP_URL, the first down: tried twice, then the second used")
    said = verify(work / "second-authority" / zip_name, made["ca"])
    check(said.returncode == 0 and "time-stamped at " in said.stdout, "the release stamped by the second verifies")
    output = work / "no-authority"
    shutil.copytree(work / "second-authority", output)  # an earlier release, which must go too
    second = down_url()
    failed = release(folder, output, {**signing, "TAVELOR_SIGN_TIMESTAMP_URL": f"{first} {second}"})
    print(failed.stdout + failed.stderr)
    check(failed.returncode == 1 and f"no time-stamping authority answered (TAVELOR_SIGN_TIMESTAMP_URL: {first} "
          f"{second}; each tried 2 times); no release was made" in failed.stderr and not os.listdir(output),
          "every authority down: no release, no zip, no SHA256SUMS, no signature left")
