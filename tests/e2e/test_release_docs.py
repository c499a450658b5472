"""The texts the packages carry, before any package is made: CHANGELOG.md, packaging/copyright
and the manual page's source as the repository holds them, and the rules
scripts/release_docs.py reads them by.

    python3 tests/e2e/test_release_docs.py [the game, unused]

Needs dpkg-parsechangelog (dpkg-dev), groff, and Debian's python3 with python3-debian
(scripts/install-deps.sh installs them). The packages themselves are checked by
scripts/test-packages.sh."""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import TOP, Checks  # noqa: E402

sys.path.insert(0, os.path.join(TOP, "scripts"))
import release_docs  # noqa: E402

CHANGELOG = os.path.join(TOP, "CHANGELOG.md")
COPYRIGHT = os.path.join(TOP, "packaging", "copyright")
MANPAGE = os.path.join(TOP, "packaging", "volk5pellor.6")
MAINTAINER = "VOLK 5 Pellor developers <volk5pellor@example.org>"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def project_version():
    match = re.search(r"project\(\w+ VERSION (\S+)", read(os.path.join(TOP, "CMakeLists.txt")))
    return match.group(1)


def error_of(function, *args):
    """The DocError message function(*args) raises, or None."""
    try:
        function(*args)
    except release_docs.DocError as error:
        return str(error)
    return None


def parse(text):
    return release_docs.parse_changelog(text, "CHANGELOG.md")


def check_repository_changelog(checks):
    version = project_version()
    releases = parse(read(CHANGELOG))
    checks.expect(releases_named(releases, version),
                  f"CHANGELOG.md has an entry for the version in CMakeLists.txt, {version}")
    if not releases_named(releases, version):
        return
    debian = release_docs.debian_changelog(
        release_docs.releases_up_to(releases, version, "CHANGELOG.md"), "volk5pellor", MAINTAINER)
    with tempfile.NamedTemporaryFile("w", suffix=".changelog") as f:
        f.write(debian)
        f.flush()
        parsed = subprocess.run(["dpkg-parsechangelog", "-l", f.name, "-S", "Version"],
                                capture_output=True, text=True)
    checks.expect(parsed.returncode == 0 and parsed.stdout.strip() == version and not parsed.stderr,
                  f"dpkg-parsechangelog reads the Debian form, newest {version} "
                  f"({parsed.stdout.strip()!r} {parsed.stderr.strip()[:200]!r})")
    # The trailer line (" -- name <address>  date") is not the entry's text.
    long_lines = [line for line in debian.split("\n")
                  if len(line) >= 80 and not line.startswith(" -- ")]
    checks.expect(not long_lines, f"no line of the Debian form's entries is 80 characters or "
                                  f"more ({long_lines[:1]})")


def releases_named(releases, version):
    return any(release.version == version for release in releases)


def check_changelog_rules(checks):
    good = ("# Changelog\n\nIntro, not in any package.\n\n## Unreleased\n\n- Not yet.\n\n"
            "## 1.1.0 - 2026-12-20\n\nFirst `code` paragraph\nwraps on.\n\n- An item\n"
            "  that goes on.\n- Another.\n\n## 1.0.0 - 2026-12-09\n\n- The first.\n")
    releases = parse(good)
    checks.expect([r.version for r in releases] == [None, "1.1.0", "1.0.0"],
                  "sections are read newest first, Unreleased included")
    chosen = release_docs.releases_up_to(releases, "1.0.0", "CHANGELOG.md")
    checks.expect([r.version for r in chosen] == ["1.0.0"],
                  "a package carries its own entry and the older ones, never a newer one")
    text = release_docs.text_changelog(release_docs.releases_up_to(releases, "1.1.0", "x"))
    checks.expect("Not yet" not in text and "Intro" not in text,
                  "the Unreleased section and the introduction are in no package")
    checks.expect("  First code paragraph wraps on.\n\n  - An item that goes on.\n  - Another.\n"
                  in text, f"paragraph lines join, items keep their continuation, code spans "
                           f"lose their backticks ({text!r})")
    debian = release_docs.debian_changelog(
        release_docs.releases_up_to(releases, "1.1.0", "x"), "volk5pellor", MAINTAINER)
    checks.expect(" -- " + MAINTAINER + "  Sun, 20 Dec 2026 00:00:00 +0000" in debian,
                  "the Debian trailer names the maintainer and the entry's date with its weekday")

    faults = [
        ("## 1.0.0 - 2026-12-09\n\n- x\n\n## Unreleased\n", ":7: '## Unreleased' must come before",
         "Unreleased after a release"),
        ("## 1.0.0 - 2026-12-09\n\n- x\n\n## 1.1.0 - 2026-12-01\n\n- y\n",
         ":7: 1.1.0 must be older than 1.0.0", "a version older than the one after it"),
        ("## 1.1.0 - 2026-12-01\n\n- x\n\n## 1.0.0 - 2026-12-09\n\n- y\n",
         ":3: 1.1.0 is dated before 1.0.0", "a newer version dated before an older one"),
        ("## 1.0.0 - 2026-02-30\n\n- x\n", ":3: 2026-02-30 is not a date", "an impossible date"),
        ("## 1.0.0 - 2026-12-09\n", ":3: the entry for 1.0.0 says nothing", "an empty release"),
        ("## 1.0.0 - 2026-12-09\n\n- see [the docs](docs/x.md)\n", ":5: a link has no plain",
         "a link"),
        ("## 1.0.0 - 2026-12-09\n\n* x\n", ":5: a list item not written '- '", "a '*' item"),
        ("## 1.0.0 - 2026-12-09\n\n### Added\n", ":5: a heading below ##", "a ### heading"),
        ("## 1.0.0 - 2026-12-09\n\n- a `span\n  that ends` later\n", ":5: a code span must",
         "a code span across lines"),
        ("## Version 1.0.0\n", ":3: a section is '## Unreleased' or", "a malformed heading"),
        ("Changelog\n", ":1: the first line must be the title", "no title"),
    ]
    for body, expected, what in faults:
        text = body if body.startswith("Changelog") else "# Changelog\n\n" + body
        message = error_of(parse, text)
        checks.expect(message is not None and expected in message,
                      f"refused with its line: {what} ({message})")
    message = error_of(release_docs.releases_up_to, parse(good), "1.2.0", "CHANGELOG.md")
    checks.expect(message is not None and "no entry for version 1.2.0" in message,
                  f"a version with no entry of its own cannot be packaged ({message})")


