#!/usr/bin/python3
# The signed release, made by tools/release/make_release.py from a built program with a throwaway authority's
# certificate (throwaway_ca.py), and checked by tools/release/verify_release.py:
#   - it verifies against the authority; the signer, the description and the signing time (the commit's) are as
#     given; a second packaging gives the same bytes; the password shows nowhere;
#   - a byte changed in the guide inside the signed program, and a signature copied from this build onto another
#     build's program, each fail verification naming the program; so does an unsigned release;
#   - bytes appended after the certificate table fail verification naming them (the table must end the file); bytes
#     inside the table after the signature (the table grown, the signature's entry grown with it, eight zeros beyond
#     the padding, padding not zeros) fail naming them, with and without the authority;
#   - layouts on which a hash of the file in order still matches the signature but Windows' digest does not (the
#     table moved to the second section's place, the table off its 8-byte boundary, bytes between two sections that
#     osslsigncode signed) fail naming the fault, with and without the authority;
#   - the program's digest, 32-bit and 64-bit, is the one osslsigncode verify calculates;
#   - a forged signature (one byte of the signer's signature value changed, the digest it states still the
#     program's) fails verification with and without the authority;
#   - a signature by another authority's signer fails against this authority and, without one, verifies naming
#     its signer, saying that the authority was not checked;
#   - each unusable certificate stops the release with a message naming the variable and the problem, and leaves
#     neither zip nor SHA256SUMS in the output folder (not even an earlier run's);
#   - script/package itself, in a checkout of its own (package_script_test.py).
#     signing_test.py PROGRAM.exe OTHER_PROGRAM.exe HELP_FOLDER PAYLOAD_FOLDER WORK_FOLDER
# PAYLOAD_FOLDER: the guide embedded in the program; its largest file's bytes are found there and one is changed.
import datetime
import filecmp
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import zipfile

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools" / "release"
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(TOOLS))
import authenticode  # noqa: E402
import make_release  # noqa: E402
import make_zip  # noqa: E402
import package_script_test  # noqa: E402
import pe_layouts  # noqa: E402
import sign_program  # noqa: E402
import throwaway_ca  # noqa: E402
import verdicts  # noqa: E402

EPOCH = 1797348280  # 2026-12-15 15:24:40 UTC, standing in for the commit's time
ZIP = "Tavelor2-1.0.0-win32.zip"
URL = "https://quirrabel.example/tavelor"

check = verdicts.Verdicts()


def release(program_folder, output, environment):
    env = {k: v for k, v in os.environ.items() if not k.startswith("TAVELOR_SIGN_")}
    env.update(environment)
    return subprocess.run([sys.executable, str(TOOLS / "make_release.py"), "--program-folder", str(program_folder),
                           "--output", str(output), "--version", "1.0.0", "--epoch", str(EPOCH)],
                          env=env, capture_output=True, text=True)


def verify(zip_path, ca=None):
    arguments = [sys.executable, str(TOOLS / "verify_release.py")] + (["--ca", ca] if ca else []) + [str(zip_path)]
    return subprocess.run(arguments, capture_output=True, text=True)


def forge(signed, work):
    """The signed program with one byte of its signer's signature value changed: the digest stated in the signed
    content, and that of the signed attributes, still match; only the signature over them is no longer the
    signer's. Found with osslsigncode and openssl alone, not with the code under test."""
    (work / "to-forge.exe").write_bytes(signed)
    subprocess.run(["osslsigncode", "extract-signature", "-in", work / "to-forge.exe", "-out", work / "forge.p7"],
                   check=True, capture_output=True)
    pkcs7 = (work / "forge.p7").read_bytes()
    listing = subprocess.run(["openssl", "asn1parse", "-inform", "DER", "-in", work / "forge.p7"], check=True,
                             capture_output=True, text=True).stdout
    # The signer's signature is the last OCTET STRING of a 2048-bit key's length (256 bytes) in the SignerInfo.
    values = [line for line in listing.splitlines() if "prim: OCTET STRING" in line and "l= 256" in line]
    offset, header = re.match(r"\s*(\d+):d=\d+\s+hl=(\d+)", values[-1]).groups()
    where = signed.find(pkcs7)
    assert where > 0, "the extracted signature is found in the program"
    forged = bytearray(signed)
    forged[where + int(offset) + int(header) + 128] ^= 0x01
    return bytes(forged)


