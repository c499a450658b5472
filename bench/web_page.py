"""Figures of the browser build (not a test: it prints numbers, it passes nothing):
  - frame time at 1280 x 720, start-up view: the page in headless Chromium on llvmpipe (Xvfb,
    ANGLE on Mesa's GL) and on SwiftShader (Chromium's software renderer, a browser without a
    usable GPU), and the Linux build on the same kind of Xvfb, runs taken in turn; with
    --before, another build's page and game (the build before a change) in the same rounds;
  - the first frame after navigation: median of fresh-profile loads (SwiftShader and llvmpipe);
  - everything a player downloads, gzip -9 (what a web server's compression sends).

Usage (from the repository root, after scripts/build-web.sh and a Linux build):
  /usr/bin/python3 bench/web_page.py [BUILD_WEB] [NATIVE_EXE] [--rounds 3] [--loads 5]
      [--before BUILD_WEB NATIVE_EXE]"""
import argparse
import gzip
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "tests", "web"))
from browser import HEIGHT, WIDTH, Browser, Server  # noqa: E402
from xharness import FRAME_LINE, Game, XServer  # noqa: E402

WARM_UP_LINES = 2  # the first frames compile shaders and fill caches
MEASURED_LINES = 10  # 100 frames


def values(lines):
    return [float(v) for line in lines for v in line.split()]


def data_root(native):
    """The folder above the game that holds its data/ (the game reads data/ from its working
    folder); the working folder when none does."""
    folder = os.path.dirname(native)
    while folder != os.path.dirname(folder):
        if os.path.isdir(os.path.join(folder, "data")):
            return folder
        folder = os.path.dirname(folder)
    return os.getcwd()


def native_frames(native):
    with XServer(width=WIDTH + 200, height=HEIGHT + 200) as x, \
            Game(native, x.env, cwd=data_root(native)) as game:
        game.wait_for_window(x)
        game.wait_for_lines(WARM_UP_LINES + MEASURED_LINES, pattern=FRAME_LINE, timeout=120)
        lines = [text for _, text in game.output_lines() if FRAME_LINE.match(text)]
    return values(lines[WARM_UP_LINES:WARM_UP_LINES + MEASURED_LINES])


def page_frames(folder, renderer="llvmpipe"):
    with XServer(width=WIDTH, height=HEIGHT) as x, Server(folder) as server, \
            Browser(renderer, dict(x.env) if renderer == "llvmpipe" else
                    {k: v for k, v in os.environ.items() if k != "DISPLAY"}) as browser:
        browser.open(server.url)
        browser.wait_for(lambda: len(browser.frame_lines()) >= WARM_UP_LINES + MEASURED_LINES,
                         "frame lines", timeout=120)
        lines = browser.frame_lines()
    return values(lines[WARM_UP_LINES:WARM_UP_LINES + MEASURED_LINES])


def first_frame(folder, renderer):
    x = XServer(width=WIDTH, height=HEIGHT) if renderer == "llvmpipe" else None
    env = dict(x.env) if x else {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    try:
        with Server(folder) as server, Browser(renderer, env) as browser:
            browser.open(server.url)
            return browser.wait_for(lambda: browser.js("return window.volkFirstFrame;"),
                                    "the first frame") / 1000.0
    finally:
        if x:
            x.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build-web")
    parser.add_argument("native", nargs="?", default="build/volk5pellor")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--loads", type=int, default=5)
    parser.add_argument("--before", nargs=2, metavar=("BUILD_WEB", "NATIVE_EXE"))
    args = parser.parse_args()
    folder = os.path.abspath(args.build)
    native = os.path.abspath(args.native)
    builds = [("this build", folder, native)]
    if args.before:
        builds.insert(0, ("before", os.path.abspath(args.before[0]),
                          os.path.abspath(args.before[1])))

    total = 0
    for name in ["index.html", "volk5pellor.js", "volk5pellor.wasm", "volk5pellor.data"]:
        with open(os.path.join(folder, name), "rb") as f:
            raw = f.read()
        packed = len(gzip.compress(raw, 9))
        total += packed
        print(f"download: {name}: {len(raw) / 1000:.0f} KB, {packed / 1000:.0f} KB gzip")
    print(f"download: all of it: {total / 1000:.0f} KB gzip")

    for renderer in ["swiftshader", "llvmpipe"]:
        times = [first_frame(folder, renderer) for _ in range(args.loads)]
        print(f"first frame after navigation, {renderer}, {args.loads} fresh loads: median "
              f"{statistics.median(times):.2f} s (" + ", ".join(f"{t:.2f}" for t in times) + ")")

    for round_number in range(1, args.rounds + 1):
        for name, build_folder, build_native in builds:
            native_values = native_frames(build_native)
            native_median = statistics.median(native_values)
            print(f"frame time, round {round_number}, {name}: native mean "
                  f"{1000 * statistics.mean(native_values):.1f} ms (median "
                  f"{1000 * native_median:.1f})")
            for renderer in ["llvmpipe", "swiftshader"]:
                page_values = page_frames(build_folder, renderer)
                print(f"frame time, round {round_number}, {name}: page on {renderer} mean "
                      f"{1000 * statistics.mean(page_values):.1f} ms (median "
                      f"{1000 * statistics.median(page_values):.1f}): "
                      f"{statistics.mean(page_values) / statistics.mean(native_values):.2f} x "
                      f"native by the means, "
                      f"{statistics.median(page_values) / native_median:.2f} x by the medians")


if __name__ == "__main__":
    main()
