"""What the packages say about themselves, checked against each other: the Debian package's
changelog and copyright file, and a zip's README.txt and licenses/copyright.txt.

    package_texts.py --version V DEB_DOCS [README.txt COPYRIGHT.txt]

DEB_DOCS is a folder holding the .deb's changelog.gz and copyright as installed
(/usr/share/doc/volk5pellor). Alone, it is checked as Debian wants it: changelog.gz
compressed by gzip -9n (maximum compression, no file name, no time stamp) and read by
dpkg-parsechangelog, its newest entry V. With a zip's README.txt and copyright.txt: the
copyright file is the .deb's byte for byte, README.txt's Changes hold the same entries word
for word as changelog.gz, and its Licences list every Files paragraph of the copyright file
with its holders and licence. scripts/test-packages.sh runs it."""
import argparse
import gzip
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import Checks  # noqa: E402

TEXT_ENTRY = re.compile(r"^(\S+) \((\d{4}-\d{2}-\d{2})\)$")


def words(lines):
    """The words of an entry's lines, without the list marks the two forms write differently."""
    return " ".join(re.sub(r"^\s*[*-] ", "", line) for line in lines).split()


def debian_entries(changelog):
    """[(version, date as YYYY-MM-DD, words)] of a Debian changelog, newest first."""
    with tempfile.NamedTemporaryFile("w", suffix=".changelog") as f:
        f.write(changelog)
        f.flush()
        out = subprocess.run(["dpkg-parsechangelog", "-l", f.name, "--all", "--format", "rfc822"],
                             capture_output=True, text=True, check=True).stdout
    entries = []
    for paragraph in out.strip().split("\n\n"):
        fields = {}
        name = None
        for line in paragraph.split("\n"):
            if line.startswith(" "):
                fields[name].append("" if line.strip() == "." else line[1:])
            else:
                name, _, value = line.partition(":")
                fields[name] = [value.strip()]
        date = subprocess.run(["date", "-u", "-d", fields["Date"][0], "+%Y-%m-%d"],
                              capture_output=True, text=True, check=True).stdout.strip()
        # Changes: the entry's heading line, then its text.
        entries.append((fields["Version"][0], date, words(fields["Changes"][2:])))
    return entries


def readme_section(readme, title):
    """The lines under a "Title\\n-----" heading of README.txt, up to the next heading."""
    lines = readme.split("\n")
    for i in range(len(lines) - 1):
        if lines[i] == title and re.fullmatch(r"-+", lines[i + 1]):
            body = []
            for j in range(i + 2, len(lines)):
                if j + 1 < len(lines) and lines[j] and re.fullmatch(r"-+", lines[j + 1]):
                    break
                body.append(lines[j])
            return body
    return None


def text_entries(lines):
    entries = []
    for line in lines:
        match = TEXT_ENTRY.match(line)
        if match:
            entries.append((match.group(1), match.group(2), []))
        elif entries:
            entries[-1][2].append(line)
    return [(version, date, words(body)) for version, date, body in entries]


def files_paragraphs(copyright_text):
    """(Copyright holders, License name) of each Files paragraph."""
    found = []
    for paragraph in copyright_text.split("\n\n"):
        fields = {}
        name = None
        for line in paragraph.split("\n"):
            if line.startswith((" ", "\t")):
                if name is not None:
                    fields[name].append(line.strip())
            elif ":" in line:
                name, _, value = line.partition(":")
                fields[name] = [value.strip()]
        if "Files" in fields:
            holders = [holder for holder in fields["Copyright"] if holder]
            found.append((holders, fields["License"][0]))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("deb_docs")
    parser.add_argument("zip_files", nargs="*", metavar="README.txt COPYRIGHT.txt")
    args = parser.parse_args()
    if len(args.zip_files) not in (0, 2):
        parser.error("a zip's README.txt and copyright.txt come together")
    checks = Checks()

    changelog_path = os.path.join(args.deb_docs, "changelog.gz")
    with open(changelog_path, "rb") as f:
        raw = f.read()
    # The gzip header: FLG (no FNAME bit), MTIME, XFL 2 (the slowest, best compression).
    checks.expect(raw[:2] == b"\x1f\x8b" and not raw[3] & 0x08 and raw[4:8] == b"\0\0\0\0"
                  and raw[8] == 2, "changelog.gz is gzip -9n: best compression, no name, no time")
    changelog = gzip.decompress(raw).decode("utf-8")
    deb = debian_entries(changelog)
    checks.expect(bool(deb) and deb[0][0] == args.version,
                  f"the newest entry of changelog.gz is {args.version} "
                  f"({[entry[0] for entry in deb]})")
    checks.expect(all(len(line) < 80 for line in changelog.split("\n")
                      if not line.startswith(" -- ")),
                  "no line of changelog.gz's entries is 80 characters or more")

    if args.zip_files:
        readme_path, copyright_path = args.zip_files
        with open(os.path.join(args.deb_docs, "copyright"), "rb") as f:
            deb_copyright = f.read()
        with open(copyright_path, "rb") as f:
            checks.expect(f.read() == deb_copyright,
                          f"{os.path.basename(copyright_path)} is the .deb's copyright file")
        with open(readme_path, encoding="utf-8") as f:
            readme = f.read()
        changes = readme_section(readme, "Changes")
        checks.expect(changes is not None, "README.txt has a Changes section")
        text = text_entries(changes or [])
        checks.expect([entry[:2] for entry in text] == [entry[:2] for entry in deb],
                      f"README.txt's Changes have the versions and dates of changelog.gz "
                      f"({[entry[:2] for entry in text]})")
        for (version, _, said), (_, _, deb_said) in zip(text, deb):
            checks.expect(said == deb_said, f"README.txt says of {version} what changelog.gz says")
        licences = readme_section(readme, "Licences")
        checks.expect(licences is not None, "README.txt has a Licences section")
        listed = "\n".join(line.strip() for line in licences or [])
        paragraphs = files_paragraphs(deb_copyright.decode("utf-8"))
        checks.expect(listed.count("Licence: ") == len(paragraphs),
                      f"README.txt lists {len(paragraphs)} licences, one per Files paragraph "
                      f"(found {listed.count('Licence: ')})")
        for holders, licence in paragraphs:
            checks.expect(f"Licence: {licence}" in listed and
                          all(f"Copyright {holder}" in listed for holder in holders),
                          f"README.txt lists {holders[0]} under {licence}")
    checks.finish()


if __name__ == "__main__":
    main()
