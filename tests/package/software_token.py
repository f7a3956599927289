#!/usr/bin/python3
# A software PKCS#11 token for one test run (SoftHSM2), standing in for the USB token or cloud key service a publisher
# signs with: its configuration and its objects in the caller's folder (SOFTHSM2_CONF names it), an RSA key pair
# generated inside it, not extractable and sensitive, and certificates for that key issued by the test's throwaway
# authority (throwaway_ca.py). The PIN is a throwaway one: the set-up tools below take it on their command line,
# which script/package itself never does.
#     token = software_token.Token(folder, ca_folder)   token.environment(...) gives script/package's variables
import os
import subprocess

import throwaway_ca

MODULE = "/usr/lib/softhsm/libsofthsm2.so"
LABEL = "Quirrabel Release"
KEY = "code-signing"
PIN = "4096-throwaway"
SO_PIN = "so-8192-throwaway"
SUBJECT = "/CN=Quirrabel Token Publisher/O=Quirrabel"
URI = f"pkcs11:token={LABEL.replace(' ', '%20')};object={KEY};type=private"


class Token:
    def __init__(self, folder, ca_folder):
        self.folder, self.ca_folder = os.path.abspath(folder), os.path.abspath(ca_folder)
        os.makedirs(os.path.join(self.folder, "objects"), exist_ok=True)
        self.config = os.path.join(self.folder, "softhsm2.conf")
        with open(self.config, "w") as f:
            f.write(f"directories.tokendir = {self.folder}/objects\nobjectstore.backend = file\nlog.level = ERROR\n")
        self.pin_file = os.path.join(self.folder, "pin.txt")
        with open(self.pin_file, "w") as f:
            f.write(PIN + "\n")
        # The engine's pin-source reads the whole file, line ending included: a file of its own for the CSR alone.
        self.engine_pin = os.path.join(self.folder, "engine-pin")
        with open(self.engine_pin, "w") as f:
            f.write(PIN)
        self.run(["softhsm2-util", "--init-token", "--free", "--label", LABEL, "--pin", PIN, "--so-pin", SO_PIN])
        self.listing = self.run(["pkcs11-tool", "--module", MODULE, "--token-label", LABEL, "--login", "--pin", PIN,
                                 "--keypairgen", "--key-type", "rsa:2048", "--label", KEY, "--id", "01",
                                 "--usage-sign"]).stdout
        self.csr = os.path.join(self.folder, "key.csr")
        self.run(["openssl", "req", "-new", "-engine", "pkcs11", "-keyform", "engine", "-key",
                  f"{URI}?pin-source=file:{self.engine_pin}", "-subj", SUBJECT, "-out", self.csr],
                 extra={"OPENSSL_CONF": "/dev/null"})

    def run(self, arguments, extra=None, check=True):
        environment = dict(os.environ, SOFTHSM2_CONF=self.config, **(extra or {}))
        result = subprocess.run(arguments, env=environment, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise RuntimeError(f"{arguments[0]} failed: {result.stdout}{result.stderr}")
        return result

    def private_key_listing(self):
        """What the token says of its private key (pkcs11-tool's listing)."""
        return self.run(["pkcs11-tool", "--module", MODULE, "--token-label", LABEL, "--login", "--pin", PIN,
                         "--list-objects", "--type", "privkey"]).stdout

    def certify(self, name, start=None, end=None, clock=None, days=None, extensions="code_signing"):
        """A certificate for the token's key issued by the throwaway authority, with its chain (PEM): dated start to
        end (openssl ca's YYYYMMDDHHMMSSZ), or, with clock, issued by openssl x509 under faketime at that moment (its
        clock stopped there), valid for days from it. Returns the PEM file's path."""
        ca = self.ca_folder
        pem = os.path.join(self.folder, f"{name}.pem")
        if clock:
            with open(os.path.join(self.folder, f"{name}.ext"), "w") as f:
                f.write(throwaway_ca.CONFIG)
            self.run(["faketime", "-f", clock, "openssl", "x509", "-req", "-in", self.csr, "-CA", f"{ca}/ca.pem",
                      "-CAkey", f"{ca}/ca.key", "-CAcreateserial", "-days", str(days), "-sha256", "-extfile",
                      os.path.join(self.folder, f"{name}.ext"), "-extensions", extensions, "-out", pem])
        else:
            subprocess.run(["openssl", "ca", "-batch", "-config", "ca.cnf", "-cert", "ca.pem", "-keyfile", "ca.key",
                            "-in", self.csr, "-out", pem, "-extensions", extensions, "-startdate", start, "-enddate",
                            end, "-notext"], cwd=ca, check=True, capture_output=True)
        with open(pem, "a") as f, open(os.path.join(ca, "ca.pem")) as authority:
            f.write(authority.read())
        return pem

    def environment(self, certificate, pin_file=None, module=MODULE, key=URI):
        """script/package's variables for signing through this token."""
        return {"SOFTHSM2_CONF": self.config, "TAVELOR_SIGN_PKCS11_MODULE": module, "TAVELOR_SIGN_KEY": key,
                "TAVELOR_SIGN_CERT": certificate, "TAVELOR_SIGN_PIN_FILE": pin_file or self.pin_file}
