#!/usr/bin/env bash
# Makes the packages (scripts/package.sh) and checks them as players get them:
#   - lintian checks the .deb: an error (E:) or a warning (W:) fails the stage;
#   - the .deb is installed on this machine with apt-get (so its Depends are resolved), its
#     manual page is read through man, its program is checked for Debian's hardening with
#     readelf, the game is started through /usr/games/volk5pellor from another folder under
#     Xvfb (tests/e2e/installed_game.py), then the package is purged and nothing of it may
#     remain;
#   - the zips' README.txt and copyright file must say what the .deb's changelog and copyright
#     file say (tests/e2e/package_texts.py);
#   - the Windows zip, when there is a Windows build, is unpacked into a new folder and the
#     .exe is run there under Wine the same way;
#   - the web zip is unpacked, served from 127.0.0.1 and played in headless Chromium.
# Prints the time install and purge took. Needs root or sudo: it installs and removes the
# volk5pellor package, and purges it at the end however the run ends.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
package=volk5pellor

say() { printf 'test-packages: %s\n' "$*"; }
die() { say "FAIL: $*" >&2; exit 1; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo > /dev/null || die "needs root or sudo to install the package"
    sudo="sudo"
fi
# NOTE: waits for another apt or dpkg run to finish instead of failing on its lock.
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"; }

# "installed", "config-files" (removed, not purged), ... or nothing when dpkg knows no such package.
package_state() { dpkg-query -W -f='${db:Status-Status}' "$package" 2> /dev/null || true; }

# Purges the package in whatever state it is; $1 says why.
purge_if_present() {
    local state
    state="$(package_state)"
    if [ -n "$state" ] && [ "$state" != "not-installed" ]; then
        say "purging $package ($state) $1"
        apt_get purge "$package" > /dev/null
    fi
}

seconds_since() { awk -v now="$(date +%s.%N)" -v then="$1" 'BEGIN { printf "%.1f", now - then }'; }

unpacked=""  # the folder the zip is unpacked into
web_unpacked=""  # the same for the web zip
deb_docs=""  # the .deb's changelog and copyright file, kept for the zips' checks
finish() {
    purge_if_present "as the run ends"
    [ -z "$web_unpacked" ] || rm -rf "$web_unpacked"
    [ -z "$deb_docs" ] || rm -rf "$deb_docs"
    if [ -n "$unpacked" ]; then
        python3 tests/e2e/wine_run.py --prefix "$unpacked/wine" --end 2> /dev/null || true
        rm -rf "$unpacked"
    fi
}

purge_if_present "left by an earlier run"
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

build_start="$(date +%s.%N)"
bash scripts/package.sh
say "package.sh took $(seconds_since "$build_start") s"
version="$(bash scripts/package.sh --version)"
deb="dist/${package}_${version}_amd64.deb"
zip="dist/${package}-${version}-win64.zip"
[ -f "$deb" ] || die "package.sh wrote no $deb"

# DLLs that come with Windows itself (and with Wine).
windows_dlls='kernel32\.dll|user32\.dll|gdi32\.dll|opengl32\.dll|msvcrt\.dll|advapi32\.dll|shell32\.dll|ole32\.dll|oleaut32\.dll|imm32\.dll|version\.dll|winmm\.dll|setupapi\.dll|cfgmgr32\.dll|hid\.dll|dinput8\.dll|xinput1_[0-9]\.dll|api-ms-win-[a-z0-9-]+\.dll|ucrtbase\.dll'

failures=0
check() {
    local message="$1"
    shift
    if "$@"; then
        say "ok: $message"
    else
        say "FAIL: $message"
        failures=$((failures + 1))
    fi
}

# --- the Debian package ---------------------------------------------------------------------
# lintian as Debian 12 has it. I: (info) and P: (pedantic) lines are advice and are shown;
# E: and W: lines fail the stage.
lint="$(lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1)" ||
    lint_status=$?
printf '%s\n' "$lint" | grep -E '^[A-Z]: ' | sed 's/^/test-packages:   lintian: /' || true
lint_faults="$(printf '%s\n' "$lint" | grep -cE '^[EW]: ' || true)"
check "lintian finds no error or warning in $deb ($lint_faults)" \
    test "$lint_faults" -eq 0 -a "${lint_status:-0}" -eq 0

start="$(date +%s.%N)"
apt_get install "./$deb" > /dev/null
say "installed $deb ($(stat -c %s "$deb") bytes) in $(seconds_since "$start") s"
mapfile -t owned < <(dpkg-query -L "$package")
check "dpkg says $package $version is installed" \
    test "$(dpkg-query -W -f='${db:Status-Status} ${Version}' "$package")" = "installed $version"
for path in /usr/games/$package /usr/lib/games/$package/$package \
        /usr/share/games/$package/data/shaders/basic-fixed.vert \
        /usr/share/icons/hicolor/64x64/apps/$package.png \
        /usr/share/icons/hicolor/128x128/apps/$package.png; do
    check "$path is installed" test -s "$path"
done
for path in /usr/share/doc/$package/copyright /usr/share/doc/$package/changelog.gz \
        /usr/share/man/man6/$package.6.gz; do
    check "$path is installed" test -s "$path"
done
check "the menu entry is valid" desktop-file-validate /usr/share/applications/$package.desktop
check "the menu entry starts the launcher" \
    grep -qx "Exec=\"/usr/games/$package\"" /usr/share/applications/$package.desktop
check "the installed game runs from another folder" \
    python3 tests/e2e/installed_game.py /usr/games/$package

# The manual page, as a player reads it.
# NOTE: a Debian image made small may tell dpkg to leave out every manual page
# (path-exclude=/usr/share/man/* under /etc/dpkg/dpkg.cfg.d): there only the package's own
# copy of the page can be checked.
if grep -qsE '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
    say "NOTE: dpkg here leaves out manual pages (path-exclude in /etc/dpkg/dpkg.cfg.d): man is not checked"
    check "the .deb holds the manual page" \
        bash -c "dpkg-deb -c '$deb' | grep -q ' ./usr/share/man/man6/$package.6.gz\$'"
else
    man_page="$(man -w "$package" 2>&1 || true)"
    check "man -w $package finds the installed page (got ${man_page:-nothing})" \
        test "$man_page" = "/usr/share/man/man6/$package.6.gz"
    man_warnings="$(mktemp)"
    man_text="$(MANWIDTH=80 man --warnings -P cat "$package" 2> "$man_warnings" || true)"
    check "man $package shows the page of version $version" \
        grep -q "VOLK 5 Pellor $version" <<< "$man_text"
    for section in CONTROLS FILES ENVIRONMENT DIAGNOSTICS "EXIT STATUS" SIGNALS VOLK_FIXED_LEVEL; do
        check "the manual page covers $section" grep -q "$section" <<< "$man_text"
    done
    check "man renders the page without a warning ($(head -c 300 "$man_warnings"))" \
        test ! -s "$man_warnings"
    rm -f "$man_warnings"
fi

# Debian's hardening, on the program as installed.
program="/usr/lib/games/$package/$package"
elf_header="$(readelf -hW "$program")"
elf_dynamic="$(readelf -dW "$program")"
elf_segments="$(readelf -lW "$program")"
elf_sections="$(readelf -SW "$program")"
elf_imports="$(readelf --dyn-syms -W "$program")"
check "the program is position-independent (Type: DYN, FLAGS_1 PIE)" \
    bash -c 'grep -qE "^ *Type: +DYN " <<< "$1" && grep -qE "\(FLAGS_1\).*\bPIE\b" <<< "$2"' \
    _ "$elf_header" "$elf_dynamic"
check "its relocations are bound at start-up (BIND_NOW) and read-only (GNU_RELRO)" \
    bash -c 'grep -qE "\(FLAGS\).*\bBIND_NOW\b" <<< "$1" && grep -qE "\(FLAGS_1\).*\bNOW\b" <<< "$1" &&
        grep -qE "^ *GNU_RELRO " <<< "$2"' _ "$elf_dynamic" "$elf_segments"
check "it calls the C library's fortified functions (__*_chk)" \
    grep -qE ' __[a-z_]+_chk@' <<< "$elf_imports"
check "it has the stack protector (__stack_chk_fail)" grep -q ' __stack_chk_fail@' <<< "$elf_imports"
check "it is stripped: no symbol table, no debugging information, no .comment" \
    bash -c '! grep -qE " \.(symtab|debug_[a-z]+|comment) " <<< "$1"' _ "$elf_sections"

deb_docs="$(mktemp -d)"
cp /usr/share/doc/$package/copyright /usr/share/doc/$package/changelog.gz "$deb_docs/"
check "the .deb's changelog is Debian's format, gzip -9n, newest entry $version" \
    python3 tests/e2e/package_texts.py --version "$version" "$deb_docs"

start="$(date +%s.%N)"
apt_get purge "$package" > /dev/null
say "purged $package in $(seconds_since "$start") s"
check "dpkg says $package is not installed" \
    test -z "$(package_state | grep -vx not-installed)"
# NOTE: a folder the package shared with others (/usr/share/icons/...) stays, and must.
left=()
for path in "${owned[@]}"; do
    [ "$path" != "/." ] || continue
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" > /dev/null 2>&1; then
        continue
    fi
    left+=("$path")
done
check "nothing of the package is left (${#left[@]} paths: ${left[*]:-none})" test ${#left[@]} -eq 0

# --- the Windows zip ------------------------------------------------------------------------
if [ ! -f scripts/build-windows.sh ]; then
    say "NOTE: the Windows build is missing (no scripts/build-windows.sh): the zip is not checked"
elif [ ! -f "$zip" ]; then
    check "package.sh wrote $zip" false
else
    unpacked="$(mktemp -d)"
    unzip -q "$zip" -d "$unpacked"
    folder="$unpacked/$package-$version-win64"
    for name in volk5pellor.exe README.txt data/shaders/basic-fixed.vert \
            licenses/SDL2.txt licenses/libpng.txt licenses/zlib.txt licenses/simdjson.txt \
            licenses/mingw-w64.txt licenses/copyright.txt; do
        check "the zip holds $name" test -s "$folder/$name"
    done
    check "the zip's README.txt carries the .deb's changelog and licences, its copyright.txt is the .deb's" \
        python3 tests/e2e/package_texts.py --version "$version" "$deb_docs" \
            "$folder/README.txt" "$folder/licenses/copyright.txt"
    # Static: the .exe imports only what every Windows has, and no DLL travels with it.
    imports="$(x86_64-w64-mingw32-objdump -p "$folder/volk5pellor.exe" |
        sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')"
    foreign="$(printf '%s\n' $imports | grep -vxE "$windows_dlls" | tr '\n' ' ' || true)"
    check "the .exe needs no DLL of its own (imports: $imports)" test -z "$foreign"
    check "the zip holds no DLL" test -z "$(find "$folder" -iname '*.dll')"
    # A prefix of its own beside the game's folder: the player's folder stays as unpacked.
    python3 tests/e2e/wine_run.py --prefix "$unpacked/wine" --init
    check "the zip's game runs under Wine from its own folder" \
        env WINEPREFIX="$unpacked/wine" python3 tests/e2e/installed_game.py "$folder/volk5pellor.exe"
fi

# --- the web zip ---------------------------------------------------------------------------
web_zip="dist/$package-$version-web.zip"
if [ ! -f "$web_zip" ]; then
    check "package.sh wrote $web_zip" false
else
    web_unpacked="$(mktemp -d)"
    unzip -q "$web_zip" -d "$web_unpacked"
    web_folder="$web_unpacked/$package-$version-web"
    for name in index.html volk5pellor.js volk5pellor.wasm volk5pellor.data README.txt \
            licenses/SDL2.txt licenses/libpng.txt licenses/zlib.txt licenses/simdjson.txt \
            licenses/emscripten.txt licenses/copyright.txt; do
        check "the web zip holds $name" test -s "$web_folder/$name"
    done
    check "the web zip's README.txt carries the .deb's changelog and licences, its copyright.txt is the .deb's" \
        python3 tests/e2e/package_texts.py --version "$version" "$deb_docs" \
            "$web_folder/README.txt" "$web_folder/licenses/copyright.txt"
    # Served as it is from 127.0.0.1, it plays in headless Chromium (Debian's python3 and
    # selenium drive it).
    check "the web zip's page plays in headless Chromium" \
        /usr/bin/python3 tests/web/test_page.py "$web_folder" --plays --renderer swiftshader
fi

if [ "$failures" -gt 0 ]; then
    die "$failures checks failed"
fi
say "all checks passed"
