#!/usr/bin/env python3
"""The texts the packages carry, made from their one source each: CHANGELOG.md (the changes),
packaging/copyright (the licences) and packaging/volk5pellor.6 (the manual page).

    release_docs.py changelog --debian --version V --package P --maintainer M [-o FILE] CHANGELOG.md
    release_docs.py changelog --text --version V [-o FILE] CHANGELOG.md
    release_docs.py manpage --version V --changelog CHANGELOG.md [-o FILE] SOURCE.6
    release_docs.py licences [-o FILE] COPYRIGHT
    release_docs.py readme --version V --changelog CHANGELOG.md --copyright COPYRIGHT
                    [-o FILE] TEMPLATE

changelog: the entries of CHANGELOG.md from version V down to the first release, as a Debian
changelog (what /usr/share/doc/<package>/changelog.gz holds for a native package) or as plain
text. The Unreleased section is not part of any package. V must have its own section: a release
is named in CHANGELOG.md before it is packaged.
manpage: the manual page with @VERSION@ and @DATE@ (the date of V's entry) filled in.
licences: the copyright file's Files paragraphs as a plain-text list for README.txt.
readme: TEMPLATE with its @CHANGES@ and @LICENCES@ lines replaced by the two texts above.

CHANGELOG.md is read strictly, so that every form says the same: a "# " title and an
introduction, then "## Unreleased" (first, if at all) and "## <version> - <YYYY-MM-DD>"
sections, newest first; in a section, paragraphs and "- " items whose further lines are
indented by two blanks. `Code spans` lose their backticks; other markup is refused. Errors are
one line each, "file:line: problem", and exit code 1. Standard library only."""
import argparse
import datetime
import email.utils
import re
import sys
import textwrap

WIDTH = 78  # lintian flags changelog lines of 82 characters and more
RELEASE = re.compile(r"^## (\d+(?:\.\d+)*) - (\d{4}-\d{2}-\d{2})$")
UNRELEASED = "## Unreleased"
# Markup the plain-text forms could not render: links, emphasis, other lists and headings.
REFUSED = [(re.compile(r"\[[^\]]*\]\("), "a link"), (re.compile(r"(^|\s)[*_]{1,2}\S"), "emphasis"),
           (re.compile(r"^(\* |\+ |\d+\. )"), "a list item not written '- '"),
           (re.compile(r"^#{3,} "), "a heading below ##"), (re.compile(r"\t"), "a tab")]


class DocError(Exception):
    pass


class Release:
    def __init__(self, version, date, line):
        self.version = version  # None for Unreleased
        self.date = date  # a datetime.date, None for Unreleased
        self.line = line
        self.blocks = []  # ("paragraph" | "item", text)


def version_key(version):
    return tuple(int(part) for part in version.split("."))


def parse_changelog(text, path):
    """The sections of CHANGELOG.md, newest first."""
    lines = text.split("\n")
    if not lines or not lines[0].startswith("# "):
        raise DocError(f"{path}:1: the first line must be the title, '# ...'")
    releases = []
    block = None  # [kind, [lines]] being read
    for number, line in enumerate(lines[1:], start=2):
        where = f"{path}:{number}"
        if line.startswith("## "):
            block = None
            match = RELEASE.match(line)
            if line == UNRELEASED:
                if releases:
                    raise DocError(f"{where}: '## Unreleased' must come before every release")
                releases.append(Release(None, None, number))
            elif match:
                try:
                    date = datetime.date.fromisoformat(match.group(2))
                except ValueError:
                    raise DocError(f"{where}: {match.group(2)} is not a date") from None
                releases.append(Release(match.group(1), date, number))
            else:
                raise DocError(f"{where}: a section is '## Unreleased' or "
                               f"'## <version> - <YYYY-MM-DD>', not {line!r}")
            continue
        if not releases:
            continue  # the introduction
        if line.strip() == "":
            block = None
            continue
        content = line
        if line.startswith("- "):
            block = ["item", []]
            releases[-1].blocks.append(block)
            content = line[2:]
        elif line.startswith("  ") and block is not None and block[0] == "item":
            content = line[2:]
        elif line.startswith(" "):
            raise DocError(f"{where}: only a '- ' item's further lines are indented")
        elif block is None or block[0] == "item":
            block = ["paragraph", []]
            releases[-1].blocks.append(block)
        for pattern, what in REFUSED:
            if pattern.search(content):
                raise DocError(f"{where}: {what} has no plain-text form; write it out")
        if content.count("`") % 2:
            raise DocError(f"{where}: a code span must open and close on one line")
        block[1].append(content.replace("`", "").strip())
    for release in releases:
        release.blocks = [(kind, " ".join(words)) for kind, words in release.blocks]
    check_order(releases, path)
    return releases


