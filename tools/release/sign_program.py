#!/usr/bin/python3
# The publisher's code-signing key and certificate, as script/package is given them, checked before anything is
# built, and the Authenticode signature that osslsigncode puts on the program with them.
#
# The key in a hardware token, an HSM or a cloud key service (a code-signing certificate from a public authority is
# issued for no other kind of key since June 2023), reached through its maker's PKCS#11 module:
#   TAVELOR_SIGN_PKCS11_MODULE  the module, a shared library (OpenSC's for a USB token, a cloud service's own)
#   TAVELOR_SIGN_KEY            the key, an RFC 7512 URI: pkcs11:token=...;object=...;type=private
#   TAVELOR_SIGN_CERT           the certificate and its chain, a PEM file, or a pkcs11: URI of the certificate on
#                               the token (the token's other certificates then form the chain)
#   TAVELOR_SIGN_PIN_FILE       a file whose one line is the token's PIN; unset where the token asks on its own keypad
# Or, for a test authority, the key and certificate in a file:
#   TAVELOR_SIGN_PFX            the certificate and its private key, a PKCS#12 (.pfx, .p12) file
#   TAVELOR_SIGN_PASSWORD_FILE  a file holding that file's password (one line)
# Either way:
#   TAVELOR_SIGN_TIMESTAMP_URL  optional: RFC 3161 time-stamping authorities, separated by spaces, tried in order
#   TAVELOR_SIGN_URL            optional: the publisher's web address, shown with the signature
#
#     sign_program.py   checks the key and certificate the environment names; exit 1 with the reason when they
#                       cannot be used
# The PIN and the password only ever travel as the name of their file: this process (pkcs11_token.py), openssl and
# osslsigncode read them from there, so that they appear on no command line (which any user of the machine can
# list), in no environment and in no output.
import datetime
import os
import re
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import authenticode  # noqa: E402
import pkcs11_token  # noqa: E402

PROGRAM_NAME = "Vorlakin Tavelor"
TOKEN_VARIABLES = ("TAVELOR_SIGN_PKCS11_MODULE", "TAVELOR_SIGN_KEY", "TAVELOR_SIGN_CERT", "TAVELOR_SIGN_PIN_FILE")
FILE_VARIABLES = ("TAVELOR_SIGN_PFX", "TAVELOR_SIGN_PASSWORD_FILE")
# Each time-stamping authority is asked this many times, this long apart, each time for at most this long.
STAMP_ATTEMPTS = 2
STAMP_PAUSE = 2
STAMP_TIMEOUT = 60


class SigningError(Exception):
    """A problem with what the publisher gave; the text names the variable and says what is wrong."""


@dataclass
class Certificate:
    subject: str
    expires: str
    timestamp_urls: list
    url: str
    chain_pem: str = ""  # the signer's certificate first, then its chain
    pfx: str = ""  # a key in a file
    password_file: str = ""
    module: str = ""  # a key in a token
    key_uri: str = ""
    pin_file: str = ""
    key: object = None  # pkcs11_token.Key: what the token says of the key
    not_before: datetime.datetime = None
    not_after: datetime.datetime = None
    stamped_by: str = ""  # the authority whose time stamp the last signature carries
    notes: list = field(default_factory=list)  # what the signing had to say (authorities that failed)

    @property
    def timestamp_url(self):
        return self.stamped_by or (self.timestamp_urls[0] if self.timestamp_urls else "")


def _readable_file(variable, environment):
    path = environment.get(variable, "")
    if not path:
        raise SigningError(f"{variable} is not set")
    if not os.path.isfile(path):
        raise SigningError(f"{variable}: no such file: {path}")
    try:
        with open(path, "rb") as f:
            f.read(1)
    except OSError as error:
        raise SigningError(f"{variable}: cannot read {path}: {error.strerror}") from None
    return os.path.abspath(path)


def _openssl(arguments, stdin=None):
    if isinstance(stdin, str):
        stdin = stdin.encode("ascii", "replace")
    return subprocess.run(["openssl", *arguments], input=stdin, capture_output=True)


