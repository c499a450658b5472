#!/usr/bin/env python3
"""Runs one Windows program under Wine on a private X server, passing its output and exit code
through: the Windows build's test runner (CMAKE_CROSSCOMPILING_EMULATOR).

    wine_run.py --prefix DIR <program.exe> [arguments...]
    wine_run.py --prefix DIR --init     makes the Wine prefix if it is missing, then starts
                                        its persistent wineserver, its services and its
                                        desktop (xharness.start_wine_server)
    wine_run.py --prefix DIR --end      ends every Wine process of the prefix, the persistent
                                        server included, waits until the server is gone,
                                        and ends the desktop's X server

NOTE: a new prefix takes some ten seconds and prints its own lines: make it (--init) before
tests run in parallel. What --init starts is detached from the caller (sessions of its own,
none of the caller's files): --init returns once it is ready, nothing waits for it, and only
--end stops it. WINEPREFIX in the environment wins over --prefix."""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (WINE, XServer, end_process, end_wine, start_wine_server,  # noqa: E402
                      wine_env)


def main():
    args = sys.argv[1:]
    if len(args) < 3 or args[0] != "--prefix":
        raise SystemExit(__doc__)
    env = wine_env(os.environ, args[1])
    if args[2] == "--end":
        end_wine(env)
        return 0
    if args[2] == "--init":
        env.pop("DISPLAY", None)  # nothing to show
        if not os.path.exists(os.path.join(env["WINEPREFIX"], "system.reg")):
            result = subprocess.run([*WINE, "wineboot", "--init"], env=env,
                                    capture_output=True, text=True)
            end_wine(env)
            if not os.path.exists(os.path.join(env["WINEPREFIX"], "system.reg")):
                sys.stderr.write(result.stdout + result.stderr)
                return 1
        start_wine_server(env)
        return 0
    with XServer() as x:
        env["DISPLAY"] = x.display
        program = subprocess.Popen([*WINE, *args[2:]], env=env)
        try:
            code = program.wait()
        finally:
            end_process(program)
    if code < 0:
        # NOTE: Wine dying of a signal prints nothing; without this line the test's output
        # would be empty.
        try:
            name = signal.Signals(-code).name
        except ValueError:
            name = "unnamed"
        print(f"wine_run: {args[2]} was killed by signal {-code} ({name})", file=sys.stderr,
              flush=True)
        return 128 - code
    if code != 0:
        # NOTE: a program Wine ends before its main prints nothing (Wine's own errors show
        # only through WINEDEBUG, which wine_env turns off): the exit code is then the whole
        # report.
        print(f"wine_run: {args[2]} exited with code {code} (0x{code:02x})", file=sys.stderr,
              flush=True)
    return code


if __name__ == "__main__":
    sys.exit(main())
