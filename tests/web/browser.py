"""The viewer page in headless Chromium: a server on 127.0.0.1 for the page's
folder, the browser driven through ChromeDriver, and the page's hooks."""
import base64
import functools
import http.server
import io
import os
import shutil
import tempfile
import threading
import unittest

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

# Bytes to base64 in the page, in pieces that fit a call's arguments.
BASE64 = ("const base64 = (a) => { let s = ''; for (let i = 0; i < a.length; i += 32768) "
          "s += String.fromCharCode.apply(null, a.subarray(i, i + 32768)); return btoa(s); };\n")

# Without the networking flags Chromium keeps calling out to hosts that a
# closed network refuses; a fresh profile keeps runs apart.
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--window-size=1280,900"]


class _Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class PageServer:
    """Serves a folder on 127.0.0.1 at a free port until stopped."""

    def __init__(self, folder):
        handler = functools.partial(_Quiet, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()


def findprogram(name, setting):
    path = os.environ.get(setting) or shutil.which(name)
    if not path:
        raise RuntimeError("%s not found on PATH (or set %s)" % (name, setting))
    return path


class Browser:
    """Headless Chromium with a profile of its own, removed when it quits."""

    def __init__(self, flags=()):
        self.profile = tempfile.mkdtemp(prefix="viewer-profile-")
        options = webdriver.ChromeOptions()
        options.binary_location = findprogram("chromium", "QVG_CHROMIUM")
        for flag in CHROMIUM_FLAGS + list(flags) + ["--user-data-dir=" + self.profile]:
            options.add_argument(flag)
        # Chromium refuses to start as root with its sandbox on.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        service = Service(executable_path=findprogram("chromedriver", "QVG_CHROMEDRIVER"))
        self.driver = webdriver.Chrome(service=service, options=options)

    def downloadto(self, folder):
        """Lets the page's downloads land in folder."""
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def load(self, url):
        self.driver.get(url)
        WebDriverWait(self.driver, 120).until(lambda d: d.execute_script("return document.body.dataset.ready"))

    def _done(self):
        return self.js("return Number(document.getElementById('message').dataset.done || 0)")

    def act(self, action, timeout=120):
        """Runs action and waits until the page has finished what it started."""
        before = self._done()
        action()
        WebDriverWait(self.driver, timeout).until(lambda d: self._done() > before)

    def open(self, *paths):
        self.act(lambda: self.driver.find_element(By.ID, "open").send_keys("\n".join(paths)))

    def drop(self, files):
        """Drops files (name -> bytes) on the page, as a drag from the desktop does."""
        self.act(lambda: self.dropon("drop", files))

    def dropon(self, element, files):
        """Drops files (name -> bytes) on the element with that id, and returns at once."""
        encoded = {name: base64.b64encode(data).decode() for name, data in files.items()}
        self.js("""
            const transfer = new DataTransfer();
            for (const [name, data] of Object.entries(arguments[1]))
              transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
            document.getElementById(arguments[0]).dispatchEvent(
              new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));""", element, encoded)

    def choose(self, select, value):
        """Picks an option of a select ("scale" or "kind"), as the user does."""
        self.act(lambda: self.js("""
            const select = document.getElementById(arguments[0]);
            select.value = String(arguments[1]);
            select.dispatchEvent(new Event('change'));""", select, value))

    def setscale(self, scale):
        self.choose("scale", scale)

    def password(self, text):
        """Types the password and presses Enter, which lists a protected library's members."""
        field = self.driver.find_element(By.ID, "password")
        field.clear()
        self.act(lambda: field.send_keys(text + Keys.ENTER))

    def message(self):
        """The message text and whether it is shown as an error."""
        return self.js("const m = document.getElementById('message');"
                       "return [m.textContent, m.classList.contains('error')]")

    def members(self):
        return [e.text for e in self.driver.find_elements(By.CLASS_NAME, "member")]

    def clickmember(self, index):
        self.act(lambda: self.driver.find_elements(By.CLASS_NAME, "member")[index].click())

    def savedpng(self):
        """Presses "Save as PNG" and returns the file name and bytes the page hands to the download."""
        self.driver.set_script_timeout(120)
        name, data = self.driver.execute_async_script(BASE64 + """
            const done = arguments[arguments.length - 1];
            const click = HTMLAnchorElement.prototype.click;
            HTMLAnchorElement.prototype.click = function () {
              HTMLAnchorElement.prototype.click = click;
              fetch(this.href).then((r) => r.arrayBuffer()).then((buffer) => {
                done([this.download, base64(new Uint8Array(buffer))]);
              });
            };
            document.getElementById('save').click();""")
        return name, base64.b64decode(data)

    def canvas(self, element="picture"):
        """The canvas as an RGBA PIL image (None when it is empty)."""
        width, height, data = self.js(BASE64 + """
            const c = document.getElementById(arguments[0]);
            if (!c.width || !c.height) return [0, 0, ''];
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            return [c.width, c.height, base64(d)];""", element)
        if not width:
            return None
        return Image.frombytes("RGBA", (width, height), base64.b64decode(data))


class PageCase(unittest.TestCase):
    """Tests of one class sharing a scratch folder, a server of the page folder
    PageCase.folder (set once the command line is read) and a browser."""
    folder = None
    prefix = "page-test-"

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix=cls.prefix)
        cls.server = PageServer(PageCase.folder)
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()
        shutil.rmtree(cls.work, ignore_errors=True)


def pngpixels(data):
    """A PNG file's bytes (or path) as an RGBA PIL image."""
    source = io.BytesIO(data) if isinstance(data, bytes) else data
    with Image.open(source) as image:
        return image.convert("RGBA")