def with_table(program, table_bytes, length=None):
    """The program with its certificate table replaced by table_bytes (and the entry's size with it), and the
    table's dwLength set to length when given."""
    entry, table, size = pe_layouts.certificate_entry(program)
    assert table + size == len(program), "osslsigncode puts the table at the file's end"
    changed = bytearray(program[:table]) + table_bytes
    struct.pack_into("<I", changed, entry + 4, len(table_bytes))
    if length is not None:
        struct.pack_into("<I", changed, table, length)
    return bytes(changed)


def certificate_table_cases(signed, help_folder, work, ca):
    """Bytes added after the certificate table change the digest; bytes inside it after the signature are named."""
    entry, table, size = pe_layouts.certificate_entry(signed)
    current = signed[table:table + size]
    length = struct.unpack_from("<I", current)[0]
    # The signature's DER: a SEQUENCE with a long-form length, after the 8 bytes of WIN_CERTIFICATE's header.
    count = current[9] & 0x7F
    signature_end = 8 + 2 + count + int.from_bytes(current[10:10 + count], "big")
    padding = current[signature_end:]
    hidden = b"an installer's extra payload, unsigned\0\0"
    after = f"Tavelor2.exe: {{}} bytes follow its certificate table (which ends at offset {table + size}): the table " \
            "must be the last thing in the file"
    inside = "Tavelor2.exe: its certificate table holds"
    # name, program bytes, what the message says, and its detail
    cases = [
        ("bytes appended after the certificate table", signed + hidden, after.format(len(hidden)), ""),
        ("zeros appended after the certificate table", signed + bytes(16), after.format(16), ""),
        ("bytes inside the table after the signature, the directory's size grown, the signature's entry as it was",
         with_table(signed, current + hidden),
         inside, f"{len(hidden) + len(padding)} bytes after the signature (at offset {table + signature_end}; "
                 f"the signature's entry is {length} bytes long, the table {size + len(hidden)})"),
        ("bytes inside the table after the signature, inside the signature's entry too",
         with_table(signed, current + hidden, length + len(hidden)),
         inside, f"the signature's entry is {length + len(hidden)} bytes long, the table {size + len(hidden)}"),
        ("eight zeros inside the table after the signature's padding", with_table(signed, current + bytes(8)),
         inside, f"{8 + len(padding)} bytes after the signature"),
        ("the signature's padding not zeros", with_table(signed, current[:-1] + b"\x41"),
         inside, f"{len(padding)} bytes after the signature"),
    ]
    for name, program_bytes, message, detail in cases:
        release_zip = repackage(work / "table", program_bytes, help_folder, work / "table" / "out")
        for authority in (ca, None):
            refused = verify(release_zip, authority)
            print(refused.stderr.strip())
            check(refused.returncode == 1 and message in refused.stderr and detail in refused.stderr
                  and "verify: ok" not in refused.stdout,
                  f"{name}: refused {'with' if authority else 'without'} the authority: {message} ... {detail}")
    check(0 < len(padding) < 8 and not padding.strip(b"\0"),
          f"osslsigncode's own table ends in {len(padding)} zeros of padding, which pass")


