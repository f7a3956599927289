#!/usr/bin/python3
# A certificate authority made for one test run, with the certificates the signing tests need, all by openssl in a
# folder of the caller's: nothing secret is kept anywhere else. Every certificate is valid from 2020 on, so that a
# commit's time falls inside it.
#     python3 throwaway_ca.py FOLDER   (or make(FOLDER) from Python)
import os
import subprocess
import sys

PASSWORD = "throwaway-7Qx!"
SIGNER = "Quirrabel Test Publisher"

CONFIG = """[ca]
default_ca = throwaway
[throwaway]
dir = .
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any
unique_subject = no
copy_extensions = none
[any]
commonName = supplied
organizationName = optional
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[code_signing]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
authorityKeyIdentifier = keyid
[time_stamping]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
authorityKeyIdentifier = keyid
[web_server]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
authorityKeyIdentifier = keyid
"""


def _openssl(folder, *arguments):
    subprocess.run(["openssl", *arguments], cwd=folder, check=True, capture_output=True)


def _issue(folder, name, subject, extensions, start, end, authority=True):
    _openssl(folder, "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{name}.key", "-out",
             f"{name}.csr", "-subj", subject)
    signer = ["-selfsign", "-keyfile", f"{name}.key"] if not authority else ["-cert", "ca.pem", "-keyfile",
                                                                               "ca.key"]
    _openssl(folder, "ca", "-batch", "-config", "ca.cnf", *signer, "-in", f"{name}.csr", "-out", f"{name}.pem",
             "-extensions", extensions, "-startdate", start, "-enddate", end, "-notext")


def _pfx(folder, name):
    _openssl(folder, "pkcs12", "-export", "-inkey", f"{name}.key", "-in", f"{name}.pem", "-certfile", "ca.pem",
             "-out", f"{name}.p12", "-passout", "file:password.txt", "-name", name)
    return os.path.join(folder, f"{name}.p12")


def make(folder, authority="Throwaway Test Authority", signer=SIGNER):
    """Paths of what was made: ca_folder (the authority's folder, where more can be issued), ca (PEM), password
    (file), and PKCS#12 files signer, web_server, expired. Each call
    makes a new authority with a key of its own; the names tell two of them apart in what a check prints."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "ca.cnf"), "w") as f:
        f.write(CONFIG)
    with open(os.path.join(folder, "index.txt"), "w"):
        pass
    with open(os.path.join(folder, "serial"), "w") as f:
        f.write("1000\n")
    with open(os.path.join(folder, "password.txt"), "w") as f:
        f.write(PASSWORD + "\n")
    _issue(folder, "ca", f"/CN={authority}", "authority", "20200101000000Z", "20400101000000Z",
           authority=False)
    _issue(folder, "signer", f"/CN={signer}/O=Quirrabel", "code_signing", "20200101000000Z", "20390101000000Z")
    _issue(folder, "web_server", "/CN=www.example.org", "web_server", "20200101000000Z", "20390101000000Z")
    _issue(folder, "expired", f"/CN={SIGNER}/O=Quirrabel", "code_signing", "20200101000000Z", "20210101000000Z")
    return {
        "ca_folder": folder,
        "ca": os.path.join(folder, "ca.pem"),
        "password": os.path.join(folder, "password.txt"),
        "signer": _pfx(folder, "signer"),
        "web_server": _pfx(folder, "web_server"),
        "expired": _pfx(folder, "expired"),
    }


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: throwaway_ca.py FOLDER")
    for what, path in make(sys.argv[1]).items():
        print(f"{what}: {path}")
