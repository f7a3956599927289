#!/usr/bin/python3
# Opens every page of an installed guide in headless Chromium and checks what a reader would see: every picture
# decodes (loaded, natural width above 0), every link of the page leads to a file of the installed tree, and the
# page's text decodes from Shift-JIS without replacement characters. Fails naming each page and what is wrong.
#
#     tests/browser/guide_pages.py FOLDER    (the installed guide: the folder holding index.htm)
import html
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import urllib.parse

# Chromium as root on this machine: no sandbox, no GPU, and none of the connections its closed network refuses.
CHROMIUM = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync"]

# Runs in the page that frames every guide page; the frames' load events come before the page's own. Links are
# read as the browser resolves them (href and src properties), so "../" and the page's folder are the browser's.
PROBE = r"""
window.addEventListener('load', () => {
  const pages = [];
  for (const frame of document.querySelectorAll('iframe')) {
    const page = {page: frame.dataset.page};
    const doc = frame.contentDocument;
    if (!doc || !doc.documentElement || !doc.URL.startsWith('file:')) {
      page.error = 'did not load';
      pages.push(page);
      continue;
    }
    page.charset = doc.characterSet;
    const text = (doc.title || '') + '\n' + (doc.body ? doc.body.innerText : '');
    const bad = text.indexOf('\uFFFD');
    page.replacements = (text.match(/\uFFFD/g) || []).length;
    page.badText = bad < 0 ? '' : text.substring(Math.max(0, bad - 20), bad + 20);
    page.pictures = [...doc.images].map(img => ({
      src: img.getAttribute('src'), url: img.src, complete: img.complete, width: img.naturalWidth}));
    page.links = [];
    for (const element of doc.querySelectorAll('[href], [src]')) {
      const attribute = element.hasAttribute('href') ? 'href' : 'src';
      page.links.push({value: element.getAttribute(attribute), url: element[attribute] || ''});
    }
    pages.push(page);
  }
  const report = document.createElement('pre');
  report.id = 'report';
  report.textContent = JSON.stringify(pages);
  document.body.appendChild(report);
});
"""


def frame_page(root, pages):
    frames = "\n".join(
        f'<iframe data-page="{html.escape(page)}" src="{(root / page).as_uri()}" width="800" height="600"></iframe>'
        for page in pages)
    return f"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>{PROBE}</script></head>" \
           f"<body>{frames}</body></html>"


def installed_path(url, root):
    """The file a link's URL leads to, relative to the guide's folder; None for a file outside it."""
    parts = urllib.parse.urlsplit(url)
    target = pathlib.Path(urllib.parse.unquote(parts.path))
    try:
        return target.relative_to(root).as_posix()
    except ValueError:
        return None


def problems_of(page, root, files):
    if "error" in page:
        return [page["error"]]
    problems = []
    if page["charset"] != "Shift_JIS":
        problems.append(f"text read as {page['charset']}, not Shift_JIS")
    if page["replacements"]:
        problems.append(f"{page['replacements']} characters do not decode from Shift-JIS, "
                        f"first in \"{' '.join(page['badText'].split())}\"")
    for picture in page["pictures"]:
        if not picture["complete"] or picture["width"] <= 0:
            problems.append(f"picture \"{picture['src']}\" does not decode")
    for link in page["links"]:
        scheme = urllib.parse.urlsplit(link["url"]).scheme
        if scheme != "file":
            continue  # a page on the web or a mail address: not the installed guide's to hold
        target = installed_path(link["url"], root)
        if target not in files:
            problems.append(f"link \"{link['value']}\" leads to no installed file")
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: guide_pages.py FOLDER")
    root = pathlib.Path(sys.argv[1]).resolve()
    if not (root / "index.htm").is_file():
        sys.exit(f"browser: no installed guide at {root} (no index.htm)")
    files = {p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file()}
    pages = sorted(f for f in files if f.endswith((".htm", ".html")))

    with tempfile.TemporaryDirectory() as work:
        frame = pathlib.Path(work) / "frames.html"
        frame.write_text(frame_page(root, pages), encoding="utf-8")
        # File pages may read each other's documents only with web security off; the budget lets every frame load.
        run = subprocess.run(CHROMIUM + [f"--user-data-dir={work}/profile", "--allow-file-access-from-files",
                                         "--disable-web-security", "--virtual-time-budget=60000", "--dump-dom",
                                         frame.as_uri()],
                             capture_output=True, text=True, timeout=300)
    found = re.search(r'<pre id="report">(.*?)</pre>', run.stdout, re.S)
    if run.returncode != 0 or not found:
        sys.exit(f"browser: Chromium gave no report (exit {run.returncode}):\n{run.stderr[-3000:]}")
    report = json.loads(html.unescape(found.group(1)))

    failed = 0
    pictures = links = 0
    for page in report:
        pictures += len(page.get("pictures", []))
        links += len(page.get("links", []))
        for problem in problems_of(page, root, files):
            print(f"browser: {page['page']}: {problem}")
            failed += 1
    print(f"browser: {len(report)} pages of {len(pages)} opened in Chromium, {pictures} pictures, {links} links")
    if len(report) != len(pages):
        print("browser: not every page was opened")
        failed += 1
    if failed:
        print(f"browser: {failed} problems in {root}")
        return 1
    print("browser: every picture decodes, every link leads to an installed file, every page reads as Shift-JIS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