def placement_cases(signed, unsigned, made, help_folder, work):
    """Layouts that a hash of the file in order accepts and Windows does not are refused, naming the fault."""
    moved, second = pe_layouts.table_moved_to_second_section(signed)
    shifted, early = pe_layouts.table_off_its_boundary(signed)
    spread, gap_at = pe_layouts.gap_before_last_section(unsigned)
    gapped = sign_bytes(spread, made, work / "gap")
    size = pe_layouts.certificate_entry(signed)[2]
    cases = [
        ("the certificate table moved to the start of the second section", moved,
         f"Tavelor2.exe: its certificate table (offset {second}, {size} bytes) lies before the end of section "),
        ("the certificate table 4 bytes off its 8-byte boundary", shifted,
         f"Tavelor2.exe: its certificate table starts at offset {early}, which is not a multiple of 8"),
        ("512 bytes between the last two sections, signed by osslsigncode", gapped,
         f"Tavelor2.exe: the 512 bytes at offset {gap_at}, between section "),
    ]
    for name, program_bytes, message in cases:
        release_zip = repackage(work / "placement", program_bytes, help_folder, work / "placement" / "out")
        for authority in (made["ca"], None):
            refused = verify(release_zip, authority)
            print(refused.stderr.strip())
            check(refused.returncode == 1 and message in refused.stderr and "verify: ok" not in refused.stdout,
                  f"{name}: refused {'with' if authority else 'without'} the authority: {message}")


def sign_bytes(program_bytes, made, folder):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "unsigned.exe").write_bytes(program_bytes)
    return sign(folder / "unsigned.exe", made, folder / "signed.exe")


def sign(program, made, signed):
    certificate = sign_program.certificate_from(
        {"TAVELOR_SIGN_PFX": made["signer"], "TAVELOR_SIGN_PASSWORD_FILE": made["password"]})
    sign_program.sign(certificate, str(program), str(signed), EPOCH)
    return signed.read_bytes()


def digests(program_bytes, path, ca):
    """The program's Authenticode digest as authenticode.py makes it, and as osslsigncode verify calculates it."""
    path.write_bytes(program_bytes)
    layout = authenticode.pe_layout(program_bytes)
    ours = authenticode.program_digest(program_bytes, layout, "sha256")
    result = subprocess.run(["osslsigncode", "verify", "-in", path, "-CAfile", ca], capture_output=True, text=True)
    found = re.search(r"^Calculated message digest\s*:\s*([0-9A-Fa-f]{64})", result.stdout, re.MULTILINE)
    return ours, found.group(1).lower() if result.returncode == 0 and found else "osslsigncode said: " + result.stdout


def repackage(folder, program_bytes, help_folder, output):
    """A release of the given program bytes, its checksum correct, so that only the signature can catch a change."""
    contents = folder / "contents"
    shutil.rmtree(contents, ignore_errors=True)
    shutil.copytree(help_folder, contents / "Helptavelor2")
    (contents / "Tavelor2.exe").write_bytes(program_bytes)
    output.mkdir(parents=True, exist_ok=True)
    make_zip.write_zip(str(output / ZIP), str(contents), ["Tavelor2.exe", "Helptavelor2"], EPOCH)
    (output / "SHA256SUMS").write_text(f"{make_release.sha256_of(output / ZIP)}  {ZIP}\n")
    return output / ZIP


