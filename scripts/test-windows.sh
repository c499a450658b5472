#!/usr/bin/env bash
# Runs the Windows build's tests (scripts/build-windows.sh first) under Wine, each test program
# on an X server of its own: test-windows.sh [ctest options...]
# Sourced (by run-tests.sh), it only defines wine_prepare and wine_end.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
wine_run=("python3" "$top/tests/e2e/wine_run.py" --prefix "$top/build-win64/wine")

# Makes the prefix if it is missing (some ten seconds: made here, before tests run in
# parallel) and starts its persistent wineserver, its services and its desktop (on an X
# server of its own), detached from this shell: every test program of the run joins them.
# NOTE: Debian's on-demand server exits with the last program of the prefix, and a test
# starting in that instant failed with "wine client error:0: recvmsg: Connection reset by
# peer"; a desktop closes a second after its last program, and dies with the X server of the
# test that made it. Neither ends under a test any more (tests/e2e/xharness.py says how).
# Set the EXIT trap that calls wine_end before calling this: it may fail half-way.
wine_prepare() { "${wine_run[@]}" --init; }
# Ends every Wine process of the prefix, the persistent server included, waits for the
# server to go, and ends the desktop's X server.
wine_end() { "${wine_run[@]}" --end; }

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    # NOTE: the INT and TERM traps make a stopped run end through the EXIT trap only once
    # ctest has ended: bash killed at once would leave ctest starting Wine programs after
    # wine_end.
    trap wine_end EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    wine_prepare
    cd "$top"
    ctest --preset win64 -j "$(nproc)" "$@"
fi
