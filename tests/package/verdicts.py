#!/usr/bin/python3
# The package tests' verdicts: each check printed as it is made ("ok   ..." or "FAIL ..."), and the exit status the
# failures give at the end.
class Verdicts:
    def __init__(self):
        self.failures = []

    def __call__(self, condition, what):
        print(("ok   " if condition else "FAIL ") + what)
        if not condition:
            self.failures.append(what)

    def exit_status(self):
        if self.failures:
            print(f"{len(self.failures)} check(s) failed")
            return 1
        return 0
