"""The interactive walk's page (make web) in headless Chromium: the time of a
frame (the surface converted through the DAC and put on the canvas) at
scales 1 and 2 beside the native window's present (window_bench, scale 2),
the load to the first frame from a local server, and the module's size.

Usage: program_bench.py --page BUILT_PAGE_DIR --bin BENCH_PROGRAMS_DIR"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

LOADS = 9
SCENE = ["SCENE.LIB", "pixels", "SPRITES.SPR", "FONT.VGF"]
WALK = "right*40 left*40 down*30 up*30"  # every key a changed frame, never held at an edge


def nativepresent(bindir):
    """The median of the native window's present (converted, uploaded, rendered) in microseconds."""
    run = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp",
                          os.path.join(bindir, "window_bench"), "--benchmark_filter=present/toolkit",
                          "--benchmark_color=false"],
                         check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    text = re.sub(r"\x1b\[[0-9;]*m", "", run.stdout.decode())  # its reporter colours whatever it is told
    match = re.search(r"^present/toolkit\S*_median\s+([\d.]+) us", text, re.MULTILINE)
    if not match:
        sys.exit("window_bench printed no median for present/toolkit:\n" + text)
    return float(match.group(1))


def url(server, args, **options):
    query = [("arg", a) for a in args] + [(k, str(v)) for k, v in options.items()]
    return server.url + "explore.html?" + urllib.parse.urlencode(query)


def frametimes(page, server, scale):
    page.driver.get(url(server, SCENE + ["--keys", WALK], scale=scale))
    WebDriverWait(page.driver, 120).until(lambda d: d.execute_script("return document.body.dataset.ended"))
    times = page.js("return Module.qvgpage.frametimes")
    module = page.js("return Module.qvgpage.moduletimes || []")
    warm = page.js(WARM_PRESENT) if scale == 1 else 0
    if scale == 1 and module:
        print("  (scale 1: the module's share of a frame, mean %.3f ms)" % statistics.mean(module[1:]))
    return statistics.median(times[1:]), statistics.mean(times[1:]), len(times), warm


# The limit: a plain script doing a frame's work in the same browser, the
# surface's indices through a 256-colour table into one kept ImageData and
# putImageData onto a canvas of the same size, timed the same way.
PLAIN_FRAME = """
const W = 320, H = 200, canvas = document.createElement('canvas');
canvas.width = W; canvas.height = H; document.body.appendChild(canvas);
const context = canvas.getContext('2d', { alpha: false });
const image = new ImageData(W, H), out = new Uint32Array(image.data.buffer);
const table = new Uint32Array(256), pixels = new Uint8Array(W * H);
for (let i = 0; i < 256; ++i) table[i] = 0xFF000000 | (i * 0x010307);
const frame = (f) => {
  pixels[f % pixels.length] = f & 255;
  for (let i = 0; i < pixels.length; ++i) out[i] = table[pixels[i]];
  context.putImageData(image, 0, 0);
};
for (let f = 0; f < 100; ++f) frame(f);
// The clock is coarse (0.1 ms) outside an isolated page: batches of frames.
const batches = [];
for (let b = 0; b < 15; ++b) {
  const started = performance.now();
  for (let f = 0; f < 100; ++f) frame(f);
  batches.push((performance.now() - started) / 100);
}
batches.sort((a, b) => a - b);
return batches[batches.length >> 1];
"""


# The page's own present, warm: after the walk it converts and puts the frame
# it showed last, 1,500 times more, timed in one batch as the plain script is.
WARM_PRESENT = """
const p = Module.qvgpage, heap = Module.HEAPU8, at = p.views.at, colours = p.views.colours;
for (let f = 0; f < 100; ++f) p.present(heap, at, colours, 1, 0);
const started = performance.now();
for (let f = 0; f < 1500; ++f) p.present(heap, at, colours, 1, 0);
return (performance.now() - started) / 1500;
"""


def plainframe(page):
    page.driver.get("about:blank")
    return page.js(PLAIN_FRAME)


def firstframe(page, server):
    page.driver.get(url(server, SCENE))
    WebDriverWait(page.driver, 30).until(lambda d: d.execute_script("return window.qvgfirstframe"))
    return page.js("return window.qvgfirstframe")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--bin", required=True)
    options = parser.parse_args()
    native_ms = nativepresent(options.bin) / 1000
    server = browser.PageServer(options.page)
    page = browser.Browser()
    try:
        frame1, mean1, count1, warm1 = frametimes(page, server, 1)
        frame2, _, count2, _ = frametimes(page, server, 2)
        plain = plainframe(page)
        loads = [firstframe(page, server) for _ in range(LOADS + 1)]
    finally:
        page.quit()
        server.stop()
    first, load_ms = loads[0], statistics.median(loads[1:])
    wasm = os.path.getsize(os.path.join(options.page, "explore.wasm"))
    print("interactive walk's page (medians):")
    print("  frame at scale 1 (convert + put)  %8.3f ms  of %d frames  (target <= 2 ms)" % (frame1, count1))
    print("  frame at scale 2                  %8.3f ms  of %d frames" % (frame2, count2))
    print("  native window present (scale 2)   %8.3f ms  page scale 1 / native %.2f (target <= 1.5)"
          % (native_ms, frame1 / native_ms))
    # The page's clock is coarse (0.1 ms): the mean of its frames beside the plain script's.
    print("  plain-script frame (limit)        %8.3f ms  page scale 1 mean %.3f ms / plain %.2f"
          % (plain, mean1, mean1 / plain))
    print("  page's present, warm              %8.3f ms  / plain %.2f (target <= 2)" % (warm1, warm1 / plain))
    print("  load to first frame               %8.1f ms  (first load %.1f ms; target <= 300 ms)" % (load_ms, first))
    print("  explore.wasm                      %8d bytes (target < 1 MB)" % wasm)
    if frame1 > 2 or frame1 > 1.5 * native_ms or load_ms > 300 or wasm >= 1 << 20:
        sys.exit("the program page is over its budget")


if __name__ == "__main__":
    main()
