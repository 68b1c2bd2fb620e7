# Figures for the page (asserts nothing), after make web and make build
# (make bench-web does both), through the page tests' WebDriver (Debian's
# python3-selenium and chromium-driver):
#  - the page's files, raw, gzipped (-9) and brotli (11, as a host that
#    serves it compresses);
#  - load to the first screen painted against an empty page painted, over
#    file:// and over http from this machine's loopback address, each load
#    in a fresh renderer (a first visit) and in the renderer of the load
#    before: medians of interleaved runs (RUNS, default 21); and to the
#    program's own first frame painted (the program started and ready); and
#    the same page without its scripts (its floor, with no program);
#  - key to frame: from the page's keydown to the frame drawn for it, and
#    to the next paint, against an empty page whose keydown handler only
#    echoes the key (idle, and with a blinking cursor like the page's);
#  - the arithmetic's cases natively and as WebAssembly under Node.
import functools
import gzip
import http.server
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "web"))
from browser import Browser  # noqa: E402

WEB_DIR = Path(os.environ.get("ZEITBOGEN_WEB_DIR", ROOT / "build" / "web"))
RUNS = int(os.environ.get("RUNS", "21"))
KEYS = 40
ROUNDS = int(os.environ.get("ROUNDS", "6"))

EMPTY = '<!DOCTYPE html><html><head><meta charset="utf-8"><title>empty</title></head><body></body></html>\n'
ECHO = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>echo</title>%s</head><body><div id="out"></div>
<script>
  const out = document.getElementById("out");
  window.paints = [];
  addEventListener("keydown", (event) => {
    const at = performance.now();
    event.preventDefault();
    out.textContent = event.key === "Backspace" ? out.textContent.slice(0, -1) : out.textContent + event.key;
    requestAnimationFrame(() => setTimeout(() => window.paints.push(performance.now() - at), 0));
  });