def check_copyright(checks):
    text = read(COPYRIGHT)
    # NOTE: Debian's own reader of the format; the python3 on the PATH may not be Debian's.
    reader = subprocess.run(["/usr/bin/python3", "-c", """
import sys
from debian import copyright
c = copyright.Copyright(open(sys.argv[1], encoding="utf-8"), strict=True)
standalone = {p.license.synopsis for p in c.all_license_paragraphs()}
for p in c.all_files_paragraphs():
    expression = p.license.synopsis.replace(", and ", " and ").replace(", or ", " or ")
    for name in expression.split(" and "):
        for part in name.split(" or "):
            if not p.license.text and part not in standalone:
                print("no text for", part)
print(len(list(c.all_files_paragraphs())), c.header.upstream_name)
""", COPYRIGHT], capture_output=True, text=True)
    checks.expect(reader.returncode == 0 and reader.stdout.strip().endswith("VOLK 5 Pellor")
                  and "no text" not in reader.stdout,
                  f"python3-debian reads packaging/copyright as a machine-readable file, every "
                  f"licence with its text ({(reader.stdout + reader.stderr).strip()[-300:]})")
    checks.expect("All rights reserved." in text and "License: all-rights-reserved" in text,
                  "the game's own files are all rights reserved: the repository grants no licence")
    listed = release_docs.licence_list(text, COPYRIGHT)
    for library in ("SDL2", "libpng", "zlib", "simdjson", "libglvnd", "The GCC runtime",
                    "The GNU C Library", "The mingw-w64 runtime", "emscripten"):
        checks.expect(re.search(rf"^(?=\S).*{re.escape(library)}", listed, re.M) is not None,
                      f"the licences list names {library}")
    broken = text.replace("License: Zlib\n This software", "License: Zlib-ish\n This software")
    message = error_of(release_docs.parse_copyright, broken, "copyright")
    checks.expect(message is not None and "no text for the licence 'Zlib'" in message,
                  f"a licence named with no text anywhere is refused ({message})")


def check_manpage(checks):
    version = project_version()
    releases = parse(read(CHANGELOG))
    if not releases_named(releases, version):
        return
    release = release_docs.releases_up_to(releases, version, "CHANGELOG.md")[0]
    page = release_docs.fill_manpage(read(MANPAGE), version, release)
    checks.expect(f'"{release.date.isoformat()}" "VOLK 5 Pellor {version}"' in page,
                  "the page is dated with its version's changelog entry")
    # groff's warnings are what lintian's manpage-has-errors-from-man reports.
    with tempfile.NamedTemporaryFile("w", suffix=".6") as f:
        f.write(page)
        f.flush()
        groff = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8", f.name],
                               capture_output=True, text=True)
    checks.expect(groff.returncode == 0 and groff.stderr == "",
                  f"groff formats the page without a warning ({groff.stderr.strip()[:300]})")
    # Every message the page quotes as a tag is one the program prints, word for word.
    sources = ""
    for folder, _, names in os.walk(os.path.join(TOP, "src")):
        for name in names:
            if name.endswith(".cpp"):
                sources += read(os.path.join(folder, name))
    diagnostics = page.split(".SH DIAGNOSTICS")[1].split(".SH ")[0]
    quoted = re.findall(r"^\.TP\n\.B (.+)$", diagnostics, re.M)
    checks.expect(len(quoted) >= 4, f"the page quotes the program's messages ({quoted})")
    for message in quoted:
        checks.expect(message.replace("\\-", "-") in sources,
                      f"the program prints {message!r} as the page quotes it")


def main():
    checks = Checks()
    check_repository_changelog(checks)
    check_changelog_rules(checks)
    check_copyright(checks)
    check_manpage(checks)
    checks.finish()


if __name__ == "__main__":
    main()