def check_order(releases, path):
    """Versions fall and dates do not rise from one entry to the next; no release is empty."""
    released = [release for release in releases if release.version is not None]
    for release in released:
        if not release.blocks:
            raise DocError(f"{path}:{release.line}: the entry for {release.version} says nothing")
    for newer, older in zip(released, released[1:]):
        if version_key(newer.version) <= version_key(older.version):
            raise DocError(f"{path}:{older.line}: {older.version} must be older than "
                           f"{newer.version}, which comes before it")
        if newer.date < older.date:
            raise DocError(f"{path}:{newer.line}: {newer.version} is dated before "
                           f"{older.version} ({newer.date} < {older.date})")


def releases_up_to(releases, version, path):
    """The entries a package of this version carries: its own and every older one."""
    for index, release in enumerate(releases):
        if release.version == version:
            return releases[index:]
    raise DocError(f"{path}: no entry for version {version}: name its changes in a section "
                   f"'## {version} - <YYYY-MM-DD>' (the Unreleased one, renamed) before packaging")


def wrap(text, first, rest):
    return textwrap.fill(text, WIDTH, initial_indent=first, subsequent_indent=rest,
                         break_long_words=False, break_on_hyphens=False)


def render_blocks(release, paragraph, item, item_rest):
    """A blank line after each paragraph and after a run of items; none between items."""
    out = []
    for index, (kind, text) in enumerate(release.blocks):
        if index > 0 and kind == "paragraph" and release.blocks[index - 1][0] == "item":
            out.append("")
        if kind == "paragraph":
            out.append(wrap(text, paragraph, paragraph))
            if index + 1 < len(release.blocks):
                out.append("")
        else:
            out.append(wrap(text, item, item_rest))
    return out


def debian_changelog(releases, package, maintainer, distribution="bookworm"):
    """Debian's changelog format (dpkg-parsechangelog reads it), one entry per release."""
    out = []
    for release in releases:
        stamp = datetime.datetime.combine(release.date, datetime.time(),
                                          tzinfo=datetime.timezone.utc)
        out.append(f"{package} ({release.version}) {distribution}; urgency=medium")
        out.append("")
        out.extend(render_blocks(release, "  ", "  * ", "    "))
        out.append("")
        out.append(f" -- {maintainer}  {email.utils.format_datetime(stamp)}")
        out.append("")
    return "\n".join(out)


def text_changelog(releases):
    out = []
    for release in releases:
        out.append(f"{release.version} ({release.date.isoformat()})")
        out.extend(render_blocks(release, "  ", "  - ", "    "))
        out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def parse_deb822(text, path):
    """Paragraphs of a Debian control-style file: [(line, {field: value})], a value's further
    lines joined with newlines, their leading blank removed and " ." made an empty line."""
    paragraphs = []
    fields = None
    name = None
    for number, line in enumerate(text.split("\n"), start=1):
        if line.strip() == "":
            fields = None
            continue
        if fields is None:
            fields = {}
            paragraphs.append((number, fields))
        if line[0] in " \t":
            if name is None:
                raise DocError(f"{path}:{number}: a continuation line with no field before it")
            rest = line[1:]
            fields[name] += "\n" + ("" if rest.strip() == "." else rest)
            continue
        name, colon, value = line.partition(":")
        if not colon or not re.match(r"^[A-Za-z][A-Za-z0-9-]*$", name):
            raise DocError(f"{path}:{number}: not a 'Field: value' line: {line!r}")
        if name in fields:
            raise DocError(f"{path}:{number}: {name} twice in one paragraph")
        fields[name] = value.strip()
    return paragraphs


