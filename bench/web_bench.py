"""Opening a 1 MB sprite file in the viewer page and drawing its sheet, timed
in the browser with performance.now(), beside qvg show writing the same
sheet natively. Prints the medians and the page's time against the native
time plus 100 ms.

Usage: web_bench.py --page BUILT_PAGE_DIR --bin PROGRAMS_DIR"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402

RUNS = 9


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--bin", required=True)
    options = parser.parse_args()
    qvg = os.path.join(options.bin, "qvg")
    with tempfile.TemporaryDirectory(prefix="web-bench-") as work:
        sprites = os.path.join(work, "big.spr")
        subprocess.run([os.path.join(options.bin, "bigsprites"), sprites], check=True)
        size = os.path.getsize(sprites)

        native = []
        for _ in range(RUNS):
            started = time.perf_counter()
            subprocess.run([qvg, "show", sprites, "-o", os.path.join(work, "big.png")], check=True)
            native.append((time.perf_counter() - started) * 1000)

        server = browser.PageServer(options.page)
        page = browser.Browser()
        try:
            page.load(server.url)
            page.setscale(1)
            timings = []
            for run in range(RUNS + 1):
                page.open(sprites)
                text, error = page.message()
                if error:
                    sys.exit("the page refused the sprite file: " + text)
                timings.append(page.js("return window.viewertiming"))
            first, browser_times = timings[0], timings[1:]
            wasm = os.path.getsize(os.path.join(options.page, "viewer.wasm"))
        finally:
            page.quit()
            server.stop()

    native_ms = statistics.median(native)
    page_ms = statistics.median(browser_times)
    budget = native_ms + 100
    print("viewer page, %d-byte sprite file, sheet at scale 1 (medians of %d):" % (size, RUNS))
    print("  qvg show (native, whole process)  %8.1f ms" % native_ms)
    print("  page: open and draw               %8.1f ms  (first open after loading %.1f ms)" % (page_ms, first))
    print("  budget (native + 100 ms)          %8.1f ms  page/budget %.2f" % (budget, page_ms / budget))
    print("  viewer.wasm                       %8d bytes" % wasm)
    if page_ms >= budget or wasm >= 1 << 20:
        sys.exit("viewer page over its budget")


if __name__ == "__main__":
    main()
