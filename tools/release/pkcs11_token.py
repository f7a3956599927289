#!/usr/bin/python3
# The publisher's key where it lives, in a hardware token, an HSM or a cloud key service, reached through the
# PKCS#11 module (a shared library) its maker ships: found and opened the way the signing will open it, before
# anything is built, so that a module that does not load, a wrong PIN, a URI that names no key, or a certificate
# that is not the key's is named at once rather than by osslsigncode half-way through a release.
#
# The key is named by an RFC 7512 "pkcs11:" URI (token=, manufacturer=, serial=, model=, slot-id=, object=, id=,
# type=); the module is called through its own function list (C_GetFunctionList), as every PKCS#11 application calls
# it, so nothing here knows any maker. The PIN is read from its file here, given to C_Login in this process, and kept
# nowhere else; the key itself is never asked for, only its public half and its attributes.
#
#     pkcs11_token.py MODULE URI [PIN_FILE]   prints what the token says of the key; exit 1 with the reason
import contextlib
import ctypes
import os
import sys
import urllib.parse
from dataclasses import dataclass, field

CK_ULONG = ctypes.c_ulong
CKR_OK = 0x0
CKR_ATTRIBUTE_SENSITIVE = 0x11
CKR_ATTRIBUTE_TYPE_INVALID = 0x12
CKR_PIN_INCORRECT = 0xA0
CKR_PIN_INVALID = 0xA1
CKR_PIN_LEN_RANGE = 0xA2
CKR_PIN_EXPIRED = 0xA3
CKR_PIN_LOCKED = 0xA4
CKR_USER_ALREADY_LOGGED_IN = 0x100
CKR_CRYPTOKI_ALREADY_INITIALIZED = 0x191
CKF_SERIAL_SESSION = 0x4
CKF_LOGIN_REQUIRED = 0x4
CKF_PROTECTED_AUTHENTICATION_PATH = 0x100
CKU_USER = 1
CKO_CERTIFICATE, CKO_PUBLIC_KEY, CKO_PRIVATE_KEY = 1, 2, 3
CKA_CLASS, CKA_LABEL, CKA_VALUE, CKA_KEY_TYPE, CKA_ID = 0x0, 0x3, 0x11, 0x100, 0x102
CKA_SENSITIVE, CKA_SIGN, CKA_MODULUS, CKA_PUBLIC_EXPONENT, CKA_PRIVATE_EXPONENT = 0x103, 0x108, 0x120, 0x122, 0x123
CKA_EXTRACTABLE, CKA_LOCAL, CKA_NEVER_EXTRACTABLE, CKA_ALWAYS_SENSITIVE = 0x162, 0x163, 0x164, 0x165
CKA_EC_PARAMS, CKA_EC_POINT = 0x180, 0x181
KEY_TYPES = {0: "RSA", 3: "EC"}
URI_TYPES = {"private": CKO_PRIVATE_KEY, "public": CKO_PUBLIC_KEY, "cert": CKO_CERTIFICATE}
FLAGS = [("sensitive", CKA_SENSITIVE), ("always sensitive", CKA_ALWAYS_SENSITIVE),
         ("extractable", CKA_EXTRACTABLE), ("never extractable", CKA_NEVER_EXTRACTABLE), ("local", CKA_LOCAL),
         ("sign", CKA_SIGN)]
# CK_FUNCTION_LIST's entries up to those used here, in the order PKCS#11 gives them.
FUNCTIONS = ["C_Initialize", "C_Finalize", "C_GetInfo", "C_GetFunctionList", "C_GetSlotList", "C_GetSlotInfo",
             "C_GetTokenInfo", "C_GetMechanismList", "C_GetMechanismInfo", "C_InitToken", "C_InitPIN", "C_SetPIN",
             "C_OpenSession", "C_CloseSession", "C_CloseAllSessions", "C_GetSessionInfo", "C_GetOperationState",
             "C_SetOperationState", "C_Login", "C_Logout", "C_CreateObject", "C_CopyObject", "C_DestroyObject",
             "C_GetObjectSize", "C_GetAttributeValue", "C_SetAttributeValue", "C_FindObjectsInit", "C_FindObjects",
             "C_FindObjectsFinal"]


