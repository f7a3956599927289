#!/usr/bin/python3
# A certificate's validity period, and whether a moment falls inside it: what Windows asks of a signature's signer
# (valid when the time stamp says it signed, or now when there is no time stamp) and of the time stamp's own signer
# (valid at the time it vouches for). Each refusal names the certificate, its dates and the moment judged.
import datetime
import subprocess
from dataclasses import dataclass


@dataclass
class Validity:
    subject: str
    not_before: datetime.datetime  # UTC, without a zone
    not_after: datetime.datetime

    def dates(self):
        return f"valid from {shown(self.not_before)} to {shown(self.not_after)}"

    def fault_at(self, moment, what):
        """Why the certificate was not valid at moment (what: "at the time stamp's time", "now"); None if it was."""
        if moment < self.not_before:
            return f"{self.subject} was not yet valid {what}, {shown(moment)} ({self.dates()})"
        if moment > self.not_after:
            return f"{self.subject} had expired {what}, {shown(moment)} ({self.dates()})"
        return None


def shown(moment):
    return f"{moment:%Y-%m-%d %H:%M:%S} UTC"


def _moment(openssl_date):
    """"Jan  1 00:00:00 2035 GMT" as a datetime in UTC, without a zone."""
    return datetime.datetime.strptime(" ".join(openssl_date.split()), "%b %d %H:%M:%S %Y %Z")


def of_certificate(pem_path):
    """The validity of the certificate in the PEM file, with its subject (/CN=...)."""
    lines = subprocess.run(["openssl", "x509", "-in", pem_path, "-noout", "-subject", "-startdate", "-enddate",
                            "-nameopt", "compat"], capture_output=True, text=True, check=True).stdout.splitlines()
    fields = dict(line.partition("=")[::2] for line in lines)
    return Validity(fields["subject"].strip(), _moment(fields["notBefore"]), _moment(fields["notAfter"]))


def now():
    return datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None, microsecond=0)
