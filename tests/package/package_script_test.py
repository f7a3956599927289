#!/usr/bin/python3
# script/package as an author runs it, in a git checkout of its own made for the test, whose script/build puts the
# given program and help folder into dist/win32 as the real build does (the program is the test's, the build's
# compiler is not):
#   - a release is refused, naming each change, while tracked files are changed or payload/, the help folder or the
#     Windows layer's sources hold files git does not track, and nothing is built; a file elsewhere that git does
#     not track is no change to the release;
#   - --trial makes the release of such a tree: its name ends in -trial-win32.zip, the zip's comment carries the
#     trial build's mark, its entries are a release's, and --verify says it is a trial build; a trial build under a
#     release's name, a release under a trial's name and a release with a comment each fail --verify;
#   - --edition LABEL names the release Tavelor2-1.0.0-LABEL-win32.zip; a label with other characters than letters,
#     digits, dots and hyphens is refused naming them, before anything is built;
#   - --verify finds the one release in dist/ (refusing none or two, naming them), or is given it;
#   - --timestamp URL has the signature time-stamped by the authority at URL (one the test runs on 127.0.0.1), which
#     --verify shows; a release's --verify warns of a publisher Windows does not know, a trial build's does not;
#     --timestamp is refused with --verify, without a certificate, and with an address that is not http(s);
#   - --twice with an edition and --trial packages the commit twice and finds the same bytes;
#   - signing through a key in a token (software_token.py): the release and its --verify, --twice identical, and a
#     wrong PIN, a URI that names no key, a module that does not load and a certificate that is not the key's each
#     refused by name before the build, no zip, no signature and no SHA256SUMS left;
#   - --timestamp given twice, the first authority down: the second one's time stamp; and that time-stamped release
#     made again in a second clone of the commit with --with-signature and no key: the same zip, byte for byte; a
#     signature made for another commit's program refused by name, no release left.
#     package_script_test.py PROGRAM.exe HELP_FOLDER WORK_FOLDER
# (signing_test.py runs these cases too, so that the suite's release stage runs them.)
import hashlib
import os
import pathlib
import shutil
import subprocess
import sys
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import throwaway_ca  # noqa: E402
import software_token  # noqa: E402
import throwaway_tsa  # noqa: E402
import token_cases  # noqa: E402
import verdicts  # noqa: E402

EPOCH = "1797348280"
BUILD = """#!/bin/bash
# The test's build: the program and help folder it was given, where script/build puts them.
set -eu
cd "$(dirname "$0")/.."
echo "$PWD" >>"$PACKAGE_TEST_BUILDS"
rm -rf dist/win32
mkdir -p dist/win32
cp "$PACKAGE_TEST_PROGRAM" dist/win32/Tavelor2.exe
cp -r "$PACKAGE_TEST_HELP" dist/win32/Helptavelor2
"""
RELEASE = "Tavelor2-1.0.0-win32.zip"
EDITION = "Tavelor2-1.0.0-2027-spring-win32.zip"
TRIAL = "Tavelor2-1.0.0-2027-spring-trial-win32.zip"

def git(checkout, *arguments):
    return subprocess.run(["git", "-C", str(checkout), "-c", "user.name=Quirrabel", "-c",
                           "user.email=author@quirrabel.example", *arguments], check=True, capture_output=True,
                          text=True).stdout


