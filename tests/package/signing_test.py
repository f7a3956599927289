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
#   - layouts and certificate tables on which the readers of a signature could read different bytes fail naming
#     the fault and its offset, with and without the authority (a table of them, made by pe_layouts.py): the table
#     moved to the second section's place or off its 8-byte boundary; bytes between two sections or after the last
#     one that osslsigncode signed (a section's SizeOfRawData shortened by hand among them); wRevision 0xBEEF;
#     wCertificateType 0x0001; a dwLength past the table, short of the signature, of the header alone, or
#     unrounded with the directory's size; the directory's size short of dwLength; a second certificate entry;
#   - the digest of the signed 32-bit and 64-bit programs is one for authenticode.py, osslsigncode verify and
#     pesign -h, and sbverify --list finds no gap in them; with .rsrc's SizeOfRawData shortened by hand on a copy
#     pesign and osslsigncode differ, sbverify warns of the gap, and script/package --verify refuses it by name;
#   - the time stamp and the publisher's standing (trust_cases.py); the step that ends every link, on both programs
#     (round_sections_test.py);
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

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOLS = ROOT / "tools" / "release"
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(TOOLS))
import authenticode  # noqa: E402
import make_release  # noqa: E402
import make_zip  # noqa: E402
import package_script_test  # noqa: E402
import pe_layouts  # noqa: E402
import round_sections_test  # noqa: E402
import sign_program  # noqa: E402
import throwaway_ca  # noqa: E402
import token_cases  # noqa: E402
import trust_cases  # noqa: E402
import verdicts  # noqa: E402

EPOCH = 1797348280  # 2026-12-15 15:24:40 UTC, standing in for the commit's time
ZIP = "Tavelor2-1.0.0-win32.zip"
SIGNATURE = "Tavelor2-1.0.0-win32.p7s"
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
    values = trust_cases.signature_values(signed, work)
    assert values, "the extracted signature is found in the program"
    start, _ = values[0]
    return trust_cases.flipped(signed, start + 128)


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


def layout_cases(signed, unsigned, made, help_folder, work):
    """Layouts and certificate tables on which the readers of a signature could read different bytes, each refused,
    with the authority and without it, with a message that names the fault and its offset. Some keep the digest a
    hash of the file in order gives (osslsigncode's), so only the layout check can catch them."""
    entry, table, size = pe_layouts.certificate_entry(signed)
    moved, second = pe_layouts.table_moved_to_second_section(signed)
    shifted, early = pe_layouts.table_off_its_boundary(signed)
    spread, gap_at = pe_layouts.gap_before_last_section(unsigned)
    shortened, short_at = pe_layouts.section_shortened(unsigned)
    extended, after_at = pe_layouts.bytes_after_last_section(unsigned)
    last = unsigned[pe_layouts.section_headers(unsigned)[-1][0]:][:8].rstrip(b"\0").decode()
    beef, beef_at = pe_layouts.entry_field_changed(signed, 4, 0xBEEF)
    x509, type_at = pe_layouts.entry_field_changed(signed, 6, 0x0001)
    length = struct.unpack_from("<I", signed, table)[0]
    entry_message = f"Tavelor2.exe: its certificate entry's dwLength (at offset {table}) is "
    # name, program bytes, what the message says
    cases = [
        ("the certificate table moved to the start of the second section", moved,
         f"Tavelor2.exe: its certificate table (offset {second}, {size} bytes) lies before the end of section "),
        ("the certificate table 4 bytes off its 8-byte boundary", shifted,
         f"Tavelor2.exe: its certificate table starts at offset {early}, which is not a multiple of 8"),
        ("512 bytes between the last two sections, signed by osslsigncode", sign_bytes(spread, made, work / "gap"),
         f"Tavelor2.exe: the 512 bytes at offset {gap_at}, between section "),
        (".rsrc's SizeOfRawData 4096 bytes short, signed by osslsigncode",
         sign_bytes(shortened, made, work / "short"),
         f"Tavelor2.exe: the 4096 bytes at offset {short_at}, between section .rsrc and section .reloc, belong "
         "to no section"),
        ("4096 bytes after the last section, before the certificate table, signed by osslsigncode",
         sign_bytes(extended, made, work / "after"),
         f"Tavelor2.exe: the 4096 bytes at offset {after_at}, after section {last} and before the certificate "
         "table"),
        ("wRevision 0xBEEF", beef,
         f"Tavelor2.exe: its certificate entry (offset {table}) has wRevision 0xBEEF at offset {beef_at}"),
        ("wCertificateType 0x0001 (an X.509 certificate)", x509,
         f"Tavelor2.exe: its certificate entry (offset {table}) has wCertificateType 0x0001 at offset {type_at}"),
        ("dwLength 8 bytes past the table", pe_layouts.entry_length(signed, size + 8)[0],
         f"{entry_message}{size + 8} bytes, which runs past the certificate table (the data directory gives the "
         f"table {size} bytes"),
        ("dwLength 16 bytes short of the signature", pe_layouts.entry_length(signed, length - 16)[0],
         f"Tavelor2.exe: its signature (from offset {table + 8} to "),
        ("dwLength 8, the header alone", pe_layouts.entry_length(signed, 8)[0],
         f"{entry_message}8 bytes, which leaves no room for a signature"),
        ("dwLength and the directory's size one byte short of the padded entry, not a multiple of 8, the file "
         "ending there", pe_layouts.directory_size(pe_layouts.entry_length(signed[:-1], size - 1)[0], size - 1)[0],
         f"{entry_message}{size - 1} bytes, which runs past the certificate table (the data directory gives the "
         f"table {size - 1} bytes; the entry takes its dwLength rounded up to a multiple of 8, {size})"),
        ("the directory's size 8 bytes short of dwLength", pe_layouts.directory_size(signed, size - 8)[0],
         f"{entry_message}{length} bytes, which runs past the certificate table (the data directory gives the "
         f"table {size - 8} bytes"),
        ("a second certificate entry after the first", pe_layouts.second_entry(signed)[0],
         f"Tavelor2.exe: its certificate table holds a second certificate entry at offset {table + size} "),
    ]
    for name, program_bytes, message in cases:
        release_zip = repackage(work / "placement", program_bytes, help_folder, work / "placement" / "out")
        for authority in (made["ca"], None):
            refused = verify(release_zip, authority)
            print(refused.stderr.strip())
            check(refused.returncode == 1 and message in refused.stderr and "verify: ok" not in refused.stdout,
                  f"{name}: refused {'with' if authority else 'without'} the authority: {message}")


