"""The real game's fullscreen under a window manager (openbox on a private X server): F11 and
Alt+Enter cover the screen and the picture follows, a second press gives back the 1280 x 720
window, and a window manager's own fullscreen is followed the same way.

NOTE: a window manager, because on a bare X server SDL's desktop fullscreen only pretends: SDL
reports the screen's size while the X window keeps its own."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (FRAME_LINE, Checks, Game, XServer, difference, end_process,  # noqa: E402
                      send_client_message, skip, wait_for_window_manager)

SCREEN = (1600, 900)
WINDOW = (1280, 720)


def window_size(x, window):
    info = x.run("xwininfo", "-id", window).stdout.decode()
    return (int(info.split("Width:")[1].split()[0]), int(info.split("Height:")[1].split()[0]))


def wait_for_size(x, window, size, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if window_size(x, window) == size:
            return True
        time.sleep(0.1)
    return False


def press(x, window, keys):
    x.run("xdotool", "windowactivate", "--sync", window, check=False)
    x.run("xdotool", "key", "--window", window, keys)


def drawn(game):
    """A picture drawn after the last change: two frame-time lines, twenty frames."""
    game.wait_for_lines(2, since=time.monotonic(), pattern=FRAME_LINE)


def crop(shot, width, height):
    """The bottom-left width x height of a screenshot, where GL's viewport starts."""
    full_width, full_height, data = shot
    rows = [data[(full_height - height + y) * full_width * 3:][:width * 3] for y in range(height)]
    return width, height, b"".join(rows)


def main():
    executable = os.path.abspath(sys.argv[1])
    if shutil.which("openbox") is None:
        skip("openbox is not installed (scripts/install-deps.sh installs it)")
    checks = Checks()
    with XServer(*SCREEN) as x:
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=x.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            if not wait_for_window_manager(x.display):
                raise RuntimeError("openbox did not manage a window within 120 s")
            with Game(executable, dict(x.env, VOLK_FIXED_LEVEL="1")) as game:
                window = game.wait_for_window(x)
                drawn(game)
                checks.expect(window_size(x, window) == WINDOW,
                              f"the window starts at 1280 x 720 ({window_size(x, window)})")
                windowed = x.screenshot(window)

                for keys in ("F11", "alt+Return"):
                    press(x, window, keys)
                    checks.expect(wait_for_size(x, window, SCREEN),
                                  f"{keys} covers the screen ({window_size(x, window)})")
                    drawn(game)
                    shot = x.screenshot(window)
                    # The picture follows: not the window's picture in a corner of the screen.
                    moved = difference(crop(shot, *WINDOW), windowed)
                    checks.expect(moved > 5,
                                  f"{keys}: the picture is drawn for the screen's size "
                                  f"({moved:.1f})")
                    press(x, window, keys)
                    checks.expect(wait_for_size(x, window, WINDOW),
                                  f"{keys} again gives back the 1280 x 720 window "
                                  f"({window_size(x, window)})")
                    drawn(game)
                    back = difference(x.screenshot(window), windowed)
                    checks.expect(back <= 1.0, f"{keys}: and its picture ({back:.2f})")

                # The window manager's own fullscreen, as a menu or a key of its own asks for:
                # _NET_WM_STATE add (1) and remove (0) _NET_WM_STATE_FULLSCREEN.
                for action, size, what in ((1, SCREEN, "the window manager's fullscreen"),
                                           (0, WINDOW, "and its end")):
                    send_client_message(x.display, window, "_NET_WM_STATE",
                                        [action, "_NET_WM_STATE_FULLSCREEN", 0, 1],
                                        to_manager=True)
                    checks.expect(wait_for_size(x, window, size),
                                  f"{what} is followed ({window_size(x, window)})")
                    drawn(game)
                    shot = x.screenshot(window)
                    checks.expect(shot[:2] == size, f"{what}: the picture is {size}")
                drawn(game)
                errors = [line for line in game.error_text().splitlines() if line]
                checks.expect(not errors, f"nothing on standard error ({errors})")
                code = game.terminate()
                checks.expect(code == 0, f"exit code 0 on SIGTERM ({code})")
        finally:
            end_process(manager)
    checks.finish()


if __name__ == "__main__":
    main()
