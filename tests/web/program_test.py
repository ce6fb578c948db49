"""Toolkit programs on their own pages (make web) in headless Chromium, against
this build's native programs: the interactive walk driven by the demo's
scripted keys ends on the native run's screen at scale 1, 2 and 3, real key
events move it as the window's do, a file dropped on the page is opened, the
end and the failures are said on the page; the game loop flies diagonally on
two held keys, or a scripted pad's stick or d-pad, and counts a click.

A project of its own built with emcmake against the installed package (the
emscripten tree's install) runs on its page as natively, and its page says
main's status after any number of waits, exit's and a trap's.

Usage: program_test.py --page BUILT_PAGE_DIR --bin PROGRAMS_DIR --docs DOCS_DIR --wasm-build EMSCRIPTEN_TREE
       [unittest options]"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from PIL import Image  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

PAGE = BIN = DOCS = WASM_BUILD = None
SCENE = ["SCENE.LIB", "pixels", "SPRITES.SPR", "FONT.VGF"]
DEMO_KEYS = "right*12 up*14 left*2"  # examples/demo-explore.sh
STATUS_TOP = 156  # the walk's status line, which blinks, starts here


def address(server, page, args=None, **options):
    query = [("arg", a) for a in args or []] + [(k, str(v)) for k, v in options.items()]
    return server.url + page + ("?" + urllib.parse.urlencode(query) if query else "")


def native(work, *args):
    """A native run of the walk in work, without a window: its output and status."""
    done = subprocess.run([os.path.join(BIN, "explore"), *args], cwd=work, env={**os.environ, "QVG_DISPLAY": "none"},
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    return done.stdout.decode("latin-1"), done.returncode


def makescene(work):
    for step in (["makesprites", "SPRITES.SPR"], ["glyphmill", "SPRITES.SPR", "FONT.VGF"],
                 ["HOARD", "SCENE.LIB", "+SPRITES.SPR", "+FONT.VGF", "+$Pixels"]):
        subprocess.run([os.path.join(BIN, step[0]), *step[1:]], cwd=work, check=True, stdout=subprocess.DEVNULL)


class ProgramPage(browser.PageCase):
    prefix = "program-test-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        makescene(cls.work)
        cls.downloads = os.path.join(cls.work, "downloads")
        os.mkdir(cls.downloads)
        cls.browser.downloadto(cls.downloads)
        cls.expected = browser.pngpixels(os.path.join(DOCS, "explore.png"))

    def js(self, script, *args):
        return self.browser.js(script, *args)

    def open(self, url):
        self.browser.driver.get(url)
        WebDriverWait(self.browser.driver, 120).until(lambda d: d.execute_script("return document.body.dataset.started"))

    def waitend(self, timeout=120):
        WebDriverWait(self.browser.driver, timeout).until(lambda d: d.execute_script("return document.body.dataset.ended"))
        return self.js("const s = document.getElementById('status');"
                       "return [document.body.dataset.ended, s.textContent, s.classList.contains('error'),"
                       "        document.getElementById('output').textContent]")

    def waitframes(self, count=1):
        WebDriverWait(self.browser.driver, 120).until(lambda d: d.execute_script(
            "return Module.qvgpage.frames >= arguments[0]", count))

    def screen(self):
        return self.browser.canvas("screen")

    def test_scripted_walk_ends_on_the_native_screen_and_offers_it(self):
        self.open(address(self.server, "explore.html", SCENE + ["--keys", DEMO_KEYS, "--save", "walk.png"], scale=1))
        ended, status, error, output = self.waitend()
        self.assertEqual([ended, status, error], ["exit", "The program ended (exit status 0).", False])
        self.assertEqual(output, "Screen saved as walk.png\n")
        self.assertEqual(list(self.screen().getdata()), list(self.expected.getdata()))
        saved = os.path.join(self.downloads, "walk.png")
        WebDriverWait(self.browser.driver, 120).until(lambda d: os.path.exists(saved))
        self.assertEqual(list(browser.pngpixels(saved).getdata()), list(self.expected.getdata()))

    def test_whole_scales_show_crisp_pixels(self):
        for scale in (2, 3):
            with self.subTest(scale=scale):
                self.open(address(self.server, "explore.html", SCENE + ["--keys", DEMO_KEYS], scale=scale))
                self.assertEqual(self.waitend()[0], "exit")
                shown = self.screen()
                self.assertEqual(shown.size, (320 * scale, 200 * scale))
                wanted = self.expected.resize(shown.size, Image.NEAREST)
                self.assertEqual(list(shown.getdata()), list(wanted.getdata()))
                self.assertEqual(self.js("return getComputedStyle(document.getElementById('screen')).imageRendering"),
                                 "pixelated")

    def test_key_events_move_the_ball_as_the_window_does(self):
        self.open(address(self.server, "explore.html", SCENE, scale=1))
        self.waitframes()
        keys = ActionChains(self.browser.driver)
        for key in [Keys.ARROW_RIGHT] * 5 + [Keys.ARROW_DOWN] * 3 + [Keys.ESCAPE]:
            keys.send_keys(key)
        keys.perform()
        self.assertEqual(self.waitend()[:2], ["exit", "The program ended (exit status 0)."])
        native(self.work, *SCENE, "--keys", "right*5 down*3", "--save", "keys.png")
        wanted = browser.pngpixels(os.path.join(self.work, "keys.png"))
        box = (0, 0, 320, STATUS_TOP)
        self.assertEqual(list(self.screen().crop(box).getdata()), list(wanted.crop(box).getdata()))

    def test_a_dropped_library_is_opened(self):
        self.browser.driver.get(address(self.server, "explore.html", scale=1, wait=1))
        WebDriverWait(self.browser.driver, 120).until(lambda d: d.execute_script("return Module.calledRun"))
        with open(os.path.join(self.work, "SCENE.LIB"), "rb") as f:
            library = f.read()
        self.browser.dropon("screen", {"MINE.LIB": library})
        WebDriverWait(self.browser.driver, 120).until(lambda d: d.execute_script("return document.body.dataset.files"))
        self.js("Module.arguments = arguments[0]; document.getElementById('start').click()",
                ["MINE.LIB"] + SCENE[1:] + ["--keys", DEMO_KEYS])
        self.assertEqual(self.waitend()[:2], ["exit", "The program ended (exit status 0)."])
        self.assertEqual(list(self.screen().getdata()), list(self.expected.getdata()))

    def test_a_missing_library_shows_the_toolkits_message(self):
        args = ["MISSING.LIB"] + SCENE[1:]
        message, status = native(self.work, *args)
        self.assertEqual(status, 1)
        self.open(address(self.server, "explore.html", args))
        ended, text, error, output = self.waitend()
        self.assertEqual([ended, text], ["exit", "The program ended (exit status 1)."])
        self.assertEqual(output, message)

    def test_a_trap_in_the_running_loop_is_said_over_the_last_screen(self):
        box = (0, 0, 320, STATUS_TOP)  # the scene as the walk draws it, its ball where it starts
        wanted = list(self.startscreen().crop(box).getdata())
        self.open(address(self.server, "explore.html", SCENE, scale=1))
        # The scene is shown before the loop draws the ball: the trap comes once
        # the page has shown a frame of the loop, which stays so without keys.
        WebDriverWait(self.browser.driver, 120, poll_frequency=0.2).until(
            lambda d: self.js("return Module.qvgpage.frames") and list(self.screen().crop(box).getdata()) == wanted)
        self.js("Module.qvgpage.nextevent = () => { throw new WebAssembly.RuntimeError('unreachable'); }")
        ended, text, error, _ = self.waitend()
        self.assertEqual([ended, error], ["trap", True])
        self.assertIn("unreachable", text)
        self.assertEqual(list(self.screen().crop(box).getdata()), wanted)

    def startscreen(self):
        native(self.work, *SCENE, "--keys", "", "--save", "start.png")  # Esc at once
        return browser.pngpixels(os.path.join(self.work, "start.png"))

    def test_a_module_that_cannot_start_is_said_not_blank(self):
        broken = os.path.join(self.work, "broken")
        os.mkdir(broken)
        for name in ("explore.html", "explore.js", "explore.data", "explore.wasm"):
            shutil.copy(os.path.join(PAGE, name), broken)
        with open(os.path.join(broken, "explore.wasm"), "r+b") as f:
            f.truncate(1000)
        server = browser.PageServer(broken)
        try:
            self.browser.driver.get(server.url + "explore.html")
            ended, text, error, _ = self.waitend()
        finally:
            server.stop()
        self.assertEqual(ended, "trap")
        self.assertTrue(error)
        self.assertTrue(text.startswith("The program stopped: "), text)


class GameLoopPage(browser.PageCase):
    """The game-loop example: held keys and clicks reach its key table and mouse counts."""

    def start(self):
        self.browser.driver.get(self.server.url + "gameloop.html?scale=1")
        self.framesafter(1)

    def framesafter(self, count):
        """Waits until the page has shown count more frames than now (the loop's frames all differ)."""
        target = count + (self.browser.js("return Module.qvgpage ? Module.qvgpage.frames : 0") or 0)
        WebDriverWait(self.browser.driver, 120).until(lambda d: d.execute_script(
            "return Module.qvgpage.frames >= arguments[0]", target))

    # The page hands the test's input to the program as it shows a frame: a
    # frame then never reads one key or axis before a change and the next one
    # after it (the program gives the browser its turn between its looks).
    AT_NEXT_FRAME = """const page = Module.qvgpage, args = arguments;
        if (!page.framehooks) {
          page.framehooks = [];
          const present = page.present;
          page.present = (...frame) => {
            page.framehooks.splice(0).forEach((hook) => hook());
            return present(...frame);
          };
        }
        page.framehooks.push(() => { %s });"""

    def atnextframe(self, script, *args):
        self.browser.js(self.AT_NEXT_FRAME % script, *args)

    def keys(self, kind, *codes):
        """Key events of one turn of the page, as a keyboard delivers keys pressed together, from the next frame."""
        self.atnextframe("""for (const code of args[1])
                              window.dispatchEvent(new KeyboardEvent(args[0], { code, key: code, bubbles: true }));""",
                         kind, list(codes))

    def result(self):
        WebDriverWait(self.browser.driver, 120).until(lambda d: d.execute_script("return document.body.dataset.ended"))
        words = self.browser.js("return document.getElementById('output').textContent").split()
        self.assertEqual(words[0::2][:3], ["frames", "hits", "ship"], words)
        x, y = (int(v) for v in words[5].split(","))
        return int(words[3]), x, y

    def test_two_held_arrows_fly_the_ship_diagonally(self):
        self.start()
        self.keys("keydown", "ArrowRight", "ArrowDown")  # held: no keyup until later
        self.framesafter(12)
        self.keys("keyup", "ArrowRight", "ArrowDown")
        self.framesafter(2)
        ActionChains(self.browser.driver).send_keys(Keys.ESCAPE).perform()
        hits, x, y = self.result()
        self.assertEqual(hits, 0)
        self.assertGreaterEqual(x - 40, 2 * 12)  # from 40,90 at 2 pixels a frame
        self.assertEqual(x - 40, y - 90)

    def pad(self, axes=(0, 0), pressed=()):
        """Pad 0 as the page's navigator.getGamepads gives it from the next frame:
        its left stick at axes (-1..1), the standard mapping's buttons pressed."""
        self.atnextframe("""const [axes, pressed] = args;
                            const buttons = Array.from({ length: 17 }, (_, i) =>
                              ({ pressed: pressed.includes(i), touched: false, value: pressed.includes(i) ? 1 : 0 }));
                            const pad = { id: 'scripted pad', index: 0, connected: true, mapping: 'standard',
                                          timestamp: performance.now(), axes: [...axes, 0, 0], buttons };
                            navigator.getGamepads = () => [pad, null, null, null];""", list(axes), list(pressed))

    def test_a_pads_stick_or_dpad_flies_the_ship_as_the_keys_do(self):
        for held in ({"axes": (1, 1)}, {"pressed": (13, 15)}):  # the stick; the d-pad's down and right
            with self.subTest(**held):
                self.start()
                self.pad(**held)
                self.framesafter(12)
                self.pad()
                self.framesafter(2)
                ActionChains(self.browser.driver).send_keys(Keys.ESCAPE).perform()
                hits, x, y = self.result()
                self.assertEqual(hits, 0)
                self.assertGreaterEqual(x - 40, 2 * 12)
                self.assertEqual(x - 40, y - 90)

    def test_a_click_on_the_saucer_is_counted(self):
        self.start()
        canvas = self.browser.driver.find_element("id", "screen")
        # The saucer starts at 240,60; offsets are from the canvas's centre (160,100 at scale 1).
        ActionChains(self.browser.driver).move_to_element_with_offset(canvas, 247 - 160, 64 - 100).click().perform()
        self.framesafter(2)
        ActionChains(self.browser.driver).send_keys(Keys.ESCAPE).perform()
        self.assertEqual(self.result(), (1, 40, 90))


# C alone: the package brings the C++ the toolkit links with.
USER_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(hellopage C)
find_package(QVGWeb REQUIRED)
qvg_add_web_program(hello SOURCES hello.c DATA GAME.LIB ARGS GAME.LIB letters.vgf hello.png)
qvg_add_web_program(ending SOURCES ending.c)
"""

# Ends as its arguments say (return, exit or trap) after so many waits.
ENDING_C = """#include <stdlib.h>
#include <string.h>
#include <qvg/qvg.h>
int main(int argc, char** argv) {
    int waits = argc > 2 ? atoi(argv[2]) : 0;
    for (int i = 0; i < waits; ++i) waitretrace();
    if (argc > 1 && strcmp(argv[1], "exit") == 0) exit(3);
    if (argc > 1 && strcmp(argv[1], "trap") == 0) __builtin_trap();
    return 3;
}
"""


class InstalledPackage(unittest.TestCase):
    """A project of its own, built with emcmake against the installed package, on its page."""

    def test_the_c_example_on_its_page_draws_as_natively(self):
        work = tempfile.mkdtemp(prefix="program-package-")
        try:
            self.check(work)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def check(self, work):
        quiet = {"check": True, "stdout": subprocess.PIPE, "stderr": subprocess.STDOUT, "timeout": 600}
        prefix, project = os.path.join(work, "prefix"), os.path.join(work, "project")
        subprocess.run(["cmake", "--install", WASM_BUILD, "--prefix", prefix], **quiet)
        os.mkdir(project)
        shutil.copy(os.path.join(os.path.dirname(DOCS), "examples", "hello.c"), project)
        with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
            f.write(USER_PROJECT)
        with open(os.path.join(project, "ending.c"), "w") as f:
            f.write(ENDING_C)
        for step in (["makesprites", "letters.spr"], ["glyphmill", "letters.spr", "letters.vgf"],
                     ["HOARD", "GAME.LIB", "+letters.vgf"], ["hello", "GAME.LIB", "letters.vgf", "native.png"]):
            subprocess.run([os.path.join(BIN, step[0]), *step[1:]], cwd=project, env={**os.environ, "QVG_DISPLAY": "none"},
                           **quiet)
        env = {**os.environ, "NODE_PATH": "/usr/share/nodejs"}
        build = os.path.join(project, "build")
        # Found through the prefix, as the README has it: emscripten's toolchain looks for
        # packages only in its own sysroot unless told BOTH.
        subprocess.run(["emcmake", "cmake", "-S", project, "-B", build, "-DCMAKE_BUILD_TYPE=MinSizeRel",
                        "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH"], env=env, **quiet)
        subprocess.run(["cmake", "--build", build], env=env, **quiet)
        server = browser.PageServer(build)
        page = browser.Browser()

        def run(url):
            page.driver.get(server.url + url)
            WebDriverWait(page.driver, 120).until(lambda d: d.execute_script("return document.body.dataset.ended"))
            return page.js("return [document.body.dataset.ended, document.getElementById('status').textContent]")

        try:
            ended = run("hello.html")
            shown = page.canvas("screen")
            # main's status whether it waited or not; exit's; a trap's, said as one.
            endings = {(how, waits): run("ending.html?arg=%s&arg=%d" % (how, waits))
                       for how in ("return", "exit", "trap") for waits in (0, 70)}
        finally:
            page.quit()
            server.stop()
        self.assertEqual(ended, ["exit", "The program ended (exit status 0)."])
        wanted = browser.pngpixels(os.path.join(project, "native.png"))
        self.assertEqual(list(shown.resize(wanted.size, Image.NEAREST).getdata()), list(wanted.getdata()))
        for (how, waits), (kind, text) in endings.items():
            with self.subTest(how=how, waits=waits):
                if how == "trap":
                    self.assertEqual(kind, "trap")
                    self.assertTrue(text.startswith("The program stopped: ") and "unreachable" in text, text)
                else:
                    self.assertEqual([kind, text], ["exit", "The program ended (exit status 3)."])


def main():
    global PAGE, BIN, DOCS, WASM_BUILD
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--docs", required=True)
    parser.add_argument("--wasm-build", required=True)
    options, rest = parser.parse_known_args()
    PAGE, BIN, DOCS, WASM_BUILD = (os.path.abspath(p) for p in (options.page, options.bin, options.docs,
                                                                 options.wasm_build))
    browser.PageCase.folder = PAGE
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