class TokenError(Exception):
    """What is wrong with the module, the token, the PIN or the key; the text names the variable."""


class _Version(ctypes.Structure):
    _fields_ = [("major", ctypes.c_ubyte), ("minor", ctypes.c_ubyte)]


class _FunctionList(ctypes.Structure):
    _fields_ = [("version", _Version)] + [(name, ctypes.c_void_p) for name in FUNCTIONS]


class _TokenInfo(ctypes.Structure):
    _fields_ = [("label", ctypes.c_char * 32), ("manufacturerID", ctypes.c_char * 32), ("model", ctypes.c_char * 16),
                ("serialNumber", ctypes.c_char * 16), ("flags", CK_ULONG)] + \
               [(name, CK_ULONG) for name in ("maxSessions", "sessions", "maxRwSessions", "rwSessions", "maxPin",
                                              "minPin", "totalPublic", "freePublic", "totalPrivate", "freePrivate")] + \
               [("hardwareVersion", _Version), ("firmwareVersion", _Version), ("utcTime", ctypes.c_char * 16)]


class _Attribute(ctypes.Structure):
    _fields_ = [("type", CK_ULONG), ("pValue", ctypes.c_void_p), ("ulValueLen", CK_ULONG)]


@dataclass
class Uri:
    text: str
    path: dict = field(default_factory=dict)  # attribute: value (bytes for id, str for the rest)
    query: dict = field(default_factory=dict)


def parse_uri(text, variable):
    """An RFC 7512 URI's attributes, percent-decoded."""
    if not text.startswith("pkcs11:"):
        raise TokenError(f"{variable}: {text!r} is not a pkcs11: URI (RFC 7512), such as "
                         "pkcs11:token=Publisher;object=code-signing;type=private")
    path_part, _, query_part = text[len("pkcs11:"):].partition("?")
    uri = Uri(text)
    for target, part, separator in ((uri.path, path_part, ";"), (uri.query, query_part, "&")):
        for item in filter(None, part.split(separator)):
            name, equals, value = item.partition("=")
            if not equals:
                raise TokenError(f"{variable}: {text!r}: the attribute {name!r} has no value")
            raw = urllib.parse.unquote_to_bytes(value)
            target[name] = raw if name == "id" else raw.decode("utf-8", "replace")
    if "pin-value" in uri.query or "pin-source" in uri.query:
        raise TokenError(f"{variable}: the URI carries the PIN (or where to find it), and the URI is put on "
                         "osslsigncode's command line, which any user of the machine can list: take it out and name "
                         "the PIN's file in TAVELOR_SIGN_PIN_FILE")
    if uri.path.get("type", "private") not in URI_TYPES:
        raise TokenError(f"{variable}: {text!r}: type={uri.path['type']} names no key or certificate")
    return uri


def _described(uri):
    return ", ".join(f"{name}={value.hex() if isinstance(value, bytes) else value}"
                     for name, value in uri.path.items()) or "any object"


def read_pin(pin_file):
    """The PIN, the file's one line without its line ending, as bytes."""
    try:
        with open(pin_file, "rb") as f:
            lines = f.read().splitlines()
    except OSError as error:
        raise TokenError(f"TAVELOR_SIGN_PIN_FILE: cannot read {pin_file}: {error.strerror}") from None
    if not lines or not lines[0]:
        raise TokenError(f"TAVELOR_SIGN_PIN_FILE: {pin_file} is empty; its one line is the token's PIN")
    return lines[0]


@dataclass
class Key:
    token: str  # the token's label
    manufacturer: str
    model: str
    key_type: str  # RSA, EC
    label: str
    key_id: bytes
    attributes: dict  # "sensitive": True ... as the token reports them; None where it does not say
    public: tuple  # ("RSA", modulus, exponent) or ("EC", params DER, point bytes)
    certificates: list  # [(label, id, DER)] every certificate on the token

    def describe(self):
        said = ", ".join(name if value else f"not {name}" for name, value in self.attributes.items()
                         if value is not None)
        return (f'{self.key_type} key "{self.label}" (id {self.key_id.hex() or "none"}) on token "{self.token}" '
                f"({self.manufacturer}, {self.model}): {said}")


