"""The page's controls besides the keys, in headless Chromium on SwiftShader: fullscreen from
F11, Alt+Enter and the button (and Escape leaving it without pausing), a gamepad (the
browser's Gamepad API, faked before the page loads), the touch controls in phone viewports
with several fingers, a finger held while the focus leaves, and the hint of how to play.

Usage: test_controls.py BUILD_WEB   (from the repository root)"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Server  # noqa: E402
from xharness import Checks, difference  # noqa: E402

# A gamepad of the browser's standard mapping, under the page's control: SDL asks
# navigator.getGamepads() for it, and reads a change only when its timestamp moved.
FAKE_PAD = r"""
(function () {
  var pad = null, stamp = 1;
  function button(down) { return {pressed: down, touched: down, value: down ? 1 : 0}; }
  window.volkFakePad = {
    connect: function () {
      var buttons = [];
      for (var i = 0; i < 17; ++i) buttons.push(button(false));
      pad = {id: "Fake pad (STANDARD GAMEPAD)", index: 0, connected: true,
             mapping: "standard", timestamp: stamp++, axes: [0, 0, 0, 0], buttons: buttons};
      var e = new Event("gamepadconnected");
      e.gamepad = pad;
      window.dispatchEvent(e);
    },
    press: function (i, down) { pad.buttons[i] = button(down); pad.timestamp = stamp++; },
    tilt: function (i, value) { pad.axes[i] = value; pad.timestamp = stamp++; },
  };
  navigator.getGamepads = function () { return pad ? [pad] : []; };
})();
"""
# The standard mapping's buttons.
PAD_A, PAD_B, PAD_Y, PAD_START, PAD_RIGHT = 0, 1, 3, 9, 15

# What the page sent to the game from its touch controls, in order.
TOUCH_LOG = r"""
window.volkTouches = [];
(function () {
  var timer = setInterval(function () {
    if (window.Module && Module.ccall) {
      var call = Module.ccall;
      Module.ccall = function (name, result, types, args) {
        if (name === "volk_touch") window.volkTouches.push(args[0] + (args[1] ? " down" : " up"));
        return call.apply(this, arguments);
      };
      clearInterval(timer);
    }
  }, 5);
})();
"""

KEYS = {"F11": 122, "Escape": 27, "Enter": 13, "F2": 113}


def key(browser, name, alt=False):
    """A key pressed and released, as a keyboard sends it."""
    event = {"key": name, "code": name, "windowsVirtualKeyCode": KEYS[name],
             "nativeVirtualKeyCode": KEYS[name], "modifiers": 1 if alt else 0}
    browser.driver.execute_cdp_cmd("Input.dispatchKeyEvent", dict(event, type="rawKeyDown"))
    browser.driver.execute_cdp_cmd("Input.dispatchKeyEvent", dict(event, type="keyUp"))


def fullscreen_element(browser):
    return browser.js("return document.fullscreenElement && document.fullscreenElement.id;")


def running(browser, seconds=1.0):
    """Whether frame-time lines still come: the game is not paused."""
    before = len(browser.frame_lines())
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        time.sleep(seconds)
        if len(browser.frame_lines()) > before:
            return True
        if seconds >= 3.0:
            return False
        seconds *= 1.5
    return False


def check_fullscreen(checks, browser, url):
    browser.open(url)
    browser.wait_for_frame_lines(1)
    key(browser, "F11")
    browser.wait_for(lambda: fullscreen_element(browser), "fullscreen")
    checks.expect(fullscreen_element(browser) == "canvas", "F11 puts the canvas in fullscreen")
    size = browser.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                      "return [r.width, r.height, innerWidth, innerHeight];")
    checks.expect(size[:2] == size[2:], f"the picture covers the screen ({size})")
    key(browser, "Escape")
    browser.wait_for(lambda: not fullscreen_element(browser), "fullscreen to end")
    checks.expect(running(browser), "Escape leaves fullscreen and does not pause the game")
    key(browser, "Enter", alt=True)
    browser.wait_for(lambda: fullscreen_element(browser), "fullscreen from Alt+Enter")
    checks.expect(fullscreen_element(browser) == "canvas", "Alt+Enter puts it in fullscreen")
    key(browser, "F11")
    browser.wait_for(lambda: not fullscreen_element(browser), "fullscreen to end")
    checks.expect(True, "F11 again leaves fullscreen")
    key(browser, "Enter")
    time.sleep(0.3)
    checks.expect(not fullscreen_element(browser), "Enter alone does nothing")
    # And Escape out of fullscreen still pauses, as ever.
    time.sleep(0.6)
    key(browser, "Escape")
    checks.expect(not running(browser), "Escape pauses once out of fullscreen")
    key(browser, "Escape")
    checks.expect(running(browser), "and resumes")


def check_pad(checks, browser, url):
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_PAD})
    browser.open(url + "?fixed-level")
    browser.wait_for_frame_lines(1)
    checks.expect(browser.js("return document.querySelector('#help [data-for=pad]').hidden;"),
                  "no pad, no pad in the hint")
    browser.js("volkFakePad.connect();")
    browser.wait_for(lambda: not browser.js(
        "return document.querySelector('#help [data-for=pad]').hidden;"), "the pad's hint")
    checks.expect(True, "a pad plugged in while the game runs shows the pad's part of the hint")

    def hold(button, seconds=0.5):
        browser.js(f"volkFakePad.press({button}, true);")
        time.sleep(seconds)
        browser.js(f"volkFakePad.press({button}, false);")
        browser.wait_for_frame_lines(1)

    hold(PAD_B)  # acts on nothing
    checks.expect(browser.js("return document.getElementById('help').hidden;"),
                  "a pad's button puts the hint away")
    start = browser.screenshot()
    hold(PAD_Y)
    ortho = browser.screenshot()
    hold(PAD_Y)
    back = browser.screenshot()
    checks.expect(difference(ortho, start) > 10 and difference(back, start) <= 1.0,
                  f"Y switches the projection and back, once per press "
                  f"({difference(ortho, start):.1f}, {difference(back, start):.2f})")
    hold(PAD_RIGHT, 0.6)
    panned = browser.screenshot()
    checks.expect(difference(panned, back) > 10,
                  f"the d-pad pans ({difference(panned, back):.1f})")
    hold(PAD_A)
    browser.js("volkFakePad.tilt(1, 1.0);")  # the left stick down: orbit pitches
    time.sleep(0.6)
    browser.js("volkFakePad.tilt(1, 0.0);")
    browser.wait_for_frame_lines(1)
    orbit = browser.screenshot()
    checks.expect(difference(orbit, panned) > 10,
                  f"A then the stick orbits ({difference(orbit, panned):.1f})")
    browser.js(f"volkFakePad.press({PAD_START}, true);")
    checks.expect(not running(browser), "Start pauses, held or not")
    browser.js(f"volkFakePad.press({PAD_START}, false);")
    time.sleep(0.2)
    browser.js(f"volkFakePad.press({PAD_START}, true);")
    time.sleep(0.2)
    browser.js(f"volkFakePad.press({PAD_START}, false);")
    checks.expect(running(browser), "Start again resumes")
    errors = browser.lines("stderr")
    checks.expect(not errors, f"nothing on standard error ({errors})")


def centre(browser, selector):
    r = browser.js(f"const r = document.querySelector('{selector}').getBoundingClientRect();"
                   "return [r.left + r.width / 2, r.top + r.height / 2];")
    return {"x": r[0], "y": r[1]}


def touches(browser, kind, points):
    browser.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
        "type": kind, "touchPoints": [dict(p, id=i) for i, p in points]})


def tap(browser, selector):
    """A quick tap with one finger."""
    touches(browser, "touchStart", [(1, centre(browser, selector))])
    touches(browser, "touchEnd", [])


def check_touch(checks, browser, url, width, height):
    where = f"{width} x {height}"
    browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
    browser.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                   {"enabled": True, "maxTouchPoints": 5})
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TOUCH_LOG})
    browser.open(url + "?fixed-level")
    browser.wait_for_frame_lines(1)

    # Layout: every control on the screen, none over the middle of the picture, the picture
    # 16:9 and as large as the screen allows.
    boxes = browser.js(
        "const box = e => { const r = e.getBoundingClientRect();"
        " return [r.left, r.top, r.right, r.bottom]; };"
        "return {canvas: box(document.getElementById('canvas')),"
        " controls: [...document.querySelectorAll('#touch button, #help-button')].map(box),"
        " shown: !document.getElementById('touch').hidden,"
        " hint: [...document.querySelectorAll('#help > div')].map(d => d.hidden)};")
    checks.expect(boxes["shown"] and boxes["hint"] == [True, False, True],
                  f"{where}: the touch controls, and their part of the hint ({boxes['hint']})")
    left, top, right, bottom = boxes["canvas"]
    checks.expect(abs((right - left) / (bottom - top) - 16 / 9) < 0.01 and
                  (abs(right - left - width) < 1 or abs(bottom - top - height) < 1),
                  f"{where}: the picture is 16:9 and fills the screen's width or height "
                  f"({boxes['canvas']})")
    middle = (left + (right - left) / 4, top + (bottom - top) / 4,
              right - (right - left) / 4, bottom - (bottom - top) / 4)
    on_screen = all(b[0] >= 0 and b[1] >= 0 and b[2] <= width and b[3] <= height
                    for b in boxes["controls"])
    over_middle = [b for b in boxes["controls"] if b[0] < middle[2] and b[2] > middle[0] and
                   b[1] < middle[3] and b[3] > middle[1]]
    checks.expect(on_screen and not over_middle,
                  f"{where}: every control on the screen, none over the middle of the "
                  f"picture ({over_middle})")
    styles = browser.js("const s = getComputedStyle(document.querySelector('#touch button'));"
                        "return [s.touchAction, s.userSelect || s.webkitUserSelect];")
    checks.expect(styles == ["none", "none"],
                  f"{where}: no scrolling, zooming or selecting on the controls ({styles})")

    # Each control does what its key does; one finger holds a direction while another taps.
    tap(browser, "#touch [data-key=Space]")  # the hint goes away with the first touch
    tap(browser, "#touch [data-key=Space]")
    tap(browser, "#touch [data-key=Space]")  # back to panning
    browser.wait_for_frame_lines(1)
    start = browser.screenshot()
    tap(browser, "#touch [data-key=F2]")
    browser.wait_for_frame_lines(1)
    ortho = browser.screenshot()
    tap(browser, "#touch [data-key=F2]")
    browser.wait_for_frame_lines(1)
    back = browser.screenshot()
    checks.expect(difference(ortho, start) > 10 and difference(back, start) <= 1.0,
                  f"{where}: VIEW switches the projection and back "
                  f"({difference(ortho, start):.1f}, {difference(back, start):.2f})")
    # NOTE: Chromium's emulated touch lifts every finger at once, so the second finger stays
    # down until the end here; a real one lifted alone is the pointerup of its own button.
    right_finger = (1, centre(browser, "#touch [data-key=ArrowRight]"))
    touches(browser, "touchStart", [right_finger])
    time.sleep(0.4)
    touches(browser, "touchStart", [right_finger, (2, centre(browser, "#touch [data-key=F2]"))])
    time.sleep(0.4)
    during = browser.screenshot()
    time.sleep(0.4)
    later = browser.screenshot()
    touches(browser, "touchEnd", [])
    checks.expect(difference(during, later) > 1.0,
                  f"{where}: the held direction goes on panning with a second finger on VIEW "
                  f"({difference(during, later):.1f})")
    sent = browser.js("return window.volkTouches.slice(-4);")
    checks.expect(sent == ["ArrowRight down", "F2 down", "ArrowRight up", "F2 up"],
                  f"{where}: two fingers, each its own control ({sent})")
    tap(browser, "#touch [data-key=F2]")  # perspective again
    browser.wait_for_frame_lines(1)
    still = browser.screenshot()
    time.sleep(0.5)
    checks.expect(difference(still, browser.screenshot()) == 0,
                  f"{where}: nothing moves once the finger is lifted")
    tap(browser, "#touch [data-key=Escape]")
    checks.expect(not running(browser), f"{where}: the pause button pauses")
    tap(browser, "#touch [data-key=Escape]")
    checks.expect(running(browser), f"{where}: and resumes")
    tap(browser, "#touch-fullscreen")
    browser.wait_for(lambda: fullscreen_element(browser), "fullscreen from the button")
    checks.expect(fullscreen_element(browser) == "stage",
                  f"{where}: the fullscreen button puts the picture and its controls in "
                  "fullscreen")
    tap(browser, "#touch-fullscreen")
    browser.wait_for(lambda: not fullscreen_element(browser), "fullscreen to end")


def check_focus(checks, browser, url):
    """A finger on a control when the page loses the focus (another tab) counts as lifted: it
    comes off while the other tab has the focus, and the page never hears of it."""
    browser.open(url + "?fixed-level")
    browser.wait_for_frame_lines(1)
    touches(browser, "touchStart", [(1, centre(browser, "#touch [data-key=ArrowRight]"))])
    time.sleep(0.3)
    page = browser.driver.current_window_handle
    browser.driver.switch_to.new_window("tab")
    time.sleep(0.3)
    browser.driver.close()
    browser.driver.switch_to.window(page)
    browser.driver.execute_cdp_cmd("Page.bringToFront", {})
    browser.wait_for_frame_lines(1)
    first = browser.screenshot()
    time.sleep(0.6)
    checks.expect(difference(first, browser.screenshot()) == 0,
                  "a direction held when the focus left does not go on once it is back")


def main():
    build = os.path.abspath(sys.argv[1])
    checks = Checks()
    with Server(build) as server:
        with Browser("swiftshader") as browser:
            check_fullscreen(checks, browser, server.url)
        with Browser("swiftshader") as browser:
            check_pad(checks, browser, server.url)
        for width, height in ((390, 844), (844, 390)):
            with Browser("swiftshader") as browser:
                check_touch(checks, browser, server.url, width, height)
        with Browser("swiftshader") as browser:
            browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 844, "height": 390, "deviceScaleFactor": 1, "mobile": True})
            browser.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                           {"enabled": True, "maxTouchPoints": 5})
            check_focus(checks, browser, server.url)
    checks.finish()


if __name__ == "__main__":
    main()
