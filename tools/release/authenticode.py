#!/usr/bin/python3
# Reading a program's Authenticode signature without trusting anyone: where the signature sits in the PE file, what
# it says (the digest it was made for, the signed attributes, the signer's signature over them); the program's own
# Authenticode digest and the layout it needs are pe_file.py's. Checking the signature itself is openssl's job
# (check_signature): this module only takes the pieces apart, so that each check can be made on exactly the bytes it
# is about.
import datetime
import os
import subprocess
import tempfile
from dataclasses import dataclass, field

import validity

from pe_file import (Malformed, Misplaced, PeLayout, Unreadable, check_certificate_entry, check_placement,  # noqa: F401
                     pe_layout, program_digest)

OID_SPC_INDIRECT_DATA = "1.3.6.1.4.1.311.2.1.4"
OID_SPC_OPUS_INFO = "1.3.6.1.4.1.311.2.1.12"
OID_SIGNING_TIME = "1.2.840.113549.1.9.5"
OID_COUNTERSIGNATURE = "1.2.840.113549.1.9.6"
OID_RFC3161_TIMESTAMP = "1.3.6.1.4.1.311.3.3.1"
DIGESTS = {
    "1.3.14.3.2.26": "sha1",
    "2.16.840.1.101.3.4.2.1": "sha256",
    "2.16.840.1.101.3.4.2.2": "sha384",
    "2.16.840.1.101.3.4.2.3": "sha512",
}
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002


# DER: every value is tag, length, contents.
@dataclass
class Der:
    tag: int
    start: int  # of the tag
    body: int  # of the contents
    end: int  # one past the contents
    data: bytes = field(repr=False)

    @property
    def contents(self):
        return self.data[self.body:self.end]

    @property
    def whole(self):
        return self.data[self.start:self.end]

    def children(self):
        items, at = [], self.body
        while at < self.end:
            item = read_der(self.data, at, self.end)
            items.append(item)
            at = item.end
        return items


def read_der(data, at, limit=None):
    limit = len(data) if limit is None else limit
    if at + 2 > limit:
        raise Unreadable("a DER value runs past its container")
    tag, length, body = data[at], data[at + 1], at + 2
    if tag & 0x1F == 0x1F:
        raise Unreadable("a DER value with a long tag")
    if length & 0x80:
        count = length & 0x7F
        if count == 0 or count > 4 or body + count > limit:
            raise Unreadable("a DER length that is indefinite or too long")
        length = int.from_bytes(data[body:body + count], "big")
        body += count
    if body + length > limit:
        raise Unreadable("a DER value runs past its container")
    return Der(tag, at, body, body + length, data)