def main():
    if len(sys.argv) != 6:
        sys.exit("usage: signing_test.py PROGRAM.exe OTHER_PROGRAM.exe HELP_FOLDER PAYLOAD_FOLDER WORK_FOLDER")
    program, other_program, help_folder, payload, work = map(pathlib.Path, sys.argv[1:])
    # The guide's largest file but its manifest, whatever kind it is: its first bytes are found in the program.
    picture = max((path for path in payload.rglob("*") if path.is_file() and path.name != "files.txt"),
                  key=lambda path: (path.stat().st_size, str(path)))
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    made = throwaway_ca.make(str(work / "ca"))
    folder = work / "program"
    folder.mkdir()
    shutil.copyfile(program, folder / "Tavelor2.exe")
    shutil.copytree(help_folder, folder / "Helptavelor2")
    signing = {"TAVELOR_SIGN_PFX": made["signer"], "TAVELOR_SIGN_PASSWORD_FILE": made["password"],
               "TAVELOR_SIGN_URL": URL}

    # A signed release, twice.
    first = release(folder, work / "first", signing)
    check(first.returncode == 0, f"a signed release is made ({first.stderr.strip()})")
    second = release(folder, work / "second", signing)
    check(second.returncode == 0 and filecmp.cmp(work / "first" / ZIP, work / "second" / ZIP, shallow=False)
          and filecmp.cmp(work / "first" / "SHA256SUMS", work / "second" / "SHA256SUMS", shallow=False),
          "a second packaging with the same certificate gives the same zip and SHA256SUMS")
    check(throwaway_ca.PASSWORD not in first.stdout + first.stderr, "the password is not printed")
    check(sorted(os.listdir(work / "first")) == sorted([ZIP, "SHA256SUMS"]), "the output folder holds the release alone")
    with zipfile.ZipFile(work / "first" / ZIP) as archive:
        signed = archive.read("Tavelor2.exe")
    check(signed != program.read_bytes() and signed.startswith(program.read_bytes()[:64]),
          "the program in the zip is the signed one")

    good = verify(work / "first" / ZIP, made["ca"])
    print(good.stdout + good.stderr)
    check(good.returncode == 0 and "leads to the authority" in good.stdout,
          "the signed release verifies against the authority")
    signing_time = datetime.datetime.fromtimestamp(EPOCH, datetime.timezone.utc).strftime("%b %e %H:%M:%S %Y GMT")
    check(f"signed by /CN={throwaway_ca.SIGNER}/O=Quirrabel" in good.stdout, "the signer is the certificate's")
    check(f"on {signing_time}," in good.stdout, f"the signing time is the commit's ({signing_time})")
    check(f'as "Vorlakin Tavelor" {URL}' in good.stdout, "the description is the program's name and the URL")
    unchecked = verify(work / "first" / ZIP)
    check(unchecked.returncode == 0 and "authority was not checked" in unchecked.stdout
          and throwaway_ca.SIGNER in unchecked.stdout, "without an authority, the signer is reported")

    # Tampering.
    guide = picture.read_bytes()[:4096]
    where = signed.find(guide)
    check(where > 0, f"the guide's {picture.name} is found inside the program")
    changed = bytearray(signed)
    changed[where + 100] ^= 0xFF
    tampered = verify(repackage(work / "tampered", bytes(changed), help_folder, work / "tampered" / "out"),
                      made["ca"])
    print(tampered.stderr.strip())
    check(tampered.returncode == 1 and "Tavelor2.exe has been changed since it was signed" in tampered.stderr,
          "one byte changed in the guide inside the signed program fails verification, naming the program")
    (work / "signed.exe").write_bytes(signed)
    subprocess.run(["osslsigncode", "extract-signature", "-in", work / "signed.exe", "-out", work / "signature.p7"],
                   check=True, capture_output=True)
    subprocess.run(["osslsigncode", "attach-signature", "-sigin", work / "signature.p7", "-in", other_program,
                    "-out", work / "other-signed.exe"], capture_output=True)
    copied = verify(repackage(work / "copied", (work / "other-signed.exe").read_bytes(), help_folder,
                              work / "copied" / "out"), made["ca"])
    print(copied.stderr.strip())
    check(copied.returncode == 1 and "Tavelor2.exe has been changed since it was signed" in copied.stderr,
          "a signature copied onto another build's program fails verification, naming the program")

    # The certificate table and what follows it: the digest covers every byte but the table, and the table holds
    # the signature and its padding alone.
    certificate_table_cases(signed, help_folder, work, made["ca"])
    placement_cases(signed, program.read_bytes(), made, help_folder, work)
    for name, bytes_ in (("32-bit", signed), ("64-bit", sign(other_program, made, work / "other-signed-alone.exe"))):
        ours, osslsigncode_s = digests(bytes_, work / "digest.exe", made["ca"])
        check(ours == osslsigncode_s and len(ours) == 64,
              f"the {name} program's digest is osslsigncode's ({ours[:16]}... and {osslsigncode_s[:16]}...)")

    # A forged signature: the program and every digest as signed, the signature value not the signer's.
    forged_release = repackage(work / "forged", forge(signed, work), help_folder, work / "forged" / "out")
    for ca in (made["ca"], None):
        forged = verify(forged_release, ca)
        print(forged.stdout + forged.stderr.strip())
        check(forged.returncode == 1 and "its signature is not its signer's" in forged.stderr
              and "verify: ok" not in forged.stdout,
              f"a forged signature fails verification {'with' if ca else 'without'} the authority")

    # A signer of another authority.
    other = throwaway_ca.make(str(work / "other-ca"), authority="Another Throwaway Authority",
                              signer="Another Publisher")
    elsewhere = release(folder, work / "elsewhere",
                        {"TAVELOR_SIGN_PFX": other["signer"], "TAVELOR_SIGN_PASSWORD_FILE": other["password"]})
    check(elsewhere.returncode == 0, f"a release signed by another authority's signer is made ({elsewhere.stderr})")
    refused_elsewhere = verify(work / "elsewhere" / ZIP, made["ca"])
    print(refused_elsewhere.stderr.strip())
    check(refused_elsewhere.returncode == 1 and "does not verify against" in refused_elsewhere.stderr,
          "another authority's signature fails verification against this authority")
    accepted_elsewhere = verify(work / "elsewhere" / ZIP)
    print(accepted_elsewhere.stdout.strip())
    check(accepted_elsewhere.returncode == 0
          and "signed by /CN=Another Publisher/O=Quirrabel" in accepted_elsewhere.stdout
          and "issued by /CN=Another Throwaway Authority" in accepted_elsewhere.stdout
          and "authority was not checked" in accepted_elsewhere.stdout,
          "without an authority, another authority's signature verifies, naming its signer and issuer")

    # Unsigned.
    unsigned = release(folder, work / "unsigned", {})
    check(unsigned.returncode == 0 and unsigned.stdout.count("\n") == 1 and "not signed" in unsigned.stdout,
          "without a certificate the release is made unsigned, and one line says so")
    refused = verify(work / "unsigned" / ZIP, made["ca"])
    check(refused.returncode == 1 and "Tavelor2.exe is not signed" in refused.stderr,
          "verifying an unsigned release fails, naming the program")

    # Certificates that cannot be used.
    (work / "wrong-password.txt").write_text("not-the-password\n")
    (work / "not-a-pfx.p12").write_bytes(b"-----BEGIN NOTHING-----\n")
    unreadable = work / "unreadable.p12"
    shutil.copyfile(made["signer"], unreadable)
    os.chmod(unreadable, 0)
    if os.geteuid() == 0:
        unreadable = pathlib.Path("/proc/self/mem")  # root reads any file; this one refuses every reader
    cases = [
        ({"TAVELOR_SIGN_PFX": str(work / "missing.p12")}, "TAVELOR_SIGN_PFX: no such file"),
        ({"TAVELOR_SIGN_PFX": str(unreadable)}, "TAVELOR_SIGN_PFX: cannot read"),
        ({"TAVELOR_SIGN_PFX": str(work / "not-a-pfx.p12")}, "TAVELOR_SIGN_PFX: not a PKCS#12 file"),
        ({"TAVELOR_SIGN_PASSWORD_FILE": str(work / "missing.txt")}, "TAVELOR_SIGN_PASSWORD_FILE: no such file"),
        ({"TAVELOR_SIGN_PASSWORD_FILE": str(work / "wrong-password.txt")},
         "TAVELOR_SIGN_PASSWORD_FILE: the password it holds does not open TAVELOR_SIGN_PFX"),
        ({"TAVELOR_SIGN_PFX": made["web_server"]}, "is not for code signing (its extended key usage: TLS Web Server"),
        ({"TAVELOR_SIGN_PFX": made["expired"]}, "expired on 2021-01-01. Windows refuses"),
    ]
    for change, message in cases:
        output = work / "refused"
        shutil.copytree(work / "first", output, dirs_exist_ok=True)  # an earlier release, which must go too
        result = release(folder, output, {**signing, **change})
        said = result.stdout + result.stderr
        check(result.returncode == 1 and message in result.stderr and "no release was made" in result.stderr
              and throwaway_ca.PASSWORD not in said and not os.listdir(output),
              f"{message}: refused with its message, no zip and no SHA256SUMS left ({result.stderr.strip()})")
        shutil.rmtree(output)

    # script/package itself: the tree it refuses, the edition's name, trial builds, which release --verify checks.
    package_script_test.run(program, help_folder, work / "package-script", check)

    return check.exit_status()


if __name__ == "__main__":
    sys.exit(main())
