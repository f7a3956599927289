#!/usr/bin/python3
# The publisher's code-signing certificate, as script/package is given it, checked before anything is signed, and
# the Authenticode signature that osslsigncode puts on the program with it.
#
#   TAVELOR_SIGN_PFX            the certificate and its private key, a PKCS#12 (.pfx, .p12) file
#   TAVELOR_SIGN_PASSWORD_FILE  a file holding that file's password (one line)
#   TAVELOR_SIGN_TIMESTAMP_URL  optional: an RFC 3161 time-stamp server
#   TAVELOR_SIGN_URL            optional: the publisher's web address, shown with the signature
#
#     sign_program.py   checks the certificate the environment names; exit 1 with the reason when it cannot be used
# The password only ever travels as the name of its file: openssl and osslsigncode read it from there, so that it
# appears on no command line (which any user of the machine can list) and in no output.
import datetime
import os
import subprocess
import sys
from dataclasses import dataclass

PROGRAM_NAME = "Vorlakin Tavelor"


class SigningError(Exception):
    """A problem with what the publisher gave; the text names the variable and says what is wrong."""


@dataclass
class Certificate:
    pfx: str
    password_file: str
    subject: str
    expires: str
    timestamp_url: str
    url: str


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


def certificate_from(environment):
    """The certificate the environment names, checked; None when TAVELOR_SIGN_PFX is not set."""
    if not environment.get("TAVELOR_SIGN_PFX"):
        if environment.get("TAVELOR_SIGN_PASSWORD_FILE"):
            raise SigningError("TAVELOR_SIGN_PASSWORD_FILE is set but TAVELOR_SIGN_PFX, the certificate, is not")
        if environment.get("TAVELOR_SIGN_TIMESTAMP_URL"):
            raise SigningError("a time stamp is asked for (--timestamp, TAVELOR_SIGN_TIMESTAMP_URL) but there is "
                               "no signature to stamp: TAVELOR_SIGN_PFX, the certificate, is not set")
        return None
    timestamp_url = environment.get("TAVELOR_SIGN_TIMESTAMP_URL", "")
    if timestamp_url and not timestamp_url.startswith(("http://", "https://")):
        raise SigningError(f"TAVELOR_SIGN_TIMESTAMP_URL (--timestamp): {timestamp_url!r} is not an http:// or "
                           "https:// address of a time-stamping authority")
    pfx = _readable_file("TAVELOR_SIGN_PFX", environment)
    password_file = _readable_file("TAVELOR_SIGN_PASSWORD_FILE", environment)
    pem = _leaf_certificate(pfx, password_file)
    subject = _field(pem, "-subject")
    purposes = _extension(pem, "extendedKeyUsage")
    if "Code Signing" not in purposes:
        have = ", ".join(purposes) if purposes else "none stated"
        raise SigningError(f'TAVELOR_SIGN_PFX: the certificate "{subject}" is not for code signing '
                           f"(its extended key usage: {have})")
    usage = _extension(pem, "keyUsage")
    if usage and "Digital Signature" not in usage:
        raise SigningError(f'TAVELOR_SIGN_PFX: the certificate "{subject}" may not make digital signatures '
                           f"(its key usage: {', '.join(usage)})")
    expires = f'{_moment(_field(pem, "-enddate")):%Y-%m-%d}'
    if _openssl(["x509", "-noout", "-checkend", "0"], stdin=pem).returncode != 0:
        raise SigningError(f'TAVELOR_SIGN_PFX: the certificate "{subject}" expired on {expires}. Windows refuses '
                           "a signature whose certificate has expired unless it was time-stamped while the "
                           "certificate was valid, and a time stamp made now comes too late: renew the certificate")
    starts = _moment(_field(pem, "-startdate"))
    if starts > datetime.datetime.utcnow():
        raise SigningError(f'TAVELOR_SIGN_PFX: the certificate "{subject}" is not valid before '
                           f"{starts:%Y-%m-%d %H:%M} UTC")
    return Certificate(pfx=pfx, password_file=password_file, subject=subject, expires=expires,
                       timestamp_url=timestamp_url,
                       url=environment.get("TAVELOR_SIGN_URL", ""))


def sign(certificate, program, signed, epoch):
    """Writes signed, program with its signature. Signing time: epoch, so the same inputs give the same bytes."""
    arguments = ["osslsigncode", "sign", "-pkcs12", certificate.pfx, "-readpass", certificate.password_file,
                 "-h", "sha256", "-n", PROGRAM_NAME, "-time", str(epoch)]
    if certificate.url:
        arguments += ["-i", certificate.url]
    if certificate.timestamp_url:
        arguments += ["-ts", certificate.timestamp_url]
    arguments += ["-in", program, "-out", signed]
    result = subprocess.run(arguments, capture_output=True, text=True)
    if result.returncode != 0:
        if os.path.exists(signed):
            os.remove(signed)
        said = " ".join(line.strip() for line in (result.stdout + result.stderr).splitlines() if line.strip())
        where = " (TAVELOR_SIGN_TIMESTAMP_URL)" if certificate.timestamp_url else ""
        raise SigningError(f"osslsigncode could not sign {os.path.basename(program)}{where}: {said}")


def main():
    try:
        certificate_from(os.environ)
    except SigningError as error:
        print(f"package: {error}; no release was made", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