</script></body></html>
"""
# The same with a blinking cursor, as the page has one: a page that is
# animating paints its next frame sooner than an idle one.
BLINK = "<style>#out::after { content: '_'; animation: b 0.53s steps(1) infinite; } @keyframes b { 50% { visibility: hidden; } }</style>"


def brotli_size(path):
    script = ("const z = require('zlib'); process.stdout.write(String(z.brotliCompressSync("
              "require('fs').readFileSync(process.argv[1]), { params: { [z.constants.BROTLI_PARAM_QUALITY]: 11 } }).length));")
    try:
        return int(subprocess.run(["node", "-e", script, str(path)], check=True, capture_output=True, text=True).stdout)
    except (OSError, subprocess.CalledProcessError, ValueError):
        return None


def sizes():
    print("page files (bytes: raw / gzip -9 / brotli 11):")
    for path in sorted(WEB_DIR.glob("*.html")):
        raw = path.read_bytes()
        print(f"  {path.name:14} {len(raw):7} / {len(gzip.compress(raw, 9)):6} / {brotli_size(path)}")


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


def serve(directory):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=str(directory)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def median(values):
    return statistics.median(values)


def first_frames(browser, scratch):
    page_server = serve(WEB_DIR)
    scratch_server = serve(scratch)
    scratch_address = f"http://127.0.0.1:{scratch_server.server_address[1]}"
    # Three pages: the empty one; the page as built; and for the floor, the
    # same page without any script: its first screen, style sheet and
    # controls as plain HTML, with no program at all.
    names = ("empty page", "the page", "the page without its scripts")
    places = {
        "file://": ((scratch / "empty.html").as_uri(), (WEB_DIR / "index.html").as_uri(), (scratch / "plain.html").as_uri()),
        "http": (f"{scratch_address}/empty.html", f"http://127.0.0.1:{page_server.server_address[1]}/index.html",
                 f"{scratch_address}/plain.html"),
    }
    # A page of another site (localhost is not 127.0.0.1, nor a file): a
    # load after it starts in a fresh renderer, as a visitor's first visit
    # does, with nothing of the page compiled or looked up before.
    elsewhere = f"http://localhost:{scratch_server.server_address[1]}/empty.html"
    browser.offline(False)
    # Each load of each page: the paint after its document is parsed (the
    # probe's parsedPaintAt: the next frame's rendering, seen from the task
    # after it, as for the keys below). The page comes with the program's
    # first screen, so that paint shows it; the program then starts and
    # draws the same screen over it: for the page also the paint after that
    # (the program running, ready for keys).
    parsed = "const at = window.zeitbogenProbe.parsedPaintAt; return at && [at];"
    page_done = ("const run = window.zeitbogenProbe.run, at = window.zeitbogenProbe.parsedPaintAt;"
                 "return at && run && run.firstPaintAt && [at, run.firstPaintAt];")
    done = (parsed, page_done, parsed)
    conditions = {"a fresh renderer each load": True, "the renderer of the load before": False}
    try:
        for condition, fresh in conditions.items():
            for place, addresses in places.items():
                times = ([], [], [])
                if not fresh:
                    browser.open(addresses[0])
                    browser.wait(parsed)
                for round in range(RUNS):
                    # The order of the three turns from round to round.
                    for which in (0, 1, 2, 0, 1)[round % 3:round % 3 + 3]:
                        if fresh:
                            browser.open(elsewhere)
                        browser.open(addresses[which])
                        times[which].append(browser.wait(done[which]))
                e, f, p = (median([t[0] for t in times[which]]) for which in range(3))
                g = median([t[1] for t in times[1]])
                print(f"load over {place}, {condition} (medians of {RUNS}): {names[0]} painted at {e:.1f} ms; "
                      f"{names[1]}'s first screen painted at {f:.1f} ms: {f / e:.2f}x")
                print(f"  the program's own first frame painted at {g:.1f} ms: {g / e:.2f}x; "
                      f"{names[2]} painted at {p:.1f} ms: {p / e:.2f}x")
    finally:
        browser.offline(True)
        page_server.shutdown()
        scratch_server.shutdown()


def key_to_frame(browser, scratch):
    # In rounds, the page and the echoing page in turn: the next paint comes
    # at the display's next frame, whose phase each key meets by chance.
    drawn, painted, echoed, blinking = [], [], [], []
    for _ in range(ROUNDS):
        browser.open((WEB_DIR / "index.html").as_uri())
        browser.wait("return window.zeitbogenProbe.run && window.zeitbogenProbe.run.keyWaits > 0")
        # Each key once the last one's paint is seen, on both pages alike.
        for i in range(KEYS):
            key_presses_one(browser, i)
            browser.wait("return window.zeitbogenProbe.run.paintLatencies.length > args[0]", i)
        drawn += browser.js("return window.zeitbogenProbe.run.latencies;")
        painted += browser.js("return window.zeitbogenProbe.run.paintLatencies;")
        for name, series in (("echo.html", echoed), ("echo-blinking.html", blinking)):
            browser.open((scratch / name).as_uri())
            for i in range(KEYS):
                key_presses_one(browser, i)
                browser.wait("return window.paints.length > args[0]", i)
            series += browser.js("return window.paints;")
    quantile = lambda values: sorted(values)[min(len(values) - 1, int(len(values) * 0.95))]  # noqa: E731
    print(f"key to frame drawn: median {median(drawn):.2f} ms, 95th percentile {quantile(drawn):.2f} ms ({len(drawn)} keys)")
    print(f"key to next paint: median {median(painted):.2f} ms, 95th percentile {quantile(painted):.2f} ms")
    print(f"key to next paint on an empty page that echoes the key: median {median(echoed):.2f} ms: "
          f"the page {median(painted) / median(echoed):.2f}x ({ROUNDS} rounds of {KEYS} keys each)")
    print(f"key to next paint on that page with a blinking cursor: median {median(blinking):.2f} ms: "
          f"the page {median(painted) / median(blinking):.2f}x")


def key_presses_one(browser, i):
    if i % 20 == 19:
        browser.key("Backspace", "Backspace", "", (), 8)
    else:
        digit = str(i % 10)
        browser.key(digit, f"Digit{digit}", digit, (), ord(digit))


def arithmetic():
    def timing(command):
        lines = subprocess.run(command, check=True, capture_output=True, text=True).stdout.strip().split("\n")
        return {name: float(value.split()[0]) for name, value in (line.split(": ") for line in lines)}
    native_program = ROOT / "build" / "default" / "bench" / "arithmetic_timing"
    wasm_program = ROOT / "build" / "wasm" / "bench" / "arithmetic_timing.js"
    if not native_program.exists() or not wasm_program.exists():
        print("arithmetic: not built (make build, make web)")
        return
    native = timing([str(native_program)])
    wasm = timing(["node", "--no-experimental-fetch", str(wasm_program)])
    print("arithmetic (best of 7 rounds), native / WebAssembly under Node:")
    for name, value in native.items():
        print(f"  {name}: {value} ns / {wasm[name]} ns: {wasm[name] / value:.2f}x")


def main():
    sizes()
    with tempfile.TemporaryDirectory(prefix="zeitbogen-bench-") as directory:
        scratch = Path(directory)
        (scratch / "empty.html").write_text(EMPTY, encoding="utf-8")
        page = (WEB_DIR / "index.html").read_text(encoding="utf-8")
        (scratch / "plain.html").write_text(re.sub(r"<script[^>]*>.*?</script>", "", page, flags=re.S), encoding="utf-8")
        (scratch / "echo.html").write_text(ECHO % "", encoding="utf-8")
        (scratch / "echo-blinking.html").write_text(ECHO % BLINK, encoding="utf-8")
        browser = Browser()
        try:
            first_frames(browser, scratch)
            key_to_frame(browser, scratch)
        finally:
            browser.close()
    arithmetic()


if __name__ == "__main__":
    main()