def make_checkout(folder):
    """A git checkout of script/package, the tools, a small guide and the test's build, all committed."""
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "script").mkdir(parents=True)
    shutil.copy2(ROOT / "script" / "package", folder / "script" / "package")
    (folder / "script" / "build").write_text(BUILD)
    os.chmod(folder / "script" / "build", 0o755)
    shutil.copytree(ROOT / "tools" / "release", folder / "tools" / "release",
                    ignore=shutil.ignore_patterns("__pycache__"))
    (folder / "payload" / "maps").mkdir(parents=True)
    (folder / "payload" / "files.txt").write_bytes(b'FILES RCDATA "files.txt"\r\nINDEX RCDATA "index.htm"\r\n')
    (folder / "payload" / "index.htm").write_text("<html>the guide</html>\n")
    (folder / "payload" / "maps" / "world.gif").write_bytes(b"GIF89a")
    (folder / "assets" / "Helptavelor2").mkdir(parents=True)
    (folder / "assets" / "Helptavelor2" / "index.html").write_text("<html>help</html>\n")
    (folder / ".gitignore").write_text("/dist/\n")
    git(folder, "init", "-q")
    git(folder, "add", "-A")
    git(folder, "commit", "-q", "-m", "The guide")
    return folder


class Package:
    """script/package run in a folder, with the test's build."""

    def __init__(self, folder, environment, builds):
        self.folder, self.environment, self.builds = folder, environment, builds

    def run(self, *arguments):
        self.builds.unlink(missing_ok=True)
        result = subprocess.run(["script/package", *arguments], cwd=self.folder, env=self.environment,
                                capture_output=True, text=True)
        result.built = self.builds.exists()
        return result

    def dist(self):
        folder = self.folder / "dist"
        return {name for name in os.listdir(folder) if name != "win32"} if folder.is_dir() else set()


def zip_of(path):
    with zipfile.ZipFile(path) as archive:
        return sorted({name.split("/")[0] for name in archive.namelist()}), archive.comment.decode()


def signature_of(zip_name):
    """The detached signature a signed release writes beside its zip."""
    return zip_name[:-len(".zip")] + ".p7s"


def sums_for(folder, name):
    return (folder / "SHA256SUMS").read_text().split()[1] == name


def rezip(source, target, comment):
    """The zip at source written again to target with another comment, and a SHA256SUMS for target beside it."""
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(target, "w") as copy:
        for info in original.infolist():
            copy.writestr(info, original.read(info))
        copy.comment = comment
    digest = hashlib.sha256(target.read_bytes()).hexdigest()
    (target.parent / "SHA256SUMS").write_text(f"{digest}  {target.name}\n")
    return target


