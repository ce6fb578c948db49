"""The viewer page in headless Chromium, against this build's programs: every
kind of file drawn exactly as `qvg show` writes it, a protected library, and
damaged files that never stop the next good one from opening.

Usage: viewer_test.py --page BUILT_PAGE_DIR --bin PROGRAMS_DIR [unittest options]"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

PAGE = BIN = None
PASSWORD = "Pixels"


def run(*args, cwd):
    return subprocess.run([os.path.join(BIN, args[0]), *args[1:]], cwd=cwd, check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout.decode("latin-1")


def makefiles(work):
    """One file of each kind, made by our own programs, and a protected library of them."""
    run("makesprites", "letters.spr", cwd=work)
    run("glyphmill", "letters.spr", "letters.vgf", cwd=work)
    run("makecel", "swirl.cel", "120", "80", cwd=work)
    run("TILESNAP", "swirl", "swirl", cwd=work)
    os.mkdir(os.path.join(work, "alone"))
    shutil.copy(os.path.join(work, "swirl.BLK"), os.path.join(work, "alone", "swirl.BLK"))
    with open(os.path.join(work, "alone", "cut.BLK"), "wb") as f:  # a block only by --as
        f.write(readbytes(os.path.join(work, "swirl.BLK"))[:-1000])
    shutil.copy("/usr/share/sounds/sound-icons/cembalo-10.wav", os.path.join(work, "bell.wav"))  # a waveform
    run("HOARD", "GAME.LIB", "+letters.spr", "+letters.vgf", "+swirl.BLK", "+swirl.PAL", "+$" + PASSWORD, cwd=work)


def readbytes(path):
    with open(path, "rb") as f:
        return f.read()


def qvgshow(work, target, scale, *options):
    out = os.path.join(work, "expected.png")
    run("qvg", "show", target, "-o", out, "--scale", str(scale), *options, cwd=work)
    return browser.pngpixels(out)


class ViewerPage(browser.PageCase):
    prefix = "viewer-test-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        makefiles(cls.work)

    def setUp(self):
        self.browser.load(self.server.url)

    def path(self, name):
        return os.path.join(self.work, name)

    def assertshows(self, expected, what):
        shown = self.browser.canvas()
        self.assertIsNotNone(shown, what + ": nothing drawn; message " + repr(self.browser.message()))
        self.assertEqual(shown.size, expected.size, what)
        self.assertTrue(shown.tobytes() == expected.tobytes(), what + ": pixels differ from qvg show")

    def test_every_kind_as_qvg_shows_it(self):
        cases = [  # files opened together, what qvg shows, scale, kind forced
            (["letters.spr"], "letters.spr", 1, ""),
            (["letters.vgf"], "letters.vgf", 2, ""),
            (["swirl.BLK", "swirl.PAL"], "swirl.BLK", 2, ""),  # the palette dropped with it
            (["alone/swirl.BLK"], "alone/swirl.BLK", 1, ""),  # no palette: mode 13h colours
            (["swirl.PAL"], "swirl.PAL", 1, ""),
            (["swirl.cel"], "swirl.cel", 3, ""),
            (["alone/cut.BLK"], "alone/cut.BLK", 1, "block"),
            (["bell.wav"], "bell.wav", 2, ""),
        ]
        for files, target, scale, kind in cases:
            with self.subTest(target=target, scale=scale):
                self.browser.choose("kind", kind)
                self.browser.setscale(scale)
                self.browser.open(*[self.path(f) for f in files])
                text, error = self.browser.message()
                self.assertFalse(error, text)
                self.assertshows(qvgshow(self.work, target, scale, *(["--as", kind] if kind else [])), target)

    def test_dropped_block_takes_its_palette(self):
        self.browser.setscale(2)
        files = {name: readbytes(self.path(name)) for name in ("swirl.PAL", "swirl.BLK")}
        self.browser.drop(files)
        self.assertshows(qvgshow(self.work, "swirl.BLK", 2), "dropped block")

    def test_block_whose_palette_member_is_short(self):
        # A palette member cut short by the library's end, and one whole but short.
        run("HOARD", "CUT.LIB", "+swirl.BLK", "+swirl.PAL", cwd=self.work)
        with open(self.path("CUT.LIB"), "r+b") as f:
            f.truncate(len(readbytes(self.path("CUT.LIB"))) - 100)
        os.mkdir(self.path("short"))
        shutil.copy(self.path("swirl.BLK"), self.path("short/swirl.BLK"))
        with open(self.path("short/swirl.PAL"), "wb") as f:
            f.write(readbytes(self.path("swirl.PAL"))[:100])
        run("HOARD", "SHORT.LIB", "+swirl.BLK", "+swirl.PAL", cwd=self.path("short"))
        # A library cut short is one only when taken as one, as for qvg info.
        for library, kind in (("CUT.LIB", "library"), ("short/SHORT.LIB", "")):
            with self.subTest(library=library):
                self.browser.choose("kind", kind)
                self.browser.setscale(1)
                self.browser.open(self.path(library))
                names = [text.split()[0] for text in self.browser.members()]
                self.browser.clickmember(names.index("SWIRL.BLK"))
                self.assertFalse(self.browser.message()[1], self.browser.message()[0])
                self.assertshows(qvgshow(self.work, library + ":SWIRL.BLK", 1), library)

    def test_protected_library(self):
        listing = run("HOARD", "GAME.LIB", "#" + PASSWORD, cwd=self.work)
        expected = re.findall(r"Filename : (\S+)\s+Status :\s+(\d+)\s+Size : (\d+)", listing)
        self.assertEqual(len(expected), 4, listing)
        self.browser.setscale(2)
        self.browser.open(self.path("GAME.LIB"))
        text, error = self.browser.message()
        self.assertTrue("password" in text and not error, text)
        self.assertEqual(self.browser.members(), [])  # as HOARD, no listing without the password

        for wrong in ("pixel", "Pixels!"):
            with self.subTest(password=wrong):
                self.browser.password(wrong)
                text, error = self.browser.message()
                self.assertTrue(error and "wrong password" in text, text)
                self.assertEqual(self.browser.members(), [])

        self.browser.password(PASSWORD.lower())  # compared without regard to case, as HOARD does
        self.assertEqual([tuple(text.split()) for text in self.browser.members()], expected)
        names = [name for name, _, _ in expected]
        self.browser.clickmember(names.index("SWIRL.BLK"))
        self.assertFalse(self.browser.message()[1], self.browser.message()[0])
        self.assertshows(qvgshow(self.work, "GAME.LIB:SWIRL.BLK", 2, "--password", PASSWORD), "member")
        self.browser.clickmember(names.index("LETTERS.SPR"))
        self.assertshows(qvgshow(self.work, "GAME.LIB:LETTERS.SPR", 2, "--password", PASSWORD), "second member")

        # A password typed before the library is opened lists it at once.
        self.browser.open(self.path("GAME.LIB"))
        self.assertEqual(len(self.browser.members()), 4)

    def test_damaged_and_random_files_never_stop_the_page(self):
        good = {name: readbytes(self.path(name)) for name in ("letters.spr", "letters.vgf", "swirl.cel", "swirl.BLK",
                                                            "GAME.LIB")}
        rng = random.Random(20261220)

        def flipped(data, count):
            data = bytearray(data)
            for _ in range(count):
                data[rng.randrange(len(data))] = rng.randrange(256)
            return bytes(data)

        cel = bytearray(good["swirl.cel"])
        cel[2:6] = b"\xff\xff\xff\xff"  # a CEL of 65535 x 65535 pixels
        bad = [b"", b"\x00", bytes(rng.randrange(256) for _ in range(7)),
               bytes(rng.randrange(256) for _ in range(768 * 3)),
               bytes(rng.randrange(256) for _ in range(70000)), b"\xff" * 4096,
               good["letters.spr"][:10], good["letters.spr"][:800], good["letters.spr"][:5000],
               good["letters.vgf"][:40], good["letters.vgf"][:300], flipped(good["letters.vgf"], 40),
               good["swirl.cel"][:31], good["swirl.cel"][:900], bytes(cel),
               good["swirl.BLK"][:4] + good["swirl.BLK"][5:], good["GAME.LIB"][:30],
               good["GAME.LIB"][:3000], flipped(good["GAME.LIB"], 60), flipped(good["letters.spr"], 200)]
        reference = qvgshow(self.work, "swirl.PAL", 1)
        self.browser.setscale(1)
        for number, data in enumerate(bad):
            with self.subTest(file=number):
                name = "damaged%02d.bin" % number
                with open(self.path(name), "wb") as f:
                    f.write(data)
                self.browser.open(self.path(name))
                text, error = self.browser.message()
                self.assertTrue(text.startswith(name + ":"), text)
                self.browser.open(self.path("swirl.PAL"))
                text, error = self.browser.message()
                self.assertFalse(error, text)
                self.assertshows(reference, "good file after " + name)

        # A fault inside the module itself (a trap) also ends in a message,
        # and a fresh instance opens the next file.
        self.browser.js("viewer._vieweropen = () => { throw new WebAssembly.RuntimeError('unreachable'); };")
        self.browser.open(self.path("letters.vgf"))
        text, error = self.browser.message()
        self.assertTrue(error and text.startswith("letters.vgf:"), text)
        self.browser.open(self.path("swirl.PAL"))
        self.assertshows(reference, "good file after a trap")

    def test_save_as_png(self):
        self.browser.setscale(3)
        self.browser.open(self.path("letters.vgf"))
        name, png = self.browser.savedpng()
        self.assertEqual(name, "letters.vgf.png")
        self.assertEqual(browser.pngpixels(png).tobytes(), qvgshow(self.work, "letters.vgf", 3).tobytes())

    def test_page_opened_as_local_file(self):
        self.browser.load("file://" + os.path.join(os.path.abspath(PAGE), "index.html"))
        self.browser.setscale(1)
        self.browser.open(self.path("swirl.cel"))
        self.assertshows(qvgshow(self.work, "swirl.cel", 1), "page from a local file")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--bin", required=True)
    options, rest = parser.parse_known_args()
    PAGE, BIN = os.path.abspath(options.page), os.path.abspath(options.bin)
    browser.PageCase.folder = PAGE
    if not os.path.isfile(os.path.join(PAGE, "viewer.wasm")):
        sys.exit("no viewer page in %s: build it with make web" % PAGE)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