def parse_copyright(text, path):
    """(header, files paragraphs, {licence name: text}) of a machine-readable copyright file."""
    paragraphs = parse_deb822(text, path)
    if not paragraphs or "Format" not in paragraphs[0][1]:
        raise DocError(f"{path}:1: the header paragraph, with Format, comes first")
    header = paragraphs[0][1]
    files = []
    licences = {}
    for line, fields in paragraphs[1:]:
        if "Files" in fields:
            for needed in ("Copyright", "License"):
                if needed not in fields:
                    raise DocError(f"{path}:{line}: a Files paragraph without {needed}")
            files.append((line, fields))
        elif "License" in fields:
            name, _, body = fields["License"].partition("\n")
            licences[name.strip()] = body
        else:
            raise DocError(f"{path}:{line}: a paragraph with neither Files nor License")
    for line, fields in files:
        name, _, body = fields["License"].partition("\n")
        for part in re.split(r",? and |,? or |, ", name.strip()):
            if part not in licences and not body.strip():
                raise DocError(f"{path}:{line}: no text for the licence {part!r}")
    return header, files, licences


def licence_list(copyright_text, path):
    """Every Files paragraph as an entry: what it is (the first sentence of its Comment), who
    holds it, under which licence (with the text, when the paragraph holds one), and the rest
    of the Comment."""
    _, files, _ = parse_copyright(copyright_text, path)
    out = []
    for line, fields in files:
        comment = " ".join(fields.get("Comment", "").split())
        what, _, rest = comment.partition(". ")
        if not what:
            raise DocError(f"{path}:{line}: a Files paragraph without a Comment saying what it is")
        name, _, text = fields["License"].partition("\n")
        out.append(wrap(what if what.endswith(".") or not rest else what + ".", "", "  "))
        for holder in fields["Copyright"].split("\n"):
            out.append(wrap(f"Copyright {holder.strip()}", "  ", "    "))
        out.append(wrap(f"Licence: {name.strip()}", "  ", "    "))
        for paragraph in [*text.split("\n\n"), rest]:
            if paragraph.strip():
                out.append(wrap(" ".join(paragraph.split()), "  ", "  "))
        out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def fill_manpage(source, version, release):
    if "@VERSION@" not in source or "@DATE@" not in source:
        raise DocError("the manual page has no @VERSION@ or @DATE@ to fill in")
    return source.replace("@VERSION@", version).replace("@DATE@", release.date.isoformat())


def fill_readme(template, changes, licences, path):
    out = []
    seen = set()
    for line in template.split("\n"):
        if line.strip() in ("@CHANGES@", "@LICENCES@"):
            seen.add(line.strip())
            out.append((changes if line.strip() == "@CHANGES@" else licences).rstrip("\n"))
        else:
            out.append(line)
    missing = {"@CHANGES@", "@LICENCES@"} - seen
    if missing:
        raise DocError(f"{path}: no line {' or '.join(sorted(missing))} to fill in")
    return "\n".join(out)


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except (OSError, UnicodeDecodeError) as error:
        raise DocError(f"{path}: {error}") from None


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("command", choices=["changelog", "manpage", "licences", "readme"])
    parser.add_argument("source")
    form = parser.add_mutually_exclusive_group()
    form.add_argument("--debian", action="store_true")
    form.add_argument("--text", action="store_true")
    parser.add_argument("--version")
    parser.add_argument("--package", default="volk5pellor")
    parser.add_argument("--maintainer")
    parser.add_argument("--changelog")
    parser.add_argument("--copyright")
    parser.add_argument("-o", "--output")
    args = parser.parse_args(argv)
    needs = {"changelog": ["version"], "manpage": ["version", "changelog"], "licences": [],
             "readme": ["version", "changelog", "copyright"]}[args.command]
    if args.command == "changelog":
        if not (args.debian or args.text):
            parser.error("changelog needs --debian or --text")
        if args.debian:
            needs.append("maintainer")
    for option in needs:
        if getattr(args, option) is None:
            parser.error(f"{args.command} needs --{option}")
    try:
        if args.command == "changelog":
            releases = releases_up_to(parse_changelog(read(args.source), args.source),
                                      args.version, args.source)
            result = (debian_changelog(releases, args.package, args.maintainer) if args.debian
                      else text_changelog(releases))
        elif args.command == "manpage":
            release = releases_up_to(parse_changelog(read(args.changelog), args.changelog),
                                     args.version, args.changelog)[0]
            result = fill_manpage(read(args.source), args.version, release)
        elif args.command == "licences":
            result = licence_list(read(args.source), args.source)
        else:
            releases = releases_up_to(parse_changelog(read(args.changelog), args.changelog),
                                      args.version, args.changelog)
            result = fill_readme(read(args.source), text_changelog(releases),
                                 licence_list(read(args.copyright), args.copyright), args.source)
    except DocError as error:
        print(f"release_docs: {error}", file=sys.stderr)
        return 1
    if args.output:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(result)
    else:
        sys.stdout.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