def run(program, help_folder, work, check, token=None):
    """Every case, each verdict given to check(condition, what); token: a software_token.Token to sign through (one
    is made when none is given)."""
    program, help_folder, work = (pathlib.Path(a).resolve() for a in (program, help_folder, work))
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    made = throwaway_ca.make(str(work / "ca"))
    signing = {"TAVELOR_SIGN_PFX": made["signer"], "TAVELOR_SIGN_PASSWORD_FILE": made["password"]}
    environment = {k: v for k, v in os.environ.items() if not k.startswith("TAVELOR_") and k != "SOURCE_DATE_EPOCH"}
    environment.update(signing, PACKAGE_TEST_PROGRAM=str(program), PACKAGE_TEST_HELP=str(help_folder),
                       PACKAGE_TEST_BUILDS=str(work / "builds.txt"))
    checkout = Package(make_checkout(work / "guide"), environment, work / "builds.txt")
    dist = checkout.folder / "dist"
    commit = git(checkout.folder, "rev-parse", "HEAD").strip()

    # A release of the committed tree, without and with an edition.
    plain = checkout.run()
    check(plain.returncode == 0 and checkout.dist() == {RELEASE, signature_of(RELEASE), "SHA256SUMS"}
          and sums_for(dist, RELEASE)
          and f"package: dist/{RELEASE}" in plain.stdout, f"a committed tree gives {RELEASE} ({plain.stderr.strip()})")
    check(zip_of(dist / RELEASE) == (["Helptavelor2", "Tavelor2.exe"], ""),
          "the release's zip holds Tavelor2.exe and Helptavelor2/ and no comment")
    edition = checkout.run("--edition", "2027-spring")
    check(edition.returncode == 0 and checkout.dist() == {EDITION, signature_of(EDITION), "SHA256SUMS"}
          and sums_for(dist, EDITION),
          f"--edition 2027-spring gives {EDITION}, the earlier release gone ({edition.stderr.strip()})")
    check(zip_of(dist / EDITION) == (["Helptavelor2", "Tavelor2.exe"], ""),
          "the edition's zip holds Tavelor2.exe and Helptavelor2/ and no comment")
    verified = checkout.run("--verify", "--ca", made["ca"])
    print(verified.stdout + verified.stderr)
    check(verified.returncode == 0 and f"dist/{EDITION}" in verified.stdout and verified.stdout.endswith("ok\n")
          and "TRIAL" not in verified.stdout, "--verify finds the release in dist/ and it verifies")
    (checkout.folder / "notes.txt").write_text("an author's notes, not part of the guide\n")
    notes = checkout.run("--edition", "2027-spring")
    check(notes.returncode == 0 and notes.built,
          "a file git does not track outside payload/ is no change to the release: it is made")
    (checkout.folder / "notes.txt").unlink()

    # Labels that cannot name a release: refused by name, before anything is built.
    labels = [
        ("2027 spring", '--edition "2027 spring": the label may hold letters, digits, dots and hyphens only, '
                        'not " " (a space)'),
        ("2027/spring", 'not "/" (a slash)'),
        ("2027_spring", 'not "_" (an underscore)'),
        ("été-2027", 'not "é" (U+00E9)'),
        ("spring!?", 'not "!", "?"'),
        ("-spring", '--edition "-spring": the label begins and ends with a letter or a digit'),
        ("spring.", '--edition "spring.": the label begins and ends with a letter or a digit'),
        ("", "--edition: the label is empty"),
        ("spring-trial", 'a name ending in "-trial" marks a trial build: give --trial for one'),
    ]
    for label, message in labels:
        refused = checkout.run("--edition", label)
        check(refused.returncode == 1 and message in refused.stderr and not refused.built
              and checkout.dist() == {EDITION, signature_of(EDITION), "SHA256SUMS"},
              f"--edition {label!r} refused before the build: {refused.stderr.strip()}")
    usage = checkout.run("--edition")
    check(usage.returncode == 2 and "--edition needs a label" in usage.stderr and not usage.built,
          "--edition without a label is refused")

    # Changes not committed: refused, each named, nothing built; allowed as a trial build.
    payload = checkout.folder / "payload"
    help_folder_here = checkout.folder / "assets" / "Helptavelor2"
    windows_layer = checkout.folder / "platform" / "win"
    changes = [
        ("a tracked page changed", lambda: (payload / "index.htm").write_text("<html>changed</html>\n"),
         "  changed: payload/index.htm"),
        ("a file under payload/ git does not track", lambda: (payload / "maps" / "sea map.gif").write_bytes(b"GIF"),
         "  not tracked: payload/maps/sea map.gif"),
        ("a new file staged", lambda: ((payload / "new.htm").write_text("new\n"),
                                       git(checkout.folder, "add", "payload/new.htm")),
         "  changed: payload/new.htm"),
        ("a tracked file deleted", lambda: (payload / "maps" / "world.gif").unlink(), "  deleted: payload/maps/world.gif"),
        ("the manifest changed", lambda: (payload / "files.txt").write_bytes(b"FILES RCDATA \"files.txt\"\r\n"),
         "  changed: payload/files.txt"),
        ("a file in the help folder git does not track",
         lambda: (help_folder_here / "notes.txt").write_text("an author's notes\n"),
         "  not tracked: assets/Helptavelor2/notes.txt"),
        ("a Windows layer source git does not track",
         lambda: (windows_layer.mkdir(parents=True, exist_ok=True), (windows_layer / "extra.cpp").write_text("\n")),
         "  not tracked: platform/win/extra.cpp"),
    ]
    for name, change, line in changes:
        change()
        refused = checkout.run("--edition", "2027-spring")
        check(refused.returncode == 1 and line + "\n" in refused.stderr
              and "package: commit them (git add, git commit) and run again, or make a trial build with --trial"
              in refused.stderr and not refused.built
              and checkout.dist() == {EDITION, signature_of(EDITION), "SHA256SUMS"},
              f"{name}: the release is refused, naming it ({line.strip()})")
        print(refused.stderr.strip())
        git(checkout.folder, "reset", "-q", "--hard")
        git(checkout.folder, "clean", "-q", "-fdx", "payload", "assets", "platform")
    for name, change, line in changes[:2]:
        change()
    trial = checkout.run("--edition", "2027-spring", "--trial")
    note = f"made from commit {commit} with 2 files not committed"
    check(trial.returncode == 0 and trial.built and checkout.dist() == {"SHA256SUMS", TRIAL, signature_of(TRIAL)}
          and f"package: dist/{TRIAL}, a trial build, not a release: {note}" in trial.stdout,
          f"--trial makes {TRIAL} of the changed tree ({trial.stderr.strip()})")
    check(zip_of(dist / TRIAL) == (["Helptavelor2", "Tavelor2.exe"], f"trial build, not a release: {note}"),
          "the trial build's zip holds the release's entries and says in its comment that it is a trial build")
    said = checkout.run("--verify", "--ca", made["ca"])
    print(said.stdout + said.stderr)
    check(said.returncode == 0 and f'verify: a TRIAL BUILD, not a release: the zip says "trial build, not a release: '
          f'{note}"' in said.stdout and said.stdout.endswith("verify: ok, a trial build: not for publishing\n"),
          "--verify says that the release is a trial build")
    check("WARNING" not in said.stdout, "a trial build is not warned about its publisher: it is not for publishing")
    git(checkout.folder, "reset", "-q", "--hard")
    git(checkout.folder, "clean", "-q", "-fdx", "payload", "assets", "platform")

    # The marks and the names disagreeing.
    elsewhere = work / "renamed"
    elsewhere.mkdir()
    disguised = [
        ("a trial build under a release's name", dist / TRIAL, EDITION, None,
         f"{EDITION} is a trial build (its zip says \"trial build, not a release: {note}\") under a release's name"),
        ("a release under a trial build's name", dist / TRIAL, TRIAL, b"",
         f"{TRIAL} is named as a trial build, but the zip carries no trial build's mark"),
        ("a release with a comment", dist / TRIAL, EDITION, b"made by hand",
         "the zip carries a comment, which script/package never writes on a release: 'made by hand'"),
    ]
    for name, source, target, comment, message in disguised:
        with zipfile.ZipFile(source) as archive:
            kept = archive.comment
        made_zip = rezip(source, elsewhere / target, kept if comment is None else comment)
        refused = checkout.run("--verify", "--ca", made["ca"], str(made_zip))
        print(refused.stderr.strip())
        check(refused.returncode == 1 and f"verify: FAILED: {message}" in refused.stderr,
              f"{name} fails --verify, naming it")
        made_zip.unlink()

    # Which release --verify checks.
    shutil.copyfile(dist / TRIAL, dist / EDITION)
    two = checkout.run("--verify")
    check(two.returncode == 1 and f"holds 2 releases ({TRIAL}, {EDITION}): name the zip to check" in two.stderr,
          f"two releases in dist/: --verify asks which ({two.stderr.strip()})")
    named = checkout.run("--verify", f"dist/{TRIAL}")
    check(named.returncode == 0 and "a TRIAL BUILD" in named.stdout, "--verify checks the release it is given")
    for path in dist.glob("Tavelor2-*"):
        path.unlink()
    none = checkout.run("--verify")
    check(none.returncode == 1 and "no release in" in none.stderr and "make one with script/package" in none.stderr,
          f"no release in dist/: --verify says so ({none.stderr.strip()})")

    # A time stamp asked for on the command line, from an authority the test runs on 127.0.0.1.
    with throwaway_tsa.Authority(made["ca_folder"]) as tsa:
        stamped = checkout.run("--edition", "2027-spring", "--timestamp", tsa.url)
        print(stamped.stdout + stamped.stderr)
        check(stamped.returncode == 0 and f"time-stamped by {tsa.url}" in stamped.stdout and tsa.requests == 1,
              f"--timestamp URL has the signature time-stamped by the authority at URL ({stamped.stderr.strip()})")
        verified = checkout.run("--verify", "--ca", made["ca"])
        print(verified.stdout + verified.stderr)
        check(verified.returncode == 0 and "verify: Tavelor2.exe time-stamped at " in verified.stdout
              and "by /CN=Quirrabel Test Time Stamps/O=Quirrabel" in verified.stdout
              and 'verify: WARNING: Tavelor2.exe: the chain in its signature ends in /CN=Throwaway Test Authority'
              in verified.stdout and verified.stdout.endswith("verify: ok\n"),
              "--verify of the time-stamped release shows its time and authority, and warns of the publisher "
              "Windows does not know")
        usage = checkout.run("--verify", "--timestamp", tsa.url)
        check(usage.returncode == 2 and "usage:" in usage.stderr, "--timestamp with --verify is refused")
        unsigned = Package(checkout.folder, {k: v for k, v in environment.items() if not k.startswith("TAVELOR_")},
                           work / "builds.txt").run("--timestamp", tsa.url)
        check(unsigned.returncode == 1 and "a time stamp is asked for (--timestamp, TAVELOR_SIGN_TIMESTAMP_URL) "
              "but there is no signature to stamp" in unsigned.stderr and tsa.requests == 1,
              f"--timestamp without a certificate is refused ({unsigned.stderr.strip()})")
    wrong = checkout.run("--timestamp", "ftp://127.0.0.1/")
    check(wrong.returncode == 1 and "is not an http:// or https:// address" in wrong.stderr and not wrong.built,
          f"--timestamp with an address that is not http(s) is refused before the build ({wrong.stderr.strip()})")

    # Outside a git checkout.
    exported = work / "exported"
    exported.mkdir()
    archive = subprocess.run(["git", "-C", str(checkout.folder), "archive", "HEAD"], check=True, capture_output=True)
    subprocess.run(["tar", "-x", "-C", str(exported)], input=archive.stdout, check=True)
    outside = Package(exported, dict(environment, SOURCE_DATE_EPOCH=EPOCH), work / "builds.txt")
    refused = outside.run()
    check(refused.returncode == 1 and "not a git checkout" in refused.stderr and "--trial" in refused.stderr
          and not refused.built, f"outside a git checkout a release is refused ({refused.stderr.strip()})")
    outside_trial = outside.run("--trial")
    check(outside_trial.returncode == 0 and "made outside a git checkout" in outside_trial.stdout
          and zip_of(exported / "dist" / "Tavelor2-1.0.0-trial-win32.zip")[1]
          == "trial build, not a release: made outside a git checkout",
          "outside a git checkout --trial makes a trial build that says so")

    # Proved twice.
    twice = checkout.run("--twice", "--edition", "2027-spring", "--trial")
    print(twice.stdout + twice.stderr)
    check(twice.returncode == 0 and f"package: {TRIAL} identical" in twice.stdout
          and f"package: two builds of {commit}, signed with the same certificate, give the same bytes"
          in twice.stdout, "--twice --edition 2027-spring --trial gives the same bytes twice")

    token = token or software_token.Token(work / "token", made["ca_folder"])
    token_release_cases(checkout, environment, token, made, work, check)


