#!/usr/bin/python3
# An RFC 3161 time-stamping authority for one test, on 127.0.0.1: a small HTTP server whose every POST is a time
# stamp request that `openssl ts -reply` answers, signed with a throwaway certificate for time stamping issued by the
# test's throwaway authority (throwaway_ca.py). Bounded: it serves from a thread of the test's process, stops when
# the `with` block ends, and stops itself after LIFETIME seconds whatever happens, so a test that dies leaves no
# server behind.
#     with throwaway_tsa.Authority(ca_folder) as tsa:   tsa.url, tsa.requests (how many it answered)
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
serial = {folder}/tsa-serial
crypto_device = builtin
signer_cert = {folder}/tsa.pem
certs = {folder}/ca.pem
signer_key = {folder}/tsa.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.55555.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


class Authority:
    def __init__(self, ca_folder):
        """ca_folder: a folder throwaway_ca.make made; the time-stamping certificate is issued there."""
        self.folder = os.path.abspath(ca_folder)
        self.requests = 0
        self.failures = []
        throwaway_ca._issue(self.folder, "tsa", SUBJECT, "time_stamping", "20200101000000Z", "20390101000000Z")
        with open(os.path.join(self.folder, "tsa-serial"), "w") as f:
            f.write("01\n")
        self.config = os.path.join(self.folder, "tsa.cnf")
        with open(self.config, "w") as f:
            f.write(CONFIG.format(folder=self.folder))
        self.certificate = os.path.join(self.folder, "tsa.pem")

    def reply(self, request):
        """openssl's time stamp response to a request (DER), or None with the reason kept."""
        with tempfile.TemporaryDirectory() as work:
            query, response = os.path.join(work, "request.tsq"), os.path.join(work, "response.tsr")
            with open(query, "wb") as f:
                f.write(request)
            result = subprocess.run(["openssl", "ts", "-reply", "-config", self.config, "-queryfile", query,
                                     "-out", response], capture_output=True, text=True)
            if result.returncode != 0:
                self.failures.append(result.stderr.strip())
                return None
            with open(response, "rb") as f:
                return f.read()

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