class Module:
    """A PKCS#11 module loaded into this process, its functions called through its function list."""

    def __init__(self, path):
        if not os.path.isfile(path):
            raise TokenError(f"TAVELOR_SIGN_PKCS11_MODULE: no such file: {path}")
        try:
            self.library = ctypes.CDLL(path)
        except OSError as error:
            raise TokenError(f"TAVELOR_SIGN_PKCS11_MODULE: {path} does not load: {error}") from None
        try:
            get_function_list = self.library.C_GetFunctionList
        except AttributeError:
            raise TokenError(f"TAVELOR_SIGN_PKCS11_MODULE: {path} loads but is no PKCS#11 module (it has no "
                             "C_GetFunctionList)") from None
        get_function_list.restype = CK_ULONG
        get_function_list.argtypes = [ctypes.POINTER(ctypes.POINTER(_FunctionList))]
        functions = ctypes.POINTER(_FunctionList)()
        status = get_function_list(ctypes.byref(functions))
        if status != CKR_OK or not functions:
            raise TokenError(f"TAVELOR_SIGN_PKCS11_MODULE: {path}: C_GetFunctionList failed (CKR 0x{status:X})")
        self.path, self.functions = path, functions.contents

    def call(self, name, *arguments):
        address = getattr(self.functions, name)
        if not address:
            raise TokenError(f"TAVELOR_SIGN_PKCS11_MODULE: {self.path} has no {name}")
        # Every argument is passed as the ctypes type it was made with (CK_ULONG, pointers, arrays).
        return ctypes.CFUNCTYPE(CK_ULONG)(address)(*arguments)

    def checked(self, name, *arguments):
        status = self.call(name, *arguments)
        if status != CKR_OK:
            raise TokenError(f"TAVELOR_SIGN_PKCS11_MODULE: {self.path}: {name} failed (CKR 0x{status:X})")

    def attribute(self, session, handle, kind):
        """The attribute's bytes; None where the token keeps it (sensitive) or the object has none."""
        template = _Attribute(kind, None, 0)
        status = self.call("C_GetAttributeValue", session, CK_ULONG(handle), ctypes.byref(template), CK_ULONG(1))
        if status != CKR_OK or template.ulValueLen == CK_ULONG(-1).value:
            return None
        buffer = ctypes.create_string_buffer(template.ulValueLen)
        template.pValue = ctypes.cast(buffer, ctypes.c_void_p)
        if self.call("C_GetAttributeValue", session, CK_ULONG(handle), ctypes.byref(template), CK_ULONG(1)) != CKR_OK:
            return None
        return buffer.raw[:template.ulValueLen]

    def attribute_status(self, session, handle, kind):
        """C_GetAttributeValue's return value for one attribute: CKR_ATTRIBUTE_SENSITIVE for a key's secret half."""
        template = _Attribute(kind, None, 0)
        return self.call("C_GetAttributeValue", session, CK_ULONG(handle), ctypes.byref(template), CK_ULONG(1))

    def find(self, session, template):
        """Handles of the objects matching [(attribute, bytes)]."""
        buffers = [ctypes.create_string_buffer(value, len(value)) for _, value in template]
        attributes = (_Attribute * len(template))(*[
            _Attribute(kind, ctypes.cast(buffer, ctypes.c_void_p), len(value))
            for (kind, value), buffer in zip(template, buffers)])
        self.checked("C_FindObjectsInit", session, attributes, CK_ULONG(len(template)))
        found, handles, count = [], (CK_ULONG * 16)(), CK_ULONG(0)
        try:
            while True:
                self.checked("C_FindObjects", session, handles, CK_ULONG(16), ctypes.byref(count))
                if not count.value:
                    return found
                found += handles[:count.value]
        finally:
            self.call("C_FindObjectsFinal", session)


def _ulong(value):
    return int(value).to_bytes(ctypes.sizeof(CK_ULONG), sys.byteorder)


def _text(raw):
    return raw.decode("utf-8", "replace").rstrip(" \0")


def _flag(raw):
    return None if raw is None else raw != b"\0"