def three_readers(program_bytes, path, ca):
    """The program's Authenticode digest as authenticode.py, osslsigncode verify and pesign -h make it, and what
    sbverify --list says of its layout."""
    ours, osslsigncode_s = digests(program_bytes, path, ca)
    result = subprocess.run(["pesign", "-h", "-d", "sha256", "-i", path], capture_output=True, text=True)
    found = re.search(r"^hash:\s*([0-9a-f]{64})$", result.stdout, re.MULTILINE)
    pesign_s = found.group(1) if result.returncode == 0 and found else "pesign said: " + result.stdout + result.stderr
    listed = subprocess.run(["sbverify", "--list", path], capture_output=True, text=True)
    return ours, osslsigncode_s, pesign_s, listed.stdout + listed.stderr


def readers_cases(signed, other_signed, unsigned, made, help_folder, work):
    """Every reader of the signature computes the same digest of both signed programs, and sbverify finds no gap;
    a gap planted by hand (a section's SizeOfRawData shortened on a copy) makes them differ, and script/package
    --verify refuses that program by name."""
    for name, program_bytes in (("32-bit", signed), ("64-bit", other_signed)):
        ours, osslsigncode_s, pesign_s, listed = three_readers(program_bytes, work / "readers.exe", made["ca"])
        print(f"{name}: authenticode.py {ours}, osslsigncode {osslsigncode_s}, pesign {pesign_s}")
        check(ours == osslsigncode_s == pesign_s and len(ours) == 64,
              f"the signed {name} program's digest is one for the three readers ({ours[:16]}..., "
              f"{osslsigncode_s[:16]}..., {pesign_s[:16]}...)")
        check("gap" not in listed and "warning" not in listed.lower() and "image signature issuers" in listed,
              f"sbverify --list finds no gap in the signed {name} program")
    shortened, short_at = pe_layouts.section_shortened(unsigned)
    gapped = sign_bytes(shortened, made, work / "planted-gap")
    ours, osslsigncode_s, pesign_s, listed = three_readers(gapped, work / "planted-gap.exe", made["ca"])
    print(f"planted gap: authenticode.py {ours}, osslsigncode {osslsigncode_s}, pesign {pesign_s}\n{listed}")
    check(len(pesign_s) == 64 and len(osslsigncode_s) == 64 and pesign_s != osslsigncode_s
          and "gap in section table" in listed,
          f"with .rsrc 4096 bytes short by hand, pesign and osslsigncode differ ({pesign_s[:16]}... and "
          f"{osslsigncode_s[:16]}...) and sbverify warns of a gap")
    release_zip = repackage(work / "planted-gap", gapped, help_folder, work / "planted-gap" / "out")
    for authority in ([], ["--ca", made["ca"]]):
        refused = subprocess.run([str(ROOT / "script" / "package"), "--verify", *authority, str(release_zip)],
                                 capture_output=True, text=True)
        print(refused.stderr.strip())
        check(refused.returncode == 1 and f"verify: FAILED: Tavelor2.exe: the 4096 bytes at offset {short_at}, "
              "between section .rsrc and section .reloc, belong to no section" in refused.stderr,
              f"script/package --verify {'--ca ' if authority else ''}refuses the program with the planted gap by name")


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
    check(sorted(os.listdir(work / "first")) == sorted([ZIP, SIGNATURE, "SHA256SUMS"]),
          "the output folder holds the release alone: the zip, its detached signature and SHA256SUMS")
    sums = (work / "first" / "SHA256SUMS").read_text().split()
    check(sums[1::2] == [ZIP, SIGNATURE] and sums[2] == make_release.sha256_of(work / "first" / SIGNATURE),
          "SHA256SUMS names the zip and the detached signature, with the signature's checksum")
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
    layout_cases(signed, program.read_bytes(), made, help_folder, work)
    readers_cases(signed, sign(other_program, made, work / "other-signed-alone.exe"), program.read_bytes(), made,
                  help_folder, work)

    # The step that ends every link, on both programs.
    round_sections_test.run([program, other_program], work / "round-sections", check)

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

    # The time stamp, and the publisher Windows would show.
    trust_cases.time_stamp_cases(folder, made, work, check, release, verify, repackage, help_folder, ZIP)
    trust_cases.publisher_cases(folder, made, work, check, release, verify, ZIP)

    # A key in a token: signing through it, the dates a check judges, several time-stamping authorities.
    token = token_cases.run(folder, other_program, made, work, check, release, verify, repackage, help_folder, ZIP,
                            three_readers, EPOCH)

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
    package_script_test.run(program, help_folder, work / "package-script", check, token)

    return check.exit_status()


if __name__ == "__main__":
    sys.exit(main())
