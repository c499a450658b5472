"""The page's pace on displays of every common refresh rate (not a test: it prints numbers).

Headless Chromium calls the page back at 60 Hz; here the page's frame callback
(requestAnimationFrame) is replaced, before the page loads, by a timer on the grid of the
rate under test. The page runs at 320 x 180 CSS pixels, so that the renderer (SwiftShader) is
not the limit and the figures are the pace's. For each rate: the median and the spread of the
frame times the game prints, and whether the frames are evenly spaced (the share within a
millisecond of the median).

Usage (from the repository root, after scripts/build-web.sh):
  /usr/bin/python3 bench/web_refresh.py [BUILD_WEB ...] [--rates 60,75,90,100,120,144]
      [--renderer swiftshader|llvmpipe] [--size 320x180]
Several build folders are measured rate by rate in turn (side by side in one run)."""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "tests", "web"))
from browser import Browser, Server  # noqa: E402
from xharness import XServer  # noqa: E402

WARM_UP_LINES = 2
MEASURED_LINES = 6  # 60 frames

# A display of the given rate: every frame callback asked for runs together on the next tick
# of the rate's grid, as a display's vertical blank would run them.
FAKE_DISPLAY = r"""
(function () {
  var period = 1000 / %(rate)s, origin = performance.now(), waiting = [], timer = null;
  function tick() {
    timer = null;
    var now = performance.now(), callbacks = waiting;
    waiting = [];
    callbacks.forEach(function (callback) { callback(now); });
  }
  window.requestAnimationFrame = function (callback) {
    waiting.push(callback);
    if (timer === null) {
      var now = performance.now();
      var next = origin + Math.ceil((now - origin) / period + 1e-9) * period;
      timer = setTimeout(tick, Math.max(0, next - now));
    }
    return waiting.length;
  };
  window.cancelAnimationFrame = function () {};
})();
"""


def measure(folder, rate, renderer, size):
    x = XServer() if renderer == "llvmpipe" else None
    env = dict(x.env) if x else {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    try:
        return page_times(folder, rate, renderer, env, size)
    finally:
        if x:
            x.close()


def page_times(folder, rate, renderer, env, size):
    with Server(folder) as server, Browser(renderer, env) as browser:
        browser.set_viewport(size[0], size[1], 1)
        browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                       {"source": FAKE_DISPLAY % {"rate": rate}})
        browser.open(server.url + "?fixed-level")
        browser.wait_for(lambda: len(browser.frame_lines()) >= WARM_UP_LINES + MEASURED_LINES,
                         "frame lines", timeout=120)
        lines = browser.frame_lines()[WARM_UP_LINES:WARM_UP_LINES + MEASURED_LINES]
    return [float(v) for line in lines for v in line.split()]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builds", nargs="*", default=["build-web"])
    parser.add_argument("--rates", default="60,75,90,100,120,144")
    parser.add_argument("--renderer", choices=["swiftshader", "llvmpipe"], default="swiftshader")
    parser.add_argument("--size", default="320x180", help="the page's CSS size")
    args = parser.parse_args()
    size = tuple(int(v) for v in args.size.split("x"))
    print("| Display | Build | Median frame time | Frame rate | Within 1 ms of the median |")
    print("|---|---|---|---|---|")
    for rate in [float(r) for r in args.rates.split(",")]:
        for build in args.builds:
            times = measure(os.path.abspath(build), rate, args.renderer, size)
            median = statistics.median(times)
            even = sum(1 for t in times if abs(t - median) <= 0.001) / len(times)
            print(f"| {rate:g} Hz | {build} | {1000 * median:.1f} ms | {1 / median:.0f} fps | "
                  f"{100 * even:.0f} % |", flush=True)


if __name__ == "__main__":
    main()