def _token_matches(info, uri):
    wanted = {"token": info.label, "manufacturer": info.manufacturerID, "model": info.model,
              "serial": info.serialNumber}
    return all(_text(wanted[name]) == uri.path[name] for name in wanted if name in uri.path)


@contextlib.contextmanager
def session(module_path, uri_text, pin_file):
    """A logged-in session on the token the URI names: (module, session handle, token info, parsed URI)."""
    uri = parse_uri(uri_text, "TAVELOR_SIGN_KEY")
    if uri.path.get("type", "private") != "private":
        raise TokenError(f"TAVELOR_SIGN_KEY: {uri_text!r} names a {uri.path['type']} object; the signing key is "
                         "type=private")
    module = Module(module_path)
    status = module.call("C_Initialize", ctypes.c_void_p(None))
    if status not in (CKR_OK, CKR_CRYPTOKI_ALREADY_INITIALIZED):
        raise TokenError(f"TAVELOR_SIGN_PKCS11_MODULE: {module_path}: C_Initialize failed (CKR 0x{status:X})")
    try:
        count = CK_ULONG(0)
        module.checked("C_GetSlotList", ctypes.c_ubyte(1), ctypes.POINTER(CK_ULONG)(), ctypes.byref(count))
        slots = (CK_ULONG * max(count.value, 1))()
        module.checked("C_GetSlotList", ctypes.c_ubyte(1), slots, ctypes.byref(count))
        tokens, matching = [], []
        for slot in slots[:count.value]:
            info = _TokenInfo()
            if module.call("C_GetTokenInfo", CK_ULONG(slot), ctypes.byref(info)) != CKR_OK:
                continue
            tokens.append(_text(info.label))
            if _token_matches(info, uri) and str(slot) == uri.path.get("slot-id", str(slot)):
                matching.append((slot, info))
        if not matching:
            raise TokenError(f"TAVELOR_SIGN_KEY: no token of {module_path} matches {_described(uri)} (the tokens "
                             f"present: {', '.join(repr(t) for t in tokens) or 'none'})")
        if len(matching) > 1:
            raise TokenError(f"TAVELOR_SIGN_KEY: {len(matching)} tokens match {_described(uri)} "
                             f"({', '.join(repr(_text(info.label)) for _, info in matching)}): add token= to say which")
        slot, info = matching[0]
        handle = CK_ULONG(0)
        module.checked("C_OpenSession", CK_ULONG(slot), CK_ULONG(CKF_SERIAL_SESSION), ctypes.c_void_p(None),
                       ctypes.c_void_p(None), ctypes.byref(handle))
        try:
            _login(module, handle, info, pin_file)
            yield module, handle, info, uri
        finally:
            module.call("C_Logout", handle)
            module.call("C_CloseSession", handle)
    finally:
        module.call("C_Finalize", ctypes.c_void_p(None))


def open_key(module_path, uri_text, pin_file, certificate_uri=None):
    """Loads the module, finds the token and the key the URI names, logs in with the PIN, and returns what the token
    says of the key, with its public half and the token's certificates. TokenError names what failed."""
    with session(module_path, uri_text, pin_file) as (module, handle, info, uri):
        return _key(module, handle, info, uri, certificate_uri)


def find_key(module, handle, info, uri):
    """The handle of the one private key the URI names."""
    token = _text(info.label)
    handles = module.find(handle, _template(uri, CKO_PRIVATE_KEY))
    if not handles:
        raise TokenError(f'TAVELOR_SIGN_KEY: no private key on token "{token}" matches {_described(uri)}')
    if len(handles) > 1:
        raise TokenError(f'TAVELOR_SIGN_KEY: {len(handles)} private keys on token "{token}" match '
                         f"{_described(uri)}: add object= or id= to say which")
    return handles[0]


