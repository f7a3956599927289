#!/usr/bin/python3
# Whether the signer of a release chains to an authority Windows would know, as far as Linux can tell. Windows
# trusts a publisher whose certificate leads, through the certificates the signature carries, to a root in its own
# list; a signer that is self-signed, or whose chain ends in a self-signed certificate the signature carries itself,
# or in an issuer nobody has, is shown as "unknown publisher", and SmartScreen warns the users who download it.
# Windows' list is not on this machine: the list of authorities Debian keeps (ca-certificates, Mozilla's) stands in
# for it; the large code-signing authorities are in both, but the two lists are not the same.
import os
import re
import subprocess
import tempfile

KNOWN_AUTHORITIES = "/etc/ssl/certs/ca-certificates.crt"
CONSEQUENCE = 'Windows will show "unknown publisher" and SmartScreen will warn the users who download it'


def _names(pem):
    lines = subprocess.run(["openssl", "x509", "-noout", "-subject", "-issuer", "-nameopt", "compat"], input=pem,
                           capture_output=True, text=True, check=True).stdout.splitlines()
    fields = dict(line.partition("=")[::2] for line in lines)
    return fields.get("subject", "").strip(), fields.get("issuer", "").strip()


def signature_certificates(pkcs7):
    """[(subject, issuer, PEM)] of the certificates the signature carries."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "signature.p7")
        with open(path, "wb") as f:
            f.write(pkcs7)
        printed = subprocess.run(["openssl", "pkcs7", "-inform", "DER", "-in", path, "-print_certs"],
                                 capture_output=True, text=True, check=True).stdout
    pems = re.findall(r"-----BEGIN CERTIFICATE-----.*?-----END CERTIFICATE-----\n?", printed, re.DOTALL)
    return [(*_names(pem), pem) for pem in pems]


def unknown_publisher(pkcs7, signer_subject, known=KNOWN_AUTHORITIES):
    """Why Windows would not know the signer's authority, or None when the chain leads to a known authority."""
    certificates = signature_certificates(pkcs7)
    by_subject = {subject: (subject, issuer, pem) for subject, issuer, pem in certificates}
    signer = by_subject.get(signer_subject)
    if signer is None:
        return f"the signature does not carry its signer's certificate ({signer_subject})"
    with tempfile.TemporaryDirectory() as work:
        chain, leaf = os.path.join(work, "chain.pem"), os.path.join(work, "signer.pem")
        with open(chain, "w") as f:
            f.write("".join(pem for _, _, pem in certificates))
        with open(leaf, "w") as f:
            f.write(signer[2])
        # The trust alone: whether the certificate is still valid is the signature's and the time stamp's matter.
        verdict = subprocess.run(["openssl", "verify", "-no_check_time", "-CAfile", known, "-untrusted", chain, leaf],
                                 capture_output=True, text=True)
    if verdict.returncode == 0:
        return None
    current, seen = signer, set()
    while current[0] not in seen:
        seen.add(current[0])
        subject, issuer, _ = current
        if subject == issuer:
            if current is signer:
                return f"its signer's certificate ({subject}) is self-signed"
            return (f"the chain in its signature ends in {subject}, a self-signed certificate that is no authority "
                    f"this machine knows ({known})")
        parent = by_subject.get(issuer)
        if parent is None:
            return (f"the chain in its signature ends at {subject}, whose issuer {issuer} is neither in the "
                    f"signature nor among the authorities this machine knows ({known})")
        current = parent
    return f"the chain in its signature goes round in a circle at {current[0]}"
