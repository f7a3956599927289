#!/usr/bin/python3
# A signature's RFC 3161 time stamp (osslsigncode -ts), checked as Windows checks it before it lets the signature
# outlive its certificate: the time-stamping authority's token is its signer's (openssl cms, the chain aside), that
# signer's certificate is for time stamping and was valid at the time it vouches for, and the token's message imprint
# is the digest of this signature's own signature value, so that the time vouched for is this signature's and no
# other's.
import datetime
import hashlib
import os
import subprocess
import tempfile
from dataclasses import dataclass

import authenticode
import validity

OID_SIGNED_DATA = "1.2.840.113549.1.7.2"
OID_TST_INFO = "1.2.840.113549.1.9.16.1.4"


class BadTimeStamp(Exception):
    """The time stamp is not one that vouches for this signature; the text says why."""


@dataclass
class TimeStamp:
    time: str  # as OpenSSL prints times
    moment: datetime.datetime  # the same, UTC without a zone
    signer: str  # the time-stamping authority's certificate, /CN=...
    issuer: str
    serial: int


def _generalized_time(item):
    """GeneralizedTime, with or without fractions of a second: as OpenSSL prints it, and as a datetime."""
    text = item.contents.decode("ascii").rstrip("Z")
    whole, _, fraction = text.partition(".")
    moment = datetime.datetime.strptime(whole, "%Y%m%d%H%M%S")
    shown = f"{moment:%H:%M:%S}" + (f".{fraction}" if fraction else "")
    return f"{moment:%b} {moment.day:2d} {shown} {moment:%Y} GMT", moment


def _tst_info(token):
    """The TSTInfo the token's SignedData carries, as DER bytes."""
    content_info = authenticode.read_der(token, 0)
    children = content_info.children()
    if authenticode.oid_text(children[0]) != OID_SIGNED_DATA:
        raise BadTimeStamp("its time stamp is not a SignedData")
    signed_data = children[1].children()[0].children()
    encapsulated = signed_data[2].children()
    if authenticode.oid_text(encapsulated[0]) != OID_TST_INFO:
        raise BadTimeStamp("its time stamp carries no TSTInfo (RFC 3161)")
    return encapsulated[1].children()[0].contents


def _names(pem_path):
    lines = subprocess.run(["openssl", "x509", "-in", pem_path, "-noout", "-subject", "-issuer", "-nameopt",
                            "compat"], capture_output=True, text=True, check=True).stdout.splitlines()
    fields = dict(line.partition("=")[::2] for line in lines)
    return fields.get("subject", "").strip(), fields.get("issuer", "").strip()


def _purposes(pem_path):
    result = subprocess.run(["openssl", "x509", "-in", pem_path, "-noout", "-ext", "extendedKeyUsage"],
                            capture_output=True, text=True)
    return [part.strip() for line in result.stdout.splitlines()[1:] for part in line.split(",") if part.strip()]


def check_time_stamp(signature):
    """The time stamp's time and signer, once checked; None when the signature carries no RFC 3161 time stamp."""
    if not signature.time_stamp_token:
        return None
    try:
        tst_info = _tst_info(signature.time_stamp_token)
        fields = authenticode.read_der(tst_info, 0).children()
        imprint = fields[2].children()
        algorithm = authenticode.DIGESTS.get(authenticode.oid_text(imprint[0].children()[0]))
        stated = imprint[1].contents.hex()
        serial = int.from_bytes(fields[3].contents, "big")
        time, moment = _generalized_time(fields[4])
    except (authenticode.Unreadable, IndexError, ValueError) as error:
        raise BadTimeStamp(f"its time stamp cannot be read: {error}") from None
    if algorithm is None:
        raise BadTimeStamp("its time stamp's message imprint uses a digest this check does not know")
    expected = hashlib.new(algorithm, signature.signer_signature).hexdigest()
    if stated != expected:
        raise BadTimeStamp(f"its time stamp was made for another signature: its message imprint is {stated}, the "
                           f"{algorithm} of this signature's value is {expected}")
    with tempfile.TemporaryDirectory() as work:
        token, content, signer = (os.path.join(work, name) for name in ("token.der", "tst-info", "tsa.pem"))
        with open(token, "wb") as f:
            f.write(signature.time_stamp_token)
        result = subprocess.run(["openssl", "cms", "-verify", "-noverify", "-binary", "-inform", "DER", "-in", token,
                                 "-signer", signer, "-out", content], capture_output=True, text=True)
        if result.returncode != 0:
            reasons = [line.split(":")[5] for line in result.stderr.splitlines() if line.count(":") >= 7]
            raise BadTimeStamp("its time stamp's countersignature is not its signer's (forged or damaged): "
                               + ("; ".join(dict.fromkeys(reasons)) or result.stderr.strip() or "openssl refused it"))
        with open(content, "rb") as f:
            if f.read() != tst_info:
                raise BadTimeStamp("its time stamp's signed content is not the TSTInfo it states")
        subject, issuer = _names(signer)
        if "Time Stamping" not in _purposes(signer):
            raise BadTimeStamp(f"its time stamp's signer {subject} has no certificate for time stamping (extended "
                               "key usage timeStamping): Windows disregards such a time stamp")
        fault = validity.of_certificate(signer).fault_at(moment, "at the time it vouches for")
        if fault:
            raise BadTimeStamp(f"its time stamp's signer {fault}: Windows disregards such a time stamp")
    return TimeStamp(time, moment, subject, issuer, serial)