def _login(module, session, info, pin_file):
    label = _text(info.label)
    if pin_file:
        pin = read_pin(pin_file)
        status = module.call("C_Login", session, CK_ULONG(CKU_USER), ctypes.c_char_p(pin), CK_ULONG(len(pin)))
    elif info.flags & CKF_PROTECTED_AUTHENTICATION_PATH:
        status = module.call("C_Login", session, CK_ULONG(CKU_USER), ctypes.c_char_p(None), CK_ULONG(0))
    elif info.flags & CKF_LOGIN_REQUIRED:
        raise TokenError(f'TAVELOR_SIGN_PIN_FILE is not set, and token "{label}" has no keypad of its own to ask '
                         "for the PIN: name a file whose one line is the PIN")
    else:
        return
    if status in (CKR_OK, CKR_USER_ALREADY_LOGGED_IN):
        return
    if status in (CKR_PIN_INCORRECT, CKR_PIN_INVALID, CKR_PIN_LEN_RANGE):
        raise TokenError(f'TAVELOR_SIGN_PIN_FILE: the PIN it holds is not token "{label}"\'s (the token refused '
                         f"it, CKR 0x{status:X}); a token locks itself after a few wrong PINs, so check the file "
                         "before trying again")
    if status == CKR_PIN_LOCKED:
        raise TokenError(f'TAVELOR_SIGN_PIN_FILE: token "{label}" is locked after too many wrong PINs')
    if status == CKR_PIN_EXPIRED:
        raise TokenError(f'TAVELOR_SIGN_PIN_FILE: token "{label}"\'s PIN has expired: set a new one')
    raise TokenError(f'TAVELOR_SIGN_PIN_FILE: token "{label}" refused the login (CKR 0x{status:X})')


def _template(uri, object_class):
    template = [(CKA_CLASS, _ulong(object_class))]
    if "object" in uri.path:
        template.append((CKA_LABEL, uri.path["object"].encode("utf-8")))
    if "id" in uri.path:
        template.append((CKA_ID, uri.path["id"]))
    return template


def _key(module, session, info, uri, certificate_uri):
    token = _text(info.label)
    handle = find_key(module, session, info, uri)
    kind_raw = module.attribute(session, handle, CKA_KEY_TYPE)
    kind = KEY_TYPES.get(int.from_bytes(kind_raw, sys.byteorder) if kind_raw else -1)
    if kind is None:
        raise TokenError(f'TAVELOR_SIGN_KEY: the key on token "{token}" is neither RSA nor EC')
    label = _text(module.attribute(session, handle, CKA_LABEL) or b"")
    key_id = module.attribute(session, handle, CKA_ID) or b""
    attributes = {name: _flag(module.attribute(session, handle, kind_id)) for name, kind_id in FLAGS}
    if kind == "RSA":
        public = ("RSA", module.attribute(session, handle, CKA_MODULUS),
                  module.attribute(session, handle, CKA_PUBLIC_EXPONENT))
    else:
        partners = module.find(session, [(CKA_CLASS, _ulong(CKO_PUBLIC_KEY)), (CKA_ID, key_id)])
        public = ("EC", module.attribute(session, handle, CKA_EC_PARAMS),
                  module.attribute(session, partners[0], CKA_EC_POINT) if partners else None)
    if None in public:
        raise TokenError(f'TAVELOR_SIGN_KEY: token "{token}" does not give the public half of key "{label}"')
    certificates = []
    for certificate in module.find(session, [(CKA_CLASS, _ulong(CKO_CERTIFICATE))]):
        value = module.attribute(session, certificate, CKA_VALUE)
        if value:
            certificates.append((_text(module.attribute(session, certificate, CKA_LABEL) or b""),
                                 module.attribute(session, certificate, CKA_ID) or b"", value))
    if certificate_uri is not None:
        wanted = parse_uri(certificate_uri, "TAVELOR_SIGN_CERT")
        certificates.sort(key=lambda c: not (c[0] == wanted.path.get("object", c[0])
                                             and c[1] == wanted.path.get("id", c[1])))
        if not certificates or certificates[0][0] != wanted.path.get("object", certificates[0][0]) \
                or certificates[0][1] != wanted.path.get("id", certificates[0][1]):
            raise TokenError(f'TAVELOR_SIGN_CERT: no certificate on token "{token}" matches {_described(wanted)}')
    return Key(token, _text(info.manufacturerID), _text(info.model), kind, label, key_id, attributes, public,
               certificates)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: pkcs11_token.py MODULE URI [PIN_FILE]")
    try:
        key = open_key(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else None)
    except TokenError as error:
        print(f"token: {error}", file=sys.stderr)
        return 1
    print(f"token: {key.describe()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
