#!/usr/bin/env python3
"""Checks that every relative link and image in README.md and docs/*.md resolves.

Usage:
  python3 tests/docs/check_links.py <repository root>
  python3 tests/docs/check_links.py --self-test

Checked: inline links and images ([text](path), ![alt](path)), reference-style links and their
definitions ([text][name], [name]: path), and HTML <img src=...> and <a href=...>. A path is
taken from the folder of the file it is in (from the repository root when it starts with /);
an #anchor into a markdown file must name one of its headings, by GitHub's rules (lower case,
blanks to -, punctuation other than - and _ dropped, -1, -2... after repeated headings) or an
HTML id or name. Links with a scheme (http:, https:, mailto:...) are not checked, nor anything
in a code span, a fenced code block or an indented code block.

Prints one line per broken link, `file:line: problem`, and exits 1 if there is any; otherwise
prints a summary line and exits 0. Standard library only."""
import os
import re
import shutil
import sys
import tempfile
import unicodedata
from urllib.parse import unquote

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
ATX_HEADING = re.compile(r"^ {0,3}(#{1,6})(?:[ \t]+(.*?))?(?:[ \t]+#+)?[ \t]*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
LIST_ITEM = re.compile(r"^ {0,3}(?:[-*+]|\d{1,9}[.)])(?:[ \t]|$)")
REFERENCE_DEFINITION = re.compile(
    r"^ {0,3}\[((?:[^\[\]\\]|\\.)+)\]:[ \t]*(<[^>\n]*>|\S+)"
    r"(?:[ \t]+(?:\"[^\"]*\"|'[^']*'|\([^)]*\)))?[ \t]*$")
# [text] with at most one level of brackets inside it (an image inside a link, say).
BRACKETED = r"\[((?:[^\[\]]|\[[^\[\]]*\])*)\]"
INLINE_LINK = re.compile(
    r"(!?)" + BRACKETED +
    r"\([ \t\n]*(<[^<>\n]*>|(?:[^\s()]|\([^\s()]*\))*)"
    r"(?:[ \t\n]+(?:\"[^\"]*\"|'[^']*'|\([^()]*\)))?[ \t\n]*\)")
FULL_REFERENCE = re.compile(r"(!?)" + BRACKETED + r"\[((?:[^\[\]\\]|\\.)*)\]")
HTML_LINK = re.compile(r"<(img|a)\b[^>]*?\b(src|href)\s*=\s*(\"[^\"]*\"|'[^']*'|[^\s>]+)",
                       re.IGNORECASE)
HTML_ANCHOR = re.compile(r"<[a-z][^>]*?\b(?:id|name)\s*=\s*(\"[^\"]*\"|'[^']*'|[^\s>]+)",
                         re.IGNORECASE)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def blank_out(text, start, end):
    """text with [start, end) replaced by blanks, newlines kept, so offsets and lines hold."""
    return text[:start] + re.sub(r"[^\n]", " ", text[start:end]) + text[end:]


def without_code_spans(text):
    """The text with every code span (`x`, ``x``, across lines too) blanked out."""
    position = 0
    while True:
        opening = re.compile(r"(?<!`)(`+)(?!`)").search(text, position)
        if not opening:
            return text
        ticks = opening.group(1)
        closing = re.compile(r"(?<!`)" + ticks + r"(?!`)").search(text, opening.end())
        if not closing:
            position = opening.end()  # a lone backtick run is literal text
            continue
        text = blank_out(text, opening.start(), closing.end())
        position = closing.end()


def normalize_label(label):
    return " ".join(label.split()).casefold()


class Document:
    """A markdown file split into its prose (with line numbers) and its heading anchors."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.lines = f.read().split("\n")
        self.paragraphs = []  # (first line number, text): runs of prose lines
        self.headings = []  # heading texts, in order
        self.html = []  # (line number, line) of every prose line, for HTML tags
        self.definitions = {}  # normalized label -> (line number, destination)
        self._split()
        self.anchors = self._anchors()

    def _split(self):
        fence = None
        in_list = False
        previous_blank = True
        in_indented_code = False
        paragraph = []

        def flush():
            if paragraph:
                self.paragraphs.append((paragraph[0][0], "\n".join(t for _, t in paragraph)))
                paragraph.clear()

        for number, line in enumerate(self.lines, start=1):
            if fence:
                if re.match(r"^ {0,3}" + re.escape(fence[0]) + "{" + str(len(fence)) + r",}[ \t]*$",
                            line):
                    fence = None
                    previous_blank = False
                continue
            opening = FENCE.match(line)
            if opening:
                flush()
                fence = opening.group(1)
                previous_blank = False
                continue
            if not line.strip():
                flush()
                previous_blank = True
                in_indented_code = False
                continue
            indented = line.startswith("    ") or line.startswith("\t")
            if indented and not in_list and (previous_blank or in_indented_code):
                in_indented_code = True
                previous_blank = False
                continue
            in_indented_code = False
            if LIST_ITEM.match(line):
                in_list = True
            elif not line.startswith((" ", "\t")):
                in_list = False
            previous_blank = False
            heading = ATX_HEADING.match(line)
            if heading:
                flush()
                self.headings.append(heading.group(2) or "")
                self.paragraphs.append((number, heading.group(2) or ""))
                continue
            if SETEXT_UNDERLINE.match(line) and paragraph and not in_list:
                self.headings.append(" ".join(t.strip() for _, t in paragraph))
                flush()
                continue
            definition = REFERENCE_DEFINITION.match(line)
            if definition and not paragraph:
                label = normalize_label(definition.group(1))
                self.definitions.setdefault(label, (number, definition.group(2)))
                continue
            self.html.append((number, line))
            paragraph.append((number, line))
        flush()

    def _anchors(self):
        anchors = set()
        seen = {}
        for heading in self.headings:
            slug = github_slug(heading)
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            anchors.add(slug if count == 0 else f"{slug}-{count}")
        for _, line in self.html:
            for match in HTML_ANCHOR.finditer(line):
                anchors.add(match.group(1).strip("\"'"))
        return anchors


def github_slug(heading):
    """The anchor GitHub gives a heading: its text in lower case, blanks to -, and every
    character but letters, digits, -, _ and blanks dropped."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # links and images: their text
    text = re.sub(r"<[^>]+>", "", text)  # HTML tags
    text = text.replace("`", "").replace("*", "")
    text = text.strip().lower()
    kept = []
    for character in text:
        category = unicodedata.category(character)
        if character in "-_" or category[0] in "LN" or category == "Mn":
            kept.append(character)
        elif character == " ":
            kept.append("-")
    return "".join(kept)


class Checker:
    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.documents = {}
        self.problems = []
        self.links = 0

    def document(self, path):
        if path not in self.documents:
            self.documents[path] = Document(path)
        return self.documents[path]

    def files(self):
        names = ["README.md"]
        docs = os.path.join(self.root, "docs")
        if os.path.isdir(docs):
            names += sorted(os.path.join("docs", name) for name in os.listdir(docs)
                            if name.endswith(".md"))
        return names

    def report(self, name, line, problem):
        self.problems.append((name, line, problem))

    def check_target(self, name, line, destination):
        """One link's destination, written as it stands in file `name`."""
        destination = destination.strip()
        if destination.startswith("<") and destination.endswith(">"):
            destination = destination[1:-1]
        if SCHEME.match(destination) or destination.startswith("//"):
            return
        self.links += 1
        path, _, anchor = destination.partition("#")
        path = unquote(path.split("?", 1)[0])
        anchor = unquote(anchor)
        here = os.path.join(self.root, name)
        if not path:
            target = here
        elif path.startswith("/"):
            target = os.path.join(self.root, path.lstrip("/"))
        else:
            target = os.path.join(os.path.dirname(here), path)
        target = os.path.normpath(target)
        shown = destination
        if os.path.relpath(os.path.realpath(target), self.root).startswith(os.pardir):
            self.report(name, line, f"{shown} points outside the repository")
            return
        if not os.path.exists(target):
            self.report(name, line, f"{shown} does not exist")
            return
        if not anchor or not target.endswith(".md") or not os.path.isfile(target):
            return
        if anchor not in self.document(target).anchors:
            where = os.path.relpath(target, self.root)
            self.report(name, line, f"{shown}: no heading with the anchor #{anchor} in {where}")

    def check_file(self, name):
        path = os.path.join(self.root, name)
        if not os.path.isfile(path):
            self.report(name, 0, f"{name} does not exist")
            return
        document = self.document(path)
        for number, destination in document.definitions.values():
            self.check_target(name, number, destination)
        for first, text in document.paragraphs:
            self.check_text(name, document, first, without_code_spans(text))
        for number, line in document.html:
            for match in HTML_LINK.finditer(without_code_spans(line)):
                self.check_target(name, number, match.group(3).strip("\"'"))

    def check_text(self, name, document, first, text):
        def line_of(offset):
            return first + text.count("\n", 0, offset)

        text = re.sub(r"\\[\[\]()]", "  ", text)  # escaped brackets are not links
        for match in INLINE_LINK.finditer(text):
            self.check_target(name, line_of(match.start()), match.group(3))
            inner = match.group(2)
            if "](" in inner or "][" in inner:  # an image inside a link
                self.check_text(name, document, line_of(match.start(2)), inner)
            text = blank_out(text, match.start(), match.end())
        for match in FULL_REFERENCE.finditer(text):
            label = normalize_label(match.group(3) or match.group(2))
            if label in document.definitions:
                continue  # its definition's destination is checked once, where it stands
            self.report(name, line_of(match.start()),
                        f"[{match.group(2)}][{match.group(3)}]: no definition of [{label}]")

    def run(self):
        for name in self.files():
            self.check_file(name)
        return self.problems


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    checker = Checker(argv[1])
    problems = checker.run()
    for name, line, problem in problems:
        print(f"{name}:{line}: {problem}")
    if problems:
        return 1
    print(f"check_links: {checker.links} links in {len(checker.files())} files, all resolve")
    return 0


# The self-test: a small tree where every broken kind of link must be reported, at its line,
# and nothing that only looks like a link is.
SELF_TEST_FILES = {
    "README.md": """# Front door

![picture](docs/a.png) and [guide](docs/guide.md#where-it-differs-windows--linux).
[missing file](docs/nope.md)
[missing anchor](docs/guide.md#nowhere)
[a link whose text
goes on](docs/guide.md#setup-1) and [external](https://example.org/x) and [mail](mailto:a@b.c)
Code is not a link: `[x](docs/none.md)` nor ``[y](docs/none2.md)``.

```sh
echo "[z](docs/none3.md)"
```

    [indented](docs/none4.md)

- a list item
    [in a list item](docs/guide.md)
[here](#front-door) and [not here](#back-door)
<img src="docs/missing.png" alt="x">
[ref link][good] and [bad ref][gone] and [a real shortcut] and ![broken image](docs/b.png)

[good]: docs/guide.md#setup
[broken def]: docs/absent.md
""",
    "docs/guide.md": """# Guide

## Where it differs: Windows & Linux

## Setup

## Setup

Setext heading
--------------

[up](../README.md#front-door) [out](../../outside.md) [setext](#setext-heading)
""",
    "docs/a.png": "",
}

SELF_TEST_EXPECTED = [
    ("README.md", 4, "does not exist"),
    ("README.md", 5, "#nowhere"),
    ("README.md", 18, "#back-door"),
    ("README.md", 19, "docs/missing.png does not exist"),
    ("README.md", 20, "no definition of [gone]"),
    ("README.md", 20, "docs/b.png does not exist"),
    ("README.md", 23, "docs/absent.md does not exist"),
    ("docs/guide.md", 12, "outside the repository"),
]


def self_test():
    folder = tempfile.mkdtemp(prefix="check_links.")
    try:
        for name, text in SELF_TEST_FILES.items():
            path = os.path.join(folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        checker = Checker(folder)
        got = sorted(checker.run())
    finally:
        shutil.rmtree(folder)
    failures = []
    unmatched = list(got)
    for name, line, words in SELF_TEST_EXPECTED:
        hit = next((p for p in unmatched if p[0] == name and p[1] == line and words in p[2]),
                   None)
        if hit:
            unmatched.remove(hit)
        else:
            failures.append(f"not reported: {name}:{line}: ...{words}...")
    failures += [f"reported wrongly: {n}:{l}: {p}" for n, l, p in unmatched]
    for failure in failures:
        print(f"check_links self-test: {failure}")
    if failures:
        return 1
    print(f"check_links self-test: {len(SELF_TEST_EXPECTED)} broken links reported, "
          "nothing else")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