def _leaf_certificate(pfx, password_file):
    """The PEM text of the certificate that goes with the file's private key."""
    arguments = ["pkcs12", "-in", pfx, "-passin", f"file:{password_file}", "-nokeys", "-clcerts"]
    result = _openssl(arguments)
    if result.returncode != 0 and b"unsupported" in result.stderr.lower():
        # Files exported by older Windows use RC2 or 3DES, which OpenSSL 3 keeps in its legacy provider.
        result = _openssl([*arguments, "-legacy"])
    errors = result.stderr.decode("utf-8", "replace")
    if result.returncode != 0:
        if "mac verify failure" in errors or "invalid password" in errors.lower():
            raise SigningError("TAVELOR_SIGN_PASSWORD_FILE: the password it holds does not open TAVELOR_SIGN_PFX")
        # openssl's lines read "<thread>:error:<code>:<library>:<function>:<reason>:<file>:<line>:".
        reasons = [line.split(":")[5] for line in errors.splitlines() if line.count(":") >= 7]
        raise SigningError("TAVELOR_SIGN_PFX: not a PKCS#12 file that can be read "
                           f"(openssl: {reasons[0] if reasons else errors.strip() or 'no reason given'})")
    if b"BEGIN CERTIFICATE" not in result.stdout:
        raise SigningError("TAVELOR_SIGN_PFX: holds no certificate for its private key (or no private key)")
    return result.stdout


def _field(pem, option):
    result = _openssl(["x509", "-noout", "-nameopt", "RFC2253", option], stdin=pem)
    return result.stdout.decode("utf-8", "replace").strip().partition("=")[2]


def _extension(pem, name):
    result = _openssl(["x509", "-noout", "-ext", name], stdin=pem)
    lines = result.stdout.decode("utf-8", "replace").splitlines()[1:]
    return [part.strip() for line in lines for part in line.split(",") if part.strip()]


def _moment(openssl_date):
    """"Jan  1 00:00:00 2035 GMT" as a datetime in UTC, without a zone."""
    return datetime.datetime.strptime(" ".join(openssl_date.split()), "%b %d %H:%M:%S %Y %Z")


PEM_CERTIFICATE = re.compile(r"-----BEGIN CERTIFICATE-----.*?-----END CERTIFICATE-----\n?", re.DOTALL)


def _spki(pem):
    """The certificate's SubjectPublicKeyInfo, DER."""
    public = _openssl(["x509", "-noout", "-pubkey"], stdin=pem)
    der = _openssl(["pkey", "-pubin", "-outform", "DER"], stdin=public.stdout)
    if public.returncode != 0 or der.returncode != 0:
        raise SigningError("a certificate whose public key openssl cannot read")
    return der.stdout


def _unwrapped_octets(raw):
    """A CKA_EC_POINT as tokens give it: DER OCTET STRING around the point, or (some older ones) the point alone."""
    try:
        item = authenticode.read_der(raw, 0)
        if item.tag == 0x04 and item.end == len(raw):
            return item.contents
    except authenticode.Unreadable:
        pass
    return raw


def holds_key(pem, key):
    """Whether the certificate's public key is the token key's public half."""
    spki = authenticode.read_der(_spki(pem), 0).children()
    algorithm, bits = spki[0].children(), spki[1].contents[1:]
    if key.public[0] == "RSA":
        if authenticode.oid_text(algorithm[0]) != "1.2.840.113549.1.1.1":
            return False
        modulus, exponent = authenticode.read_der(bits, 0).children()[:2]
        return (int.from_bytes(modulus.contents, "big") == int.from_bytes(key.public[1], "big")
                and int.from_bytes(exponent.contents, "big") == int.from_bytes(key.public[2], "big"))
    return (authenticode.oid_text(algorithm[0]) == "1.2.840.10045.2.1" and len(algorithm) > 1
            and algorithm[1].whole == key.public[1] and bits == _unwrapped_octets(key.public[2]))


def _token_certificate(environment, module, key_uri, pin_file):
    """The token's key, as the token reports it, and the PEM text of its certificate and chain, signer first."""
    certificate = environment.get("TAVELOR_SIGN_CERT", "")
    if not certificate:
        raise SigningError("TAVELOR_SIGN_CERT is not set: name the key's certificate and its chain, a PEM file or "
                           "a pkcs11: URI of the certificate on the token")
    on_token = certificate.startswith("pkcs11:")
    try:
        key = pkcs11_token.open_key(module, key_uri, pin_file, certificate if on_token else None)
    except pkcs11_token.TokenError as error:
        raise SigningError(str(error)) from None
    if on_token:
        pems = [_pem_of_der(der) for _, _, der in key.certificates]
        where = f'token "{key.token}"'
    else:
        path = _readable_file("TAVELOR_SIGN_CERT", environment)
        with open(path, encoding="ascii", errors="replace") as f:
            pems = PEM_CERTIFICATE.findall(f.read())
        if not pems:
            raise SigningError(f"TAVELOR_SIGN_CERT: {path} holds no certificate (PEM, -----BEGIN CERTIFICATE-----)")
        where = path
    signers = [pem for pem in pems if holds_key(pem, key)]
    if not signers:
        names = ", ".join(f'"{_field(pem, "-subject")}"' for pem in (pems[:1] if on_token else pems))
        raise SigningError(f"TAVELOR_SIGN_CERT: no certificate in {where} is the key's: {names} "
                           f"{'holds' if len(pems) == 1 or on_token else 'hold'} another public key than "
                           f"{key.key_type} key \"{key.label}\" on token \"{key.token}\" (TAVELOR_SIGN_KEY)")
    signer = signers[0]
    chain = signer + "".join(pem for pem in pems if pem != signer)
    return key, signer, chain