def oid_text(item):
    if item.tag != 0x06:
        raise Unreadable(f"expected an object identifier, found tag 0x{item.tag:02x}")
    raw = item.contents
    parts, value = [], 0
    for byte in raw:
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            parts.append(value)
            value = 0
    if not parts:
        raise Unreadable("an empty object identifier")
    first = min(parts[0] // 40, 2)
    return ".".join(str(n) for n in [first, parts[0] - 40 * first, *parts[1:]])


def _expect(item, tag, what):
    if item.tag != tag:
        raise Unreadable(f"{what}: expected tag 0x{tag:02x}, found 0x{item.tag:02x}")
    return item


def unsigned_table_bytes(program, layout, signature):
    """The bytes inside the certificate table after the signature, which no signature covers, as (offset, count);
    None when all that follows the signature is the padding of zeros to the table's next 8-byte boundary."""
    table_end = layout.certificate_table + layout.certificate_size
    padded = layout.certificate_table + -(-(signature.end - layout.certificate_table) // 8) * 8
    rest = program[signature.end:table_end]
    if table_end <= padded and not rest.strip(b"\0"):
        return None
    return signature.end, table_end - signature.end


@dataclass
class Signature:
    pkcs7: bytes  # the PKCS#7 SignedData, DER
    signed_content: bytes  # SpcIndirectDataContent without its own tag and length: what the signed digest covers
    digest_algorithm: str  # hashlib's name
    signed_digest: str  # the program digest the signature was made for, hex
    signing_time: str  # as OpenSSL prints times, or ""
    description: str
    url: str
    time_stamped: bool  # an RFC 3161 time stamp, or an older countersignature
    time_stamp_token: bytes  # the RFC 3161 time stamp's token (a ContentInfo, DER), or b""
    signer_signature: bytes  # the signer's signature value: what a time stamp's message imprint is the digest of
    length: int  # the WIN_CERTIFICATE's dwLength: its 8-byte header, the signature and its padding
    end: int  # file offset one past the signature's DER


def _utc_time(item):
    text = item.contents.decode("ascii")
    pattern = "%y%m%d%H%M%SZ" if item.tag == 0x17 else "%Y%m%d%H%M%SZ"
    moment = datetime.datetime.strptime(text, pattern)
    return f"{moment:%b} {moment.day:2d} {moment:%H:%M:%S %Y} GMT"


def _spc_string(item):
    inner = item.children()[0] if item.tag & 0x20 else item
    if inner.tag == 0x80:
        return inner.contents.decode("utf-16-be", "replace")
    return inner.contents.decode("latin-1")


def _opus_info(value):
    description, url = "", ""
    for part in value.children():
        if part.tag == 0xA0:
            description = _spc_string(part.children()[0])
        elif part.tag == 0xA1:
            link = part.children()[0]
            if link.tag == 0x80:
                url = link.contents.decode("latin-1")
    return description, url


def read_signature(program):
    """The primary signature of a signed program; None when the program carries none."""
    layout = pe_layout(program)
    if not layout.certificate_table:
        return None
    table = layout.certificate_table
    length = int.from_bytes(program[table:table + 4], "little")
    kind = int.from_bytes(program[table + 6:table + 8], "little")
    if kind != WIN_CERT_TYPE_PKCS_SIGNED_DATA or length < 8 or length > layout.certificate_size:
        raise Unreadable("the certificate table holds no PKCS#7 signature")
    outer = read_der(program, table + 8, table + length)
    pkcs7 = outer.whole
    content_info = read_der(pkcs7, 0)
    children = _expect(content_info, 0x30, "ContentInfo").children()
    signed_data = _expect(children[1], 0xA0, "ContentInfo content").children()[0]
    parts = _expect(signed_data, 0x30, "SignedData").children()
    encapsulated = _expect(parts[2], 0x30, "the signed content").children()
    if oid_text(encapsulated[0]) != OID_SPC_INDIRECT_DATA:
        raise Unreadable("the signed content is not Authenticode's SpcIndirectDataContent")
    indirect = _expect(_expect(encapsulated[1], 0xA0, "the signed content").children()[0], 0x30,
                       "SpcIndirectDataContent")
    digest_info = indirect.children()[1].children()
    algorithm = DIGESTS.get(oid_text(digest_info[0].children()[0]))
    if algorithm is None:
        raise Unreadable("the program digest uses an algorithm this check does not know")
    signed_digest = _expect(digest_info[1], 0x04, "the program digest").contents.hex()

    signer_infos = _expect(parts[-1], 0x31, "SignerInfos").children()
    if not signer_infos:
        raise Unreadable("the signature has no signer")
    signing_time, description, url, time_stamped, token = "", "", "", False, b""
    signer_signature = [item for item in signer_infos[0].children() if item.tag == 0x04][-1].contents
    for item in signer_infos[0].children():
        if item.tag not in (0xA0, 0xA1):
            continue
        for attribute in item.children():
            oid, values = attribute.children()
            oid = oid_text(oid)
            if oid == OID_SIGNING_TIME:
                signing_time = _utc_time(values.children()[0])
            elif oid == OID_SPC_OPUS_INFO:
                description, url = _opus_info(values.children()[0])
            elif oid == OID_RFC3161_TIMESTAMP and item.tag == 0xA1:
                time_stamped, token = True, values.children()[0].whole
            elif oid == OID_COUNTERSIGNATURE and item.tag == 0xA1:
                time_stamped = True
    return Signature(pkcs7, indirect.contents, algorithm, signed_digest, signing_time, description, url,
                     time_stamped, token, signer_signature, length, outer.end)


class Forged(Exception):
    """The signature is not the signer's: openssl's reasons."""


def check_signature(signature):
    """Verifies the signer's signature over the signed attributes and that those attributes' digest is the signed
    content's, leaving the certificate chain's trust unchecked. Returns the signer's and its issuer's names
    (/CN=.../O=...) and the signer's validity (validity.Validity). The verdict is openssl's exit status."""
    with tempfile.TemporaryDirectory() as work:
        pkcs7, content, signer = (os.path.join(work, name) for name in ("signature.p7", "content", "signer.pem"))
        with open(pkcs7, "wb") as f:
            f.write(signature.pkcs7)
        with open(content, "wb") as f:
            f.write(signature.signed_content)
        result = subprocess.run(["openssl", "smime", "-verify", "-noverify", "-binary", "-inform", "DER",
                                 "-in", pkcs7, "-content", content, "-signer", signer, "-out", os.devnull],
                                capture_output=True, text=True)
        if result.returncode != 0:
            reasons = [line.split(":")[5] for line in result.stderr.splitlines() if line.count(":") >= 7]
            raise Forged("; ".join(dict.fromkeys(reasons)) or result.stderr.strip() or "openssl refused it")
        names = subprocess.run(["openssl", "x509", "-in", signer, "-noout", "-subject", "-issuer", "-nameopt",
                                "compat"], capture_output=True, text=True, check=True).stdout.splitlines()
        dates = validity.of_certificate(signer)
    fields = dict(line.partition("=")[::2] for line in names)
    return fields.get("subject", "").strip(), fields.get("issuer", "").strip(), dates