def token_release_cases(checkout, environment, token, made, work, check):
    dist = checkout.folder / "dist"
    plain = {k: v for k, v in environment.items() if not k.startswith("TAVELOR_SIGN_")}
    certificate = token.certify("package-signer", "20200101000000Z", "20390101000000Z")
    ca = os.path.join(token.ca_folder, "ca.pem")
    through_token = Package(checkout.folder, {**plain, **token.environment(certificate)}, checkout.builds)
    made_release = through_token.run()
    print(made_release.stdout + made_release.stderr)
    check(made_release.returncode == 0 and "package: key: RSA key" in made_release.stdout
          and checkout.dist() == {RELEASE, signature_of(RELEASE), "SHA256SUMS"},
          f"script/package signs through the token: {RELEASE}, its signature and SHA256SUMS "
          f"({made_release.stderr.strip()})")
    verified = through_token.run("--verify", "--ca", ca)
    print(verified.stdout + verified.stderr)
    check(verified.returncode == 0 and verified.stdout.endswith("verify: ok\n")
          and "Quirrabel Token Publisher" in verified.stdout, "--verify of the release signed through the token: ok")
    twice = through_token.run("--twice")
    print(twice.stdout + twice.stderr)
    check(twice.returncode == 0 and f"package: {RELEASE} identical" in twice.stdout
          and f"package: {signature_of(RELEASE)} identical" in twice.stdout
          and "signed with the same certificate, give the same bytes" in twice.stdout,
          "--twice through the token: the zip, the signature and SHA256SUMS identical")

    # What cannot sign, refused before the build.
    wrong_pin = work / "wrong-pin.txt"
    wrong_pin.write_text("0000\n")
    not_a_module = work / "libnot-a-module.so"
    not_a_module.write_text("a text file, no shared library\n")
    label = software_token.LABEL.replace(" ", "%20")
    other_key = os.path.join(made["ca_folder"], "signer.pem")
    refusals = [
        ("a wrong PIN", {"TAVELOR_SIGN_PIN_FILE": str(wrong_pin)},
         f'TAVELOR_SIGN_PIN_FILE: the PIN it holds is not token "{software_token.LABEL}"\'s (the token refused it'),
        ("a URI that names no key", {"TAVELOR_SIGN_KEY": f"pkcs11:token={label};object=no-such-key;type=private"},
         f'TAVELOR_SIGN_KEY: no private key on token "{software_token.LABEL}" matches token={software_token.LABEL}, '
         "object=no-such-key, type=private"),
        ("a module that does not load", {"TAVELOR_SIGN_PKCS11_MODULE": str(not_a_module)},
         f"TAVELOR_SIGN_PKCS11_MODULE: {not_a_module} does not load: "),
        ("a certificate that is not the key's", {"TAVELOR_SIGN_CERT": other_key},
         f"TAVELOR_SIGN_CERT: no certificate in {other_key} is the key's: "),
    ]
    refusals += [
        ("the PIN written into the URI", {"TAVELOR_SIGN_KEY": f"{software_token.URI}?pin-value={software_token.PIN}"},
         "TAVELOR_SIGN_KEY: the URI carries the PIN (or where to find it), and the URI is put on osslsigncode's "
         "command line"),
        ("a token's key and a PKCS#12 file both named", {"TAVELOR_SIGN_PFX": made["signer"]},
         "TAVELOR_SIGN_PFX and TAVELOR_SIGN_PKCS11_MODULE, TAVELOR_SIGN_KEY, TAVELOR_SIGN_CERT, TAVELOR_SIGN_PIN_FILE "
         "are both set"),
    ]
    for name, change, message in refusals:
        through_token.run()  # an earlier release in dist/, which must go too
        refused = Package(checkout.folder, {**plain, **token.environment(certificate), **change},
                          checkout.builds).run()
        print(refused.stderr.strip())
        check(refused.returncode == 1 and message in refused.stderr and "no release was made" in refused.stderr
              and not refused.built and checkout.dist() == set() and software_token.PIN not in refused.stderr,
              f"{name}: refused by name before the build, no zip, no signature, no SHA256SUMS left")

    # A time-stamped release, the first authority down; made again from a second clone with its signature alone.
    down = token_cases.down_url()
    with throwaway_tsa.Authority(made["ca_folder"], "tsa-package") as tsa:
        stamped = through_token.run("--timestamp", down, "--timestamp", tsa.url)
    print(stamped.stdout + stamped.stderr)
    check(stamped.returncode == 0 and f"time-stamping authority {down} failed (try 2 of 2)" in stamped.stdout
          and f"package: time stamp from {tsa.url}, after 2 failed tries" in stamped.stdout and tsa.requests == 1,
          "--timestamp twice, the first authority down: the second one's time stamp")
    published = work / "published"
    shutil.rmtree(published, ignore_errors=True)
    shutil.copytree(dist, published, ignore=shutil.ignore_patterns("win32"))
    clone = work / "second-clone"
    shutil.rmtree(clone, ignore_errors=True)
    subprocess.run(["git", "clone", "-q", str(checkout.folder), str(clone)], check=True)
    rebuilt = Package(clone, plain, checkout.builds).run("--with-signature", str(published / signature_of(RELEASE)))
    print(rebuilt.stdout + rebuilt.stderr)
    digests = [hashlib.sha256((folder / RELEASE).read_bytes()).hexdigest() if (folder / RELEASE).exists() else None
               for folder in (published, clone / "dist")]
    print(f"sha256 {digests[0]}  published/{RELEASE}\nsha256 {digests[1]}  second-clone/dist/{RELEASE}")
    check(rebuilt.returncode == 0 and rebuilt.built and digests[0] == digests[1]
          and (published / "SHA256SUMS").read_bytes() == (clone / "dist" / "SHA256SUMS").read_bytes()
          and (published / signature_of(RELEASE)).read_bytes() == (clone / "dist" / signature_of(RELEASE)).read_bytes(),
          "--with-signature in a second clone, with no key: the time-stamped release's zip, signature and SHA256SUMS "
          "byte for byte")
    said = Package(clone, plain, checkout.builds).run("--verify", "--ca", ca)
    check(said.returncode == 0 and "time-stamped at " in said.stdout,
          "the rebuilt release verifies, time stamp and all")
    # Another commit, whose program differs: the published signature is not its own.
    (clone / "payload" / "index.htm").write_text("<html>the next edition</html>\n")
    git(clone, "commit", "-q", "-am", "The next edition")
    changed = bytearray(pathlib.Path(environment["PACKAGE_TEST_PROGRAM"]).read_bytes())
    changed[len(changed) // 2] ^= 0xFF
    (work / "next-program.exe").write_bytes(bytes(changed))
    other = Package(clone, {**plain, "PACKAGE_TEST_PROGRAM": str(work / "next-program.exe")}, checkout.builds).run(
        "--with-signature", str(published / signature_of(RELEASE)))
    print(other.stderr.strip())
    check(other.returncode == 1 and "the signature was made for another program, not the one this commit builds"
          in other.stderr and "no release was made" in other.stderr
          and not {RELEASE, "SHA256SUMS", signature_of(RELEASE)} & set(os.listdir(clone / "dist")),
          "a signature made for another commit's program is refused by name, no release left")
    with_key = Package(clone, {**plain, **token.environment(certificate)}, checkout.builds).run(
        "--with-signature", str(published / signature_of(RELEASE)))
    check(with_key.returncode == 1 and "--with-signature attaches a published signature and signs nothing"
          in with_key.stderr and not with_key.built, "--with-signature with a key named is refused before the build")


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: package_script_test.py PROGRAM.exe HELP_FOLDER WORK_FOLDER")
    check = verdicts.Verdicts()
    run(*sys.argv[1:], check)
    return check.exit_status()


if __name__ == "__main__":
    sys.exit(main())