def _pem_of_der(der):
    return _openssl(["x509", "-inform", "DER"], stdin=der).stdout.decode("ascii")


def timestamp_urls(environment):
    """The time-stamping authorities, in the order they are tried."""
    urls = environment.get("TAVELOR_SIGN_TIMESTAMP_URL", "").split()
    for url in urls:
        if not url.startswith(("http://", "https://")):
            raise SigningError(f"TAVELOR_SIGN_TIMESTAMP_URL (--timestamp): {url!r} is not an http:// or https:// "
                               "address of a time-stamping authority")
    return urls


def certificate_from(environment):
    """The key and certificate the environment names, checked; None when neither a token's key nor a PKCS#12 file is
    named."""
    token = [variable for variable in TOKEN_VARIABLES if environment.get(variable)]
    in_file = [variable for variable in FILE_VARIABLES if environment.get(variable)]
    if token and in_file:
        raise SigningError(f"{', '.join(in_file)} and {', '.join(token)} are both set: the key is either in a "
                           "token (TAVELOR_SIGN_KEY) or in a PKCS#12 file (TAVELOR_SIGN_PFX), so unset one")
    if not environment.get("TAVELOR_SIGN_PFX") and not environment.get("TAVELOR_SIGN_KEY"):
        if token:
            raise SigningError(f"{', '.join(token)} {'is' if len(token) == 1 else 'are'} set but TAVELOR_SIGN_KEY, "
                               "the pkcs11: URI of the key, is not")
        if environment.get("TAVELOR_SIGN_PASSWORD_FILE"):
            raise SigningError("TAVELOR_SIGN_PASSWORD_FILE is set but TAVELOR_SIGN_PFX, the certificate, is not")
        if environment.get("TAVELOR_SIGN_TIMESTAMP_URL"):
            raise SigningError("a time stamp is asked for (--timestamp, TAVELOR_SIGN_TIMESTAMP_URL) but there is "
                               "no signature to stamp: neither TAVELOR_SIGN_KEY nor TAVELOR_SIGN_PFX is set")
        return None
    urls = timestamp_urls(environment)
    if environment.get("TAVELOR_SIGN_KEY"):
        variable = "TAVELOR_SIGN_CERT"
        module = environment.get("TAVELOR_SIGN_PKCS11_MODULE", "")
        if not module:
            raise SigningError("TAVELOR_SIGN_PKCS11_MODULE is not set: name the PKCS#11 module (a .so file) that "
                               "reaches the token of TAVELOR_SIGN_KEY")
        module = os.path.abspath(module)
        pin_file = _readable_file("TAVELOR_SIGN_PIN_FILE", environment) \
            if environment.get("TAVELOR_SIGN_PIN_FILE") else ""
        key, pem, chain = _token_certificate(environment, module, environment["TAVELOR_SIGN_KEY"], pin_file)
        made = Certificate(subject="", expires="", timestamp_urls=urls, url=environment.get("TAVELOR_SIGN_URL", ""),
                           chain_pem=chain, module=module, key_uri=environment["TAVELOR_SIGN_KEY"],
                           pin_file=pin_file, key=key)
    else:
        variable = "TAVELOR_SIGN_PFX"
        pfx = _readable_file("TAVELOR_SIGN_PFX", environment)
        password_file = _readable_file("TAVELOR_SIGN_PASSWORD_FILE", environment)
        pem = _leaf_certificate(pfx, password_file).decode("ascii", "replace")
        made = Certificate(subject="", expires="", timestamp_urls=urls, url=environment.get("TAVELOR_SIGN_URL", ""),
                           chain_pem=pem, pfx=pfx, password_file=password_file)
    subject = _field(pem, "-subject")
    purposes = _extension(pem, "extendedKeyUsage")
    if "Code Signing" not in purposes:
        have = ", ".join(purposes) if purposes else "none stated"
        raise SigningError(f'{variable}: the certificate "{subject}" is not for code signing '
                           f"(its extended key usage: {have})")
    usage = _extension(pem, "keyUsage")
    if usage and "Digital Signature" not in usage:
        raise SigningError(f'{variable}: the certificate "{subject}" may not make digital signatures '
                           f"(its key usage: {', '.join(usage)})")
    starts, ends = _moment(_field(pem, "-startdate")), _moment(_field(pem, "-enddate"))
    now = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None, microsecond=0)
    dates = (f"valid from {starts:%Y-%m-%d %H:%M:%S} to {ends:%Y-%m-%d %H:%M:%S} UTC, judged at "
             f"{now:%Y-%m-%d %H:%M:%S} UTC")
    if ends < now:
        raise SigningError(f'{variable}: the certificate "{subject}" expired on {ends:%Y-%m-%d}. Windows refuses '
                           "a signature whose certificate has expired unless it was time-stamped while the "
                           f"certificate was valid, and a time stamp made now comes too late: renew the certificate "
                           f"({dates})")
    if starts > now:
        raise SigningError(f'{variable}: the certificate "{subject}" is not valid before '
                           f"{starts:%Y-%m-%d %H:%M} UTC ({dates})")
    made.subject, made.expires, made.not_before, made.not_after = subject, f"{ends:%Y-%m-%d}", starts, ends
    return made


