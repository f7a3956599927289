#!/usr/bin/python3
# An RFC 3161 time-stamping authority for one test, on 127.0.0.1: a small HTTP server whose every POST is a time
# stamp request that `openssl ts -reply` answers, signed with a throwaway certificate for time stamping issued by the
# test's throwaway authority (throwaway_ca.py). Bounded: it serves from a thread of the test's process, stops when
# the `with` block ends, and stops itself after LIFETIME seconds whatever happens, so a test that dies leaves no
# server behind.
#     with throwaway_tsa.Authority(ca_folder) as tsa:   tsa.url, tsa.requests (how many it answered)
# Authorities a signature's check must refuse are made the same way: Authority(ca_folder, name, start=, end=) signs
# with a certificate dated start to end; clock= answers with the time faketime gives it ("2022-06-01 12:00:00");
# for_time_stamping=False signs the token with a certificate whose extended key usage is code signing (openssl ts
# refuses such a signer, so its token is signed again with openssl cms, as a careless authority would).
import http.server
import os
import subprocess
import tempfile
import threading

import throwaway_ca

LIFETIME = 600
SUBJECT = "/CN=Quirrabel Test Time Stamps/O=Quirrabel"
CONFIG = """[tsa]
default_tsa = throwaway
[throwaway]
dir = {folder}
serial = {folder}/{name}-serial
crypto_device = builtin
signer_cert = {folder}/{name}.pem
certs = {folder}/ca.pem
signer_key = {folder}/{name}.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.55555.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


def _sequence(contents):
    """DER SEQUENCE around contents."""
    size = len(contents)
    length = bytes([size]) if size < 0x80 else bytes([0x80 | ((size.bit_length() + 7) // 8)]) + \
        size.to_bytes((size.bit_length() + 7) // 8, "big")
    return b"\x30" + length + contents


class Authority:
    def __init__(self, ca_folder, name="tsa", subject=SUBJECT, start="20200101000000Z", end="20390101000000Z",
                 clock=None, for_time_stamping=True):
        """ca_folder: a folder throwaway_ca.make made; the time-stamping certificate is issued there."""
        self.folder = os.path.abspath(ca_folder)
        self.requests = 0
        self.failures = []
        self.clock = ["faketime", "-f", clock] if clock else []
        self.resigner = None
        if not for_time_stamping:
            # openssl ts signs with a proper certificate; the token is then signed again with this one.
            throwaway_ca._issue(self.folder, f"{name}-code", subject, "code_signing", start, end)
            self.resigner = os.path.join(self.folder, f"{name}-code")
            subject = "/CN=Quirrabel Proper Time Stamps/O=Quirrabel"
        throwaway_ca._issue(self.folder, name, subject, "time_stamping", start, end)
        with open(os.path.join(self.folder, f"{name}-serial"), "w") as f:
            f.write("01\n")
        self.config = os.path.join(self.folder, f"{name}.cnf")
        with open(self.config, "w") as f:
            f.write(CONFIG.format(folder=self.folder, name=name))
        self.certificate = os.path.join(self.folder, f"{name}.pem")

    def reply(self, request):
        """openssl's time stamp response to a request (DER), or None with the reason kept."""
        with tempfile.TemporaryDirectory() as work:
            query, response = os.path.join(work, "request.tsq"), os.path.join(work, "response.tsr")
            with open(query, "wb") as f:
                f.write(request)
            result = subprocess.run([*self.clock, "openssl", "ts", "-reply", "-config", self.config, "-queryfile",
                                     query, "-out", response], capture_output=True, text=True)
            if result.returncode != 0:
                self.failures.append(result.stderr.strip())
                return None
            if self.resigner:
                return self.signed_again(response, work)
            with open(response, "rb") as f:
                return f.read()

    def signed_again(self, response, work):
        """The response with its token's TSTInfo signed by the code-signing certificate instead."""
        token, tst_info, again = (os.path.join(work, name) for name in ("token.der", "tst-info.der", "again.der"))
        steps = [
            ["openssl", "ts", "-reply", "-in", response, "-token_out", "-out", token],
            ["openssl", "cms", "-verify", "-noverify", "-binary", "-inform", "DER", "-in", token, "-out", tst_info],
            ["openssl", "cms", "-sign", "-binary", "-nodetach", "-outform", "DER", "-econtent_type",
             "id-smime-ct-TSTInfo", "-md", "sha256", "-signer", f"{self.resigner}.pem", "-inkey",
             f"{self.resigner}.key", "-certfile", os.path.join(self.folder, "ca.pem"), "-in", tst_info, "-out",
             again],
        ]
        for step in steps:
            result = subprocess.run(step, capture_output=True, text=True)
            if result.returncode != 0:
                self.failures.append(result.stderr.strip())
                return None
        with open(again, "rb") as f:
            signed = f.read()
        granted = bytes.fromhex("3003020100")  # PKIStatusInfo: status granted
        return _sequence(granted + signed)

    def __enter__(self):
        authority = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                request = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                answer = authority.reply(request)
                authority.requests += 1
                if answer is None:
                    self.send_error(500, "openssl ts -reply failed")
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(answer)))
                self.end_headers()
                self.wfile.write(answer)

            def log_message(self, *arguments):
                pass

        self.server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.deadline = threading.Timer(LIFETIME, self.server.shutdown)
        self.deadline.daemon = True
        self.deadline.start()
        return self

    def __exit__(self, *exception):
        self.deadline.cancel()
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()
        return False
