"""The sound of a program's page (make web's tones.html) in headless Chromium,
heard through PulseAudio's null sink: the page's output, recorded from the
sink's monitor, holds the PC speaker's 440 Hz at a quarter of full scale on
both channels and, on the right alone, the looping sample at its level. The
sound waits for a gesture (the browser's rule): the page says "suspended"
until a click, then "running", and its output's latency is under 100 ms.

Usage: audio_test.py --page BUILT_PAGE_DIR [unittest options]"""
import argparse
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

PAGE = None
RATE = 48000
SINK = "qvgnull"


def crossings(wave):
    """Where the wave rises through zero, between frames by linear interpolation."""
    found = []
    for n in range(1, len(wave)):
        if wave[n - 1] < 0 <= wave[n]:
            found.append(n - 1 + wave[n - 1] / (wave[n - 1] - wave[n]))
    return found


def frequency(wave):
    """The rate over the typical gap between rising crossings, gaps of a glitch left out."""
    gaps = [b - a for a, b in zip(crossings(wave), crossings(wave)[1:])]
    typical = statistics.median(gaps)
    kept = [g for g in gaps if abs(g - typical) < typical * 0.1]
    return RATE / statistics.mean(kept)


def level(wave):
    """A square wave's height: the median of its magnitudes."""
    return statistics.median(abs(v) for v in wave)


def speakeronly(wave):
    """The share of frames within 1% of the speaker's +-8192."""
    return sum(abs(abs(v) - 8192) < 82 for v in wave) / len(wave)


class PulseServer:
    """A PulseAudio server of our own with one null sink, in a folder of its own."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="audio-test-pulse-")
        runtime = os.path.join(self.folder, "run")
        os.mkdir(runtime, 0o700)
        self.socket = os.path.join(runtime, "native")
        self.env = {**os.environ, "HOME": self.folder, "XDG_RUNTIME_DIR": runtime,
                    "PULSE_SERVER": "unix:" + self.socket}
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr",
             "-L", "module-null-sink sink_name=%s rate=%d" % (SINK, RATE),
             "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % self.socket,
             "-L", "module-always-sink"],
            env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("PulseAudio did not start")
            time.sleep(0.1)
        subprocess.run(["pactl", "set-default-sink", SINK], env=self.env, check=True)

    def record(self, seconds):
        """The sink's output for that long, as left and right lists of 16-bit values."""
        recorder = subprocess.Popen(["parec", "-d", SINK + ".monitor", "--raw", "--format=s16le", "--channels=2",
                                     "--rate=%d" % RATE], env=self.env, stdout=subprocess.PIPE)
        try:
            wanted = int(seconds * RATE) * 4
            data = b""
            while len(data) < wanted:
                piece = recorder.stdout.read(wanted - len(data))
                if not piece:
                    break
                data += piece
        finally:
            recorder.kill()
            recorder.wait()
            recorder.stdout.close()
        values = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 4 * 4])
        return list(values[0::2]), list(values[1::2])

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class AudioPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pulse = PulseServer()
        os.environ["PULSE_SERVER"] = cls.pulse.env["PULSE_SERVER"]  # for Chromium
        cls.server = browser.PageServer(PAGE)
        cls.browser = browser.Browser(["--autoplay-policy=user-gesture-required"])

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()
        cls.pulse.stop()

    def page(self, name):
        return self.browser.js("return document.body.dataset[arguments[0]] || ''", name)

    def test_speaker_and_sample_after_a_click(self):
        driver = self.browser.driver
        driver.get(self.server.url + "tones.html")
        wait = WebDriverWait(driver, 60)
        wait.until(lambda d: self.page("audio"))  # the program's first sound opened the output
        # Suspended where the browser holds sound back until a gesture (a
        # browser run by a driver may not); running after the click.
        self.assertIn(self.page("audio"), ("suspended", "running"))
        driver.find_element(By.ID, "screen").click()
        wait.until(lambda d: self.page("audio") == "running")
        self.assertLess(int(self.page("audiolatency")), 100)
        # Half a second fed, so the sound is under way wherever the recording starts.
        wait.until(lambda d: d.execute_script("return Module.qvgpage.audioframes") >= RATE // 2)
        left, right = self.pulse.record(1.5)
        self.assertEqual(len(left), int(1.5 * RATE))
        sample = [r - l for l, r in zip(left, right)]
        print("latency %s ms; speaker %.2f Hz at %d; sample %.2f Hz at %d" % (
            self.page("audiolatency"), frequency(left), level(left), frequency(sample), level(sample)), file=sys.stderr)
        # 1193182 / 2711: the timer's 440.12 Hz, at +-8192; the sample's
        # 22050 / 40 = 551.25 Hz, at (178 - 128) * 256 = 12800.
        self.assertAlmostEqual(frequency(left), 440.12, delta=2)
        self.assertAlmostEqual(level(left), 8192, delta=8192 * 0.03)
        self.assertAlmostEqual(frequency(sample), 551.25, delta=2.5)
        self.assertAlmostEqual(level(sample), 12800, delta=12800 * 0.03)
        # The speaker alone on the left: most frames near +-8192 (the rest at its edges).
        self.assertGreater(speakeronly(left), 0.6, "speaker share")

    def test_music_plays_on_the_page(self):
        driver = self.browser.driver
        driver.get(self.server.url + "tones.html?arg=--music&arg=tune.mod")
        wait = WebDriverWait(driver, 60)
        wait.until(lambda d: self.page("audio"))
        driver.find_element(By.ID, "screen").click()
        wait.until(lambda d: self.page("audio") == "running")
        wait.until(lambda d: d.execute_script("return Module.qvgpage.audioframes") >= RATE // 2)
        left, right = self.pulse.record(1.5)
        self.assertEqual(driver.find_element(By.ID, "output").text, "")  # no "tones: Not a music file"
        # The module's notes over the speaker: few frames left at the speaker's +-8192 alone.
        print("music: speaker share %.3f, level %d" % (speakeronly(left), level(left)), file=sys.stderr)
        self.assertLess(speakeronly(left), 0.3)
        self.assertGreater(level(left), 1000)


def main():
    global PAGE
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    args, rest = parser.parse_known_args()
    PAGE = os.path.abspath(args.page)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