def _said(result):
    return " ".join(line.strip() for line in (result.stdout + result.stderr).splitlines() if line.strip())


def _run(arguments, timeout=None):
    try:
        return subprocess.run(arguments, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return subprocess.CompletedProcess(arguments, 1, "", f"no answer within {timeout} s")


def sign(certificate, program, signed, epoch, say=print):
    """Writes signed, program with its signature, time-stamped by the first authority that answers when any are
    named. Signing time: epoch, so the same inputs give the same bytes."""
    with tempfile.TemporaryDirectory() as work:
        if certificate.key_uri:
            chain = os.path.join(work, "chain.pem")
            with open(chain, "w") as f:
                f.write(certificate.chain_pem)
            key = ["-pkcs11module", certificate.module, "-key", certificate.key_uri, "-certs", chain]
            key += ["-readpass", certificate.pin_file] if certificate.pin_file else []
        else:
            key = ["-pkcs12", certificate.pfx, "-readpass", certificate.password_file]
        arguments = ["osslsigncode", "sign", *key, "-h", "sha256", "-n", PROGRAM_NAME, "-time", str(epoch)]
        if certificate.url:
            arguments += ["-i", certificate.url]
        untimed = os.path.join(work, "signed.exe") if certificate.timestamp_urls else signed
        result = _run([*arguments, "-in", program, "-out", untimed])
        if result.returncode != 0:
            if os.path.exists(untimed):
                os.remove(untimed)
            raise SigningError(f"osslsigncode could not sign {os.path.basename(program)}: {_said(result)}")
        if certificate.timestamp_urls:
            certificate.stamped_by = _stamp(certificate.timestamp_urls, untimed, signed, say)


def _stamp_failure(result):
    """osslsigncode's reason, shortly: OpenSSL's reasons where it gives them ("Connection refused"), else its words."""
    said = (result.stdout + result.stderr).splitlines()
    # OpenSSL's lines read "<thread>:error:<code>:<library>:<function>:<reason>:<file>:<line>:...".
    reasons = [line.split(":")[5] for line in said if line.count(":") >= 7 and ":error:" in line]
    words = [line.strip() for line in said if "fail" in line.lower() and not line.startswith("PE checksum")]
    return "; ".join(dict.fromkeys(reasons or words)) or _said(result) or f"exit status {result.returncode}"


def _stamp(urls, untimed, signed, say):
    """The signature at untimed time-stamped into signed by the first of the authorities that answers, each tried
    STAMP_ATTEMPTS times; its URL. The signature itself is made once: the token is not asked again."""
    failures = []
    for url in urls:
        for attempt in range(1, STAMP_ATTEMPTS + 1):
            if os.path.exists(signed):
                os.remove(signed)  # osslsigncode overwrites no file
            result = _run(["osslsigncode", "add", "-ts", url, "-in", untimed, "-out", signed], STAMP_TIMEOUT)
            if result.returncode == 0:
                say(f"package: time stamp from {url}" + (f", after {len(failures)} failed "
                    f"{'try' if len(failures) == 1 else 'tries'}" if failures else ""))
                return url
            failures.append(url)
            say(f"package: time-stamping authority {url} failed (try {attempt} of {STAMP_ATTEMPTS}): "
                f"{_stamp_failure(result)}")
            if attempt < STAMP_ATTEMPTS:
                time.sleep(STAMP_PAUSE)
    if os.path.exists(signed):
        os.remove(signed)
    raise SigningError(f"no time-stamping authority answered (TAVELOR_SIGN_TIMESTAMP_URL: {' '.join(urls)}; each "
                       f"tried {STAMP_ATTEMPTS} times)")


def main():
    try:
        certificate_from(os.environ)
    except SigningError as error:
        print(f"package: {error}; no release was made", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
