#!/usr/bin/python3
# The browser check of an installed guide against a small guide with one fault per page: each faulty page is
# named with its fault, the sound pages are not, and the check fails.
#     tests/browser/guide_pages_test.py   (its pictures are the author's edition's of tests/authors_edition)
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
PICTURES = HERE.parent / "authors_edition" / "guide"


def page(body, charset="Shift_JIS"):
    meta = f'<meta http-equiv="Content-Type" content="text/html; charset={charset}">' if charset else ""
    return f"<html><head>{meta}<title>ページ</title></head><body>{body}</body></html>\n"


def main():
    failures = []
    with tempfile.TemporaryDirectory() as work:
        guide = pathlib.Path(work) / "ガイド 正規版"
        (guide / "sub").mkdir(parents=True)
        shutil.copy(PICTURES / "harbour" / "Sea-Map.gif", guide / "sub" / "ok.gif")
        shutil.copy(PICTURES / "maps" / "world.jpg", guide / "ok.jpg")
        (guide / "sub" / "broken.gif").write_bytes(b"GIF89a but nothing after it")
        sjis = lambda text: text.encode("shift_jis")
        (guide / "index.htm").write_bytes(sjis(page(
            '<a href="sub/index.htm">章</a> <img src="ok.jpg"> <a href="http://example.com/">外</a>'
            '<a href="#top">上</a>')))
        (guide / "sub" / "index.htm").write_bytes(sjis(page(
            '<a href="../index.htm">戻る</a> <img src="ok.gif"> <a href="../sub/./ok.gif">図</a>')))
        (guide / "sub" / "picture.htm").write_bytes(sjis(page('<img src="broken.gif"> 壊れた絵')))
        (guide / "sub" / "link.htm").write_bytes(sjis(page('<a href="../map02.gif">地図</a>')))
        (guide / "sub" / "missing-picture.htm").write_bytes(sjis(page('<img src="none.jpg">')))
        (guide / "utf8.htm").write_bytes(page("日本語の説明文です。").encode("utf-8"))
        (guide / "undeclared.htm").write_bytes(sjis(page("宣言なし", charset=None)))

        run = subprocess.run([sys.executable, str(HERE / "guide_pages.py"), str(guide)],
                             capture_output=True, text=True, timeout=600)
        out = run.stdout
        print(out, run.stderr, sep="")
        if run.returncode != 1:
            failures.append(f"exit code {run.returncode}, expected 1")
        expected = [
            'browser: sub/picture.htm: picture "broken.gif" does not decode',
            'browser: sub/missing-picture.htm: picture "none.jpg" does not decode',
            'browser: sub/missing-picture.htm: link "none.jpg" leads to no installed file',
            'browser: sub/link.htm: link "../map02.gif" leads to no installed file',
            'browser: utf8.htm: ',
            'browser: undeclared.htm: text read as ',
            "browser: 7 pages of 7 opened in Chromium",
        ]
        for line in expected:
            if line not in out:
                failures.append(f"missing from the report: {line}")
        if not any(line.startswith("browser: utf8.htm: ") and "characters do not decode from Shift-JIS" in line
                   for line in out.splitlines()):
            failures.append("utf8.htm is not reported for characters that do not decode")
        if not any(line.startswith("browser: undeclared.htm: text read as ") and line.endswith(", not Shift_JIS")
                   for line in out.splitlines()):
            failures.append("undeclared.htm is not reported as read in another encoding")
        for sound in ("browser: index.htm:", "browser: sub/index.htm:"):
            if sound in out:
                failures.append(f"a sound page is reported: {sound}")
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        return 1
    print("the browser check names every faulty page and no sound one")
    return 0


if __name__ == "__main__":
    sys.exit(main())
