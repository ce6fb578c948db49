"""The page's keys and mouse as a program sees them, in headless Chromium: the
punctuation keys by their codes, a key held when the page loses the keyboard,
the mouse at x past 255 and its right and middle buttons. The page's events
are sent as a browser delivers them, and each step waits for the line the
probe program (tests/web/probe/inputprobe.c) prints when it sees the change.

Usage: input_test.py --page BUILT_PAGE_DIR [unittest options]"""
import argparse
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SCALE = 2


class InputProbePage(browser.PageCase):
    prefix = "input-test-"

    def setUp(self):
        self.browser.driver.get(self.server.url + "inputprobe.html?scale=%d" % SCALE)
        self.seen = 0
        self.waitfor("ready", "mouse 160 100 0")  # its first frame: the mouse where a driver's reset puts it

    def output(self):
        return self.browser.js("return document.getElementById('output').textContent").splitlines()

    def waitfor(self, *lines):
        """Waits until the probe has printed every one of lines since the last wait; returns what it printed."""
        def printed(_):
            got = self.output()[self.seen:]
            return got if all(line in got for line in lines) else None
        try:
            got = WebDriverWait(self.browser.driver, 60).until(printed)
        except Exception:
            self.fail("waited for %r; the probe printed %r" % (lines, self.output()[self.seen:]))
        self.seen += len(got)
        return got

    def keys(self, kind, *keys):
        """Key events of one turn, (code, key) each, as a keyboard delivers keys pressed together."""
        self.browser.js("""for (const [code, key] of arguments[1])
                             window.dispatchEvent(new KeyboardEvent(arguments[0], { code, key, bubbles: true }));""",
                        kind, [list(k) for k in keys])

    def mouse(self, kind, x, y, button):
        """A mouse event over screen pixel x, y with a DOM button (0 left, 1 middle, 2 right)."""
        self.browser.js("""const [kind, x, y, button, scale] = arguments;
            const c = document.getElementById('screen'), r = c.getBoundingClientRect();
            const buttons = kind === 'mousedown' ? [1, 4, 2][button] : 0;
            const e = new MouseEvent(kind, { clientX: r.left + (x + 0.5) * scale, clientY: r.top + (y + 0.5) * scale,
                                             button, buttons, bubbles: true });
            (kind === 'mousedown' ? c : window).dispatchEvent(e);""", kind, x, y, button, SCALE)

    def end(self):
        self.keys("keydown", ("F10", "F10"))
        self.waitfor("end")
        WebDriverWait(self.browser.driver, 60).until(lambda d: d.execute_script("return document.body.dataset.ended"))
        self.assertEqual(self.browser.js("return document.getElementById('status').textContent"),
                         "The program ended (exit status 0).")

    def test_punctuation_keys_by_their_codes(self):
        typed = [("Semicolon", ";", "27", "273B"), ("Quote", "'", "28", "2827"), ("Backquote", "`", "29", "2960"),
                 ("Comma", ",", "33", "332C"), ("Period", ".", "34", "342E"), ("Slash", "/", "35", "352F")]
        # One at a time, so that each line is that key's. The keypad's 1 and 0
        # without Num Lock are End and Insert.
        for code, key, scan, bios in typed + [("Numpad1", "End", "4F", "4F00"), ("Numpad0", "Insert", "52", "5200")]:
            with self.subTest(code=code):
                self.keys("keydown", (code, key))
                # The two lines in either order: an event may arrive between the probe's looks.
                self.assertCountEqual(self.waitfor("key %s 1" % scan, "code " + bios), ["key %s 1" % scan, "code " + bios])
                self.keys("keyup", (code, key))
                self.assertEqual(self.waitfor("key %s 0" % scan), ["key %s 0" % scan])
        self.end()

    def test_keys_held_when_the_page_loses_the_keyboard_go_up(self):
        self.keys("keydown", ("KeyA", "a"), ("ArrowLeft", "ArrowLeft"))
        self.waitfor("key 1E 1", "key 4B 1")
        self.browser.js("window.dispatchEvent(new Event('blur'))")  # their key-up events go elsewhere
        self.waitfor("key 1E 0", "key 4B 0")
        self.end()

    def test_the_mouse_past_x_255_and_its_right_and_middle_buttons(self):
        for (x, y), dom, driver, bit in (((300, 150), 2, 1, 2), ((319, 199), 1, 2, 4), ((256, 0), 0, 0, 1)):
            with self.subTest(x=x, button=driver):
                self.mouse("mousedown", x, y, dom)
                self.waitfor("press %d 1 %d %d" % (driver, x, y), "mouse %d %d %d" % (x, y, bit))
                self.mouse("mouseup", x, y, dom)
                self.waitfor("mouse %d %d 0" % (x, y))
        self.end()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    options, rest = parser.parse_known_args()
    browser.PageCase.folder = os.path.abspath(options.page)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
