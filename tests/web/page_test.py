# The page in headless Chromium (WebDriver, CDP where it must): the cases
# of cases.txt, their screens read back from the page's text and compared
# with what the Linux program shows in a pseudo-terminal for the same keys,
# and what only a page has (the restart, the text modes asked for in the
# address, touch typing, the key bar, the live region, zoom, copying, no
# errors, no requests beyond the page's own files).
#
# ZEITBOGEN_WEB_DIR: the page (build/web); ZEITBOGEN_PTY_CASES: the
# native build's zb_pty_cases; ZEITBOGEN_SCREENSHOTS: where the pictures
# go (desktop, phone, after the restarts).
#   python3 page_test.py [NAME-PART...]   only the tests whose names hold one
import functools
import http.server
import json
import os
import subprocess
import sys
import threading
import traceback
from pathlib import Path

from browser import Browser
from cases import NAMED_KEYS, character_facts, read_cases

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parent.parent
WEB_DIR = Path(os.environ.get("ZEITBOGEN_WEB_DIR", SOURCE / "build" / "web"))
PTY_CASES = os.environ.get("ZEITBOGEN_PTY_CASES", str(SOURCE / "build" / "default" / "tests" / "web" / "zb_pty_cases"))
SCREENSHOTS = Path(os.environ.get("ZEITBOGEN_SCREENSHOTS", WEB_DIR))
CASES_FILE = HERE / "cases.txt"
CASES = read_cases(CASES_FILE)
PAGE = (WEB_DIR / "index.html").as_uri()

tests = []


def test(function):
    tests.append(function)
    return function


def equal(actual, expected, what=""):
    if actual != expected:
        raise AssertionError(f"{what}\n  expected: {expected!r}\n  actual:   {actual!r}")


def ok(value, what=""):
    if not value:
        raise AssertionError(what or "not true")


browser = None
problems = []  # console errors and warnings, requests beyond the page's files
native = {}
results = {}


def collect_problems():
    for entry in browser.browser_log():
        if entry["level"] in ("SEVERE", "WARNING"):
            problems.append(f"console: {entry['message']}")
    for address in browser.requests():
        # The page's own program comes from a blob it makes of its own bytes.
        if not address.startswith((WEB_DIR.as_uri(), "data:", "blob:")):
            problems.append(f"request: {address}")


def open_page(query=""):
    collect_problems()
    browser.open(PAGE + query)
    wait_started()


def wait_started():
    browser.wait("return window.zeitbogenProbe.run && window.zeitbogenProbe.run.frames > 0")
    # The controls come once the first screen is painted.
    browser.wait("return !document.documentElement.classList.contains('starting')")


# -- What a visitor sees ------------------------------------------------------

# The screen as the page shows it: each row's text, and per cell the
# foreground and background colour numbers (two hex digits), read from the
# page's rows of spans; the cursor.
READ_SCREEN = """
  const rows = [];
  const colours = [];
  for (const row of document.querySelectorAll("#screen > .row")) {
    let text = "";
    let colour = "";
    for (const span of row.children) {
      const f = Number(/\\bf(\\d+)/.exec(span.className)[1]);
      const b = Number(/\\bb(\\d+)/.exec(span.className)[1]);
      for (const character of span.textContent) {
        text += character;
        colour += f.toString(16) + b.toString(16);
      }
    }
    rows.push(text);
    colours.push(colour);
  }
  const cursor = document.getElementById("cursor");
  return {
    rows, colours,
    cursor: { row: Number(cursor.dataset.row), column: Number(cursor.dataset.column),
              visible: cursor.style.display !== "none", block: cursor.classList.contains("block") },
  };
"""


def read_screen():
    return browser.js(READ_SCREEN)


def row_holds(row, text):
    browser.wait("const rows = document.querySelectorAll('#screen > .row');"
                 "return rows.length >= args[0] && rows[args[0] - 1].textContent.includes(args[1]);", row, text)


def probe(expression):
    return browser.js(f"return window.zeitbogenProbe.run.{expression};")


def wait_frames_beyond(count):
    browser.wait("return window.zeitbogenProbe.run.frames > args[0]", count)


def wait_exit():
    browser.wait("return window.zeitbogenProbe.run.exitCode !== null")
    return probe("exitCode")


def text_of(selector):
    return browser.js("return document.querySelector(arguments[0]).textContent;", selector)


def visible(selector):
    return browser.js("const e = document.querySelector(arguments[0]);"
                      "return !!e && !e.hidden && e.getClientRects().length > 0;", selector)


def press(name):
    key, code, key_code, modifiers, text = NAMED_KEYS[name]
    browser.key(key, code, text, modifiers, key_code)


def type_text(text):
    for character in text:
        key, code, key_code = character_facts(character)
        browser.key(key, code, character, (), key_code)


# The keydown facts of a token of a burst: a named key, or characters.
def key_events_of(token):
    if token in NAMED_KEYS:
        key, code, _, modifiers, _ = NAMED_KEYS[token]
        return [{"key": key, "code": code, "ctrlKey": "Control" in modifiers}]
    return [{"key": c, "code": character_facts(c)[1]} for c in token]


def paste(text):
    browser.js("""
      const data = new DataTransfer();
      data.setData("text/plain", arguments[0]);
      document.body.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    """, text)


# The key for "Hit any key", once the program waits for it (it drops the
# keys that come before).
def acknowledge(name):
    browser.wait("return window.zeitbogenProbe.run.waitingForKey")
    press(name)


# One case's steps in the page: its snapshots and exit code.
def run_case(case):
    result = {"snapshots": {}, "exit": None, "ended": {}}
    for verb, argument in case["steps"]:
        if verb == "wait":
            row, _, text = argument.partition(" ")
            row_holds(int(row), text)
        elif verb == "type":
            type_text(argument)
        elif verb == "press":
            press(argument)
        elif verb == "burst":
            # Dispatched in one go, so that the program sees them all waiting.
            events = [e for token in argument.split(" ") for e in key_events_of(token)]
            browser.js("""
              for (const facts of arguments[0]) {
                dispatchEvent(new KeyboardEvent("keydown", { ...facts, bubbles: true, cancelable: true }));
              }
            """, events)
        elif verb == "paste":
            paste(argument.replace("\\n", "\n"))
        elif verb == "acknowledge":
            acknowledge(argument)
        elif verb == "exit":
            result["exit"] = wait_exit()
        elif verb == "snapshot":
            result["snapshots"][argument] = read_screen()
            result["ended"][argument] = result["exit"] is not None
        else:
            raise RuntimeError(f"unknown step {verb}")
    return result


def visible_colours(screen):
    # A blank's foreground is not seen (and a terminal need not send it).
    return ["".join(("-" if glyph == " " else colours[2 * c]) + colours[2 * c + 1]
                    for c, glyph in enumerate(screen["rows"][r]))
            for r, colours in enumerate(screen["colours"])]


def compare_case(case):
    query = f"?columns={case['columns']}&rows={case['rows']}" if (case["columns"], case["rows"]) != (80, 25) else ""
    open_page(query)
    result = run_case(case)
    if case["name"] == "typical":
        browser.driver.save_screenshot(str(SCREENSHOTS / "screenshot-typical.png"))
    expected = native[case["name"]]
    equal(expected["failure"], "", "the terminal run failed")
    equal(result["exit"], expected["exit"], "exit code")
    for name, shown in result["snapshots"].items():
        terminal = expected["snapshots"][name]
        equal(shown["rows"], terminal["rows"], f"{name}: rows")
        equal(visible_colours(shown), visible_colours(terminal), f"{name}: colours")
        # At the end the terminal shows its cursor for the shell; the page
        # has none to show.
        if not result["ended"][name]:
            equal(shown["cursor"], terminal["cursor"], f"{name}: cursor")
        else:
            equal(shown["cursor"]["visible"], False, f"{name}: cursor after the end")
    result["status"] = text_of("#status")
    result["restart visible"] = visible("#restart")
    results[case["name"]] = result
    return result


for each in CASES:
    def case_test(case=each):
        compare_case(case)
    case_test.__name__ = f"the page's screen is the terminal's: {each['name']}"
    test(case_test)


def trimmed(rows):
    return [row.rstrip() for row in rows]


def rows_show(case, snapshot, expected):
    """the case's snapshot shows each text on its row (0-based), blanks at the end aside"""
    rows = trimmed(results[case]["snapshots"][snapshot]["rows"])
    for row, text in expected.items():
        equal(rows[row], text, f"{case} {snapshot} row {row}")


@test
def typical_dialogue():
    """the typical dialogue: rows, colours, cursor, the end line"""
    result = results["typical"]
    snapshot = result["snapshots"]["result"]
    rows_show("typical", "result", {
        3: "          L\u00c4NGE VERWANDLUNG von ZEITMASS in BOGENMASS",
        8: "          Stunden ....... 2",
        15: "          Grad .......... 37",
        16: "          Minuten(a) .... 35",
        17: "          Sekunden(a) ... 0",
        20: "                          press ENTER to finish",
    })

    def colour_at(row, column):
        return snapshot["colours"][row - 1][2 * (column - 1):2 * column]
    equal(colour_at(4, 11), "e0")   # yellow
    equal(colour_at(7, 11), "70")   # light grey
    equal(colour_at(21, 27), "c0")  # light red
    equal(snapshot["cursor"], {"row": 21, "column": 48, "visible": True, "block": False})
    equal(result["status"], "The program has ended with exit code 0.")
    equal(result["restart visible"], True)


@test
def editing_keys():
    """the editing keys; Ins gives the block cursor"""
    snapshots = results["editing-keys"]["snapshots"]
    equal(trimmed(snapshots["editing"]["rows"])[8], "          Stunden ....... 39456")
    equal(snapshots["inserting"]["cursor"]["block"], True)
    equal(snapshots["editing"]["cursor"]["block"], False)  # a cursor move ends insert mode
    equal(trimmed(snapshots["accepted"]["rows"])[9], "          Minuten(t) .... 4")


@test
def function_key_line():
    """the function-key line comes and goes"""
    snapshots = results["function-key-line"]["snapshots"]
    equal(trimmed(snapshots["shown"]["rows"])[24], "1       2       3       4       5       6       7       8       9       10")
    equal(trimmed(snapshots["hidden"]["rows"])[24], "")


@test
def break_key():
    """Ctrl-C: *Break*, Hit any key, exit code 130"""
    result = results["break"]
    rows_show("break", "end", {
        8: "          Stunden ....... 12*Break*",
        9: "Hit any key to return to system",
    })
    equal(result["exit"], 130)
    equal(result["status"], "The program has ended with exit code 130.")


@test
def overflow():
    """an overflow is reported, exit code 1"""
    result = results["overflow"]
    equal(trimmed(result["snapshots"]["end"]["rows"])[14], "Overflow in module TARVIN~1 at address 1F4A:0081")
    equal(result["exit"], 1)


@test
def redo_scrolls():
    """Redo from start scrolls the window; \u00e4 is typed as itself"""
    rows_show("redo-scrolls", "scrolled", {
        2: "          WERT IN STUNDEN, ZEITMINUTEN UND ZEITSEKUNDEN",
        10: "          Stunden ....... \u00e4",
        23: "          Stunden .......",
    })


@test
def type_ahead():
    """keys typed ahead are taken in order"""
    rows_show("type-ahead", "result", {
        9: "          Minuten(t) .... 4",
        15: "          Grad .......... 31",
        20: "                          press ENTER to finishx",
        22: "Redo from start",
    })


@test
def pasted_text():
    """a pasted text is typed"""
    equal(results["paste"]["snapshots"]["result"]["rows"], results["typical"]["snapshots"]["result"]["rows"])


@test
def other_text_modes():
    """43 and 50 rows, 40 columns"""
    equal(len(results["rows-43"]["snapshots"]["result"]["rows"]), 43)
    equal(trimmed(results["rows-43"]["snapshots"]["result"]["rows"])[15], "          Grad .......... 15")
    equal(len(results["rows-50"]["snapshots"]["result"]["rows"]), 50)
    equal(trimmed(results["rows-50"]["snapshots"]["result"]["rows"])[49][:9], "1       2")
    forty = results["columns-40"]["snapshots"]["wrapped"]["rows"]
    ok(all(len(row) == 40 for row in forty), "40 columns")
    equal(trimmed(forty)[24], "1       2       3       4       5")


@test
def no_text_mode_fits():
    """a size no text mode fits is the initialization error"""
    open_page("?columns=30&rows=25")
    equal(wait_exit(), 1)
    equal(text_of("#output").strip(), "Error during run-time initialization")


def finish_typical():
    row_holds(9, "Stunden .......")
    paste("2\n30\n20\n")
    row_holds(21, "press ENTER to finish")
    press("Enter")
    return wait_exit()


@test
def restart_runs_anew():
    """the restart runs the program anew"""
    open_page()
    finish_typical()
    browser.driver.find_element("id", "restart").click()
    row_holds(9, "Stunden .......")
    equal(visible("#restart"), False)
    fresh = read_screen()
    equal(fresh["rows"][15].strip(), "")
    type_text("7")
    press("Enter")
    row_holds(10, "Minuten(t) ....")
    equal(trimmed(read_screen()["rows"])[8], "          Stunden ....... 7")


@test
def frame_redraws_changed_rows():
    """a frame redraws only the rows that changed"""
    open_page()
    row_holds(9, "Stunden .......")
    before = (probe("frames"), probe("rowsDrawn"))
    type_text("1")
    row_holds(9, "....... 1")
    equal((probe("frames") - before[0], probe("rowsDrawn") - before[1]), (1, 1))


@test
def bell():
    """the bell for a key without meaning, none for F1"""
    open_page()
    row_holds(9, "Stunden .......")
    shown = probe("frames")
    press("F1")
    wait_frames_beyond(shown)
    equal(probe("bells"), 0)
    shown = probe("frames")
    press("Up")
    wait_frames_beyond(shown)
    equal(probe("bells"), 1)


@test
def keys_kept_from_browser():
    """keys the program takes are kept from the browser; copy and paste keys are not"""
    open_page()
    row_holds(9, "Stunden .......")
    browser.js("""
      window.defaultsPrevented = {};
      addEventListener("keydown", (event) => {
        window.defaultsPrevented[(event.ctrlKey ? "Control+" : "") + event.key] = event.defaultPrevented;
      });
    """)
    for name in ["Tab", "F5", "Backspace", "Ctrl-Left", "F12", "Shift", "Ctrl-V"]:
        press(name)
    equal(browser.js("return window.defaultsPrevented;"), {
        "Tab": True, "F5": True, "Backspace": True, "Control+ArrowLeft": True, "F12": True,
        "Shift": False, "Control+Control": False, "Control+v": False,
    })


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


@test
def static_web_server():
    """the same page from a static web server"""
    # Files only, as any static host serves them (on this machine's
    # loopback address).
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=str(WEB_DIR)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    browser.offline(False)  # for the loopback server alone
    try:
        collect_problems()
        browser.open(f"http://127.0.0.1:{server.server_address[1]}/")
        wait_started()
        row_holds(9, "Stunden .......")
        type_text("5")
        row_holds(9, "....... 5")
        errors = [e["message"] for e in browser.browser_log() if e["level"] == "SEVERE"]
        browser.requests()
        equal(errors, [])
    finally:
        browser.offline(True)
        server.shutdown()
        server.server_close()


# -- The first screen the page comes with ------------------------------------

def with_script_at_start(source, then):
    """then(), with source run in each new document before its own scripts."""
    added = browser.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": source})["identifier"]
    try:
        return then()
    finally:
        browser.cdp("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added})


@test
def first_screen_in_the_page():
    """the page comes with the program's first screen, the same the program then draws"""
    open_page()
    parsed = browser.js("return window.zeitbogenProbe.parsed;")
    equal(parsed["framesDrawn"], 0, "frames drawn by the program when the page was parsed")
    equal(len(parsed["rows"]), 25)
    drawn = browser.js("return window.zeitbogenProbe.markup();")
    equal(probe("frames"), 1)
    equal(parsed["rows"], drawn["rows"], "the rows the page came with and the program's first")
    equal(parsed["cursor"], drawn["cursor"], "the cursor the page came with and the program's first")


@test
def first_screen_only_where_it_fits():
    """the page's first screen stays only for the address it was made for"""
    for query, kept in (("?columns=40", False), ("?rows=43", False), ("?NO87=aus", False),
                        ("?columns=80&rows=25", True), ("?lang=en", True)):
        open_page(query)
        parsed = browser.js("return window.zeitbogenProbe.parsed;")
        equal((len(parsed["rows"]), parsed["cursor"]["display"] != "none"), (25, True) if kept else (0, False), query)


@test
def without_javascript():
    """with JavaScript off the page shows the first screen and says why keys do nothing"""
    browser.cdp("Emulation.setScriptExecutionDisabled", {"value": True})
    try:
        collect_problems()
        browser.open(PAGE)
        rows = browser.driver.find_elements("css selector", "#screen > .row")
        equal(len(rows), 25)
        ok("Stunden ......." in rows[8].text, f"row 9: {rows[8].text!r}")
        ok("JavaScript" in browser.driver.find_element("id", "no-script").text, "the page says why keys do nothing")
    finally:
        browser.cdp("Emulation.setScriptExecutionDisabled", {"value": False})


EARLY_KEYS = """
  document.addEventListener("DOMContentLoaded", () => {
    window.keysBeforeTheProgram = window.zeitbogenProbe.runs.length === 0;
    for (const key of "42") dispatchEvent(new KeyboardEvent("keydown", { key, code: `Digit${key}`, bubbles: true, cancelable: true }));
  });
"""


@test
def keys_before_the_program():
    """keys typed before the program runs are typed when it does"""
    with_script_at_start(EARLY_KEYS, open_page)
    row_holds(9, "....... 42")
    equal(browser.js("return window.keysBeforeTheProgram;"), True, "the keys came before the program ran")


@test
def program_that_cannot_load():
    """a browser that cannot unpack the program is told so, and keeps the page"""
    collect_problems()
    with_script_at_start("delete window.DecompressionStream;", lambda: browser.open(PAGE))
    browser.wait("return document.getElementById('status').textContent.includes('could not be loaded');")
    ok(visible("#restart"), "Start again is offered")
    equal(len(browser.js("return window.zeitbogenProbe.markup().rows;")), 25, "the first screen stays")


# -- What only a page has: touch, the key bar, restarts, the live region ------

def on_a_phone(enabled):
    """A phone held upright: 390 x 844, touch and no keyboard, or back to
    the desktop window."""
    if enabled:
        browser.cdp("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    else:
        browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})
        browser.cdp("Emulation.clearDeviceMetricsOverride")


def tap(selector):
    box = browser.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                     "return [r.left + r.width / 2, r.top + r.height / 2];", selector)
    point = [{"x": box[0], "y": box[1]}]
    browser.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
    browser.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


# Text as three kinds of on-screen keyboard send it: as inserted text, as
# a composition committed, and as keydown 229 ("Unidentified") with its
# text.
def insert_text(text):
    for character in text:
        browser.cdp("Input.insertText", {"text": character})


def compose(text):
    browser.cdp("Input.imeSetComposition", {"text": text[:-1] or text, "selectionStart": len(text) - 1, "selectionEnd": len(text) - 1})
    browser.cdp("Input.imeSetComposition", {"text": text, "selectionStart": len(text), "selectionEnd": len(text)})
    browser.cdp("Input.insertText", {"text": text})


def key_229(text):
    for character in text:
        facts = {"key": "Unidentified", "code": "", "windowsVirtualKeyCode": 229}
        browser.cdp("Input.dispatchKeyEvent", {"type": "rawKeyDown", **facts})
        browser.cdp("Input.insertText", {"text": character})
        browser.cdp("Input.dispatchKeyEvent", {"type": "keyUp", **facts})


def touch_typing(send):
    on_a_phone(True)
    try:
        open_page()
        row_holds(9, "Stunden .......")
        browser.js("document.activeElement.blur();")
        tap("#screen")
        equal(browser.js("return document.activeElement.id;"), "typing", "a tap focuses the text target")
        # The on-screen keyboard's Enter is a key of its own.
        send("\u00e4")
        press("Enter")
        row_holds(12, "Stunden .......")
        equal(trimmed(read_screen()["rows"])[8], "          Stunden ....... \u00e4", "\u00e4 typed as itself")
        equal(trimmed(read_screen()["rows"])[10], "Redo from start")
        lines = []
        for number, row, following in (("2", 12, "Minuten(t)"), ("30", 13, "Sekunden(t)"), ("20", 14, "press ENTER")):
            send(number)
            row_holds(row, number)
            lines.append(trimmed(read_screen()["rows"])[row - 1])
            press("Enter")
            row_holds(row + 1 if row < 14 else 24, following)
        equal(lines, ["          Stunden ....... 2", "          Minuten(t) .... 30", "          Sekunden(t) ... 20"])
        rows = trimmed(read_screen()["rows"])
        equal(rows[18:21], ["          Grad .......... 37", "          Minuten(a) .... 35", "          Sekunden(a) ... 0"])
        equal(browser.js("return document.activeElement.id;"), "typing", "kept focused while the program waits")
        if send is insert_text:
            browser.driver.save_screenshot(str(SCREENSHOTS / "screenshot-phone.png"))
        # The screen as wide as the phone, the key bar no higher than it
        # needs to be.
        sizes = browser.js("const s = document.getElementById('screen').getBoundingClientRect();"
                           "const k = document.getElementById('keys').getBoundingClientRect();"
                           "return { screen: s.width, keys: k.height, window: innerWidth, height: innerHeight };")
        ok(sizes["screen"] >= 0.95 * sizes["window"] and sizes["screen"] <= sizes["window"], f"the screen's width: {sizes}")
        ok(sizes["keys"] <= 0.12 * sizes["height"], f"the key bar's height: {sizes}")
    finally:
        on_a_phone(False)


@test
def touch_insert_text():
    """touch: text from an on-screen keyboard as inserted text (insertText)"""
    touch_typing(insert_text)


@test
def touch_composition():
    """touch: text from an input method's composition, on commit"""
    touch_typing(compose)


@test
def touch_keydown_229():
    """touch: keydown 229 with its text"""
    touch_typing(key_229)


@test
def desktop_nothing_twice():
    """a desktop's keys with the text target focused arrive once"""
    open_page()
    row_holds(9, "Stunden .......")
    equal(browser.js("return document.activeElement.id;"), "typing")
    type_text("2\u00e4")
    press("Enter")
    row_holds(12, "Stunden .......")
    equal(trimmed(read_screen()["rows"])[8], "          Stunden ....... 2\u00e4")


BAR = ["Escape", "Tab", "Insert", "Delete", "Home", "End", "Left", "Right", "Ctrl-Left", "Ctrl-Right",
       "Ctrl-End", "Ctrl-T", "Ctrl-C", "Enter"]


@test
def key_bar():
    """the key bar: each button gives what its key on a keyboard gives"""
    open_page()
    labels = browser.js("return [...document.querySelectorAll('#keys button')]"
                        ".map((b) => b.getAttribute('aria-label') || b.textContent);")
    equal(len(labels), len(BAR), f"the bar's buttons: {labels}")
    steps = ["1234", "Left", "Left", "Delete", "Home", "Insert", "9", "End", "Ctrl-Left", "Right", "Ctrl-Right",
             "Tab", "7", "Ctrl-End", "Escape", "5", "Home", "Ctrl-T", "Ctrl-T", "Enter", "Ctrl-T", "12", "Ctrl-C",
             "Enter"]

    def dialogue(by_bar):
        open_page()
        row_holds(9, "Stunden .......")
        screens = []
        for index, step in enumerate(steps):
            frames = probe("frames")
            if step not in BAR:
                type_text(step)
            elif by_bar:
                browser.js("document.querySelectorAll('#keys button')[arguments[0]].click();", BAR.index(step))
            else:
                press(step)
            if index == len(steps) - 1:
                wait_exit()
            else:
                browser.wait("const run = window.zeitbogenProbe.run; return run.frames > args[0] && run.waitingForKey", frames)
            screens.append((step, read_screen()))
        return screens, wait_exit()

    keyboard, keyboard_exit = dialogue(False)
    bar, bar_exit = dialogue(True)
    for (step, by_key), (_, by_button) in zip(keyboard, bar):
        equal(by_button, by_key, f"after {step}")
    equal((bar_exit, keyboard_exit), (130, 130))
    # The function-key line was reached without Ctrl-T.
    ok(any(s["rows"][24].startswith("1       2") for step, s in bar if step == "Ctrl-T"), "the function-key line")


@test
def restarts():
    """25 restarts: one screen each time, the memory of the first"""
    open_page()
    heaps = []
    for restart in range(26):
        finish_typical()
        browser.driver.find_element("id", "restart").click()
        row_holds(9, "Stunden .......")
        shown = browser.js("return { rows: document.querySelectorAll('.row').length,"
                           " height: document.documentElement.scrollHeight, window: innerHeight,"
                           " said: (document.getElementById('spoken') || {}).textContent || '',"
                           " output: document.getElementById('output').textContent };")
        equal(shown["rows"], 25, f"rows after restart {restart + 1}")
        ok(shown["height"] <= shown["window"], f"the page fits its window after restart {restart + 1}: {shown}")
        ok("Grad" not in shown["said"] and "ended" not in shown["said"], f"nothing said of the run before: {shown['said']}")
        equal(trimmed(read_screen()["rows"])[15], "")
        if restart in (0, 25):
            heaps.append(browser.heap())
    browser.driver.save_screenshot(str(SCREENSHOTS / "screenshot-restarted.png"))
    # No run before is held: its instance (and its WebAssembly memory, which
    # the JavaScript heap does not count) went with the collection.
    equal(browser.js("return window.zeitbogenProbe.runs.map((run, i) => run.instance.deref() ? i : -1).filter((i) => i >= 0);"),
          [26], "the runs still held")
    # Within the browser's noise (code it optimises as the runs warm it up,
    # its bounded buffer of layout shifts, the probe's record of each run):
    # a run left behind would keep its instance's objects, some 30 kB of
    # this heap each time.
    ok(heaps[1] <= heaps[0] * 1.1 + 256 * 1024, f"heap after the first and the 25th restart: {heaps}")


# The live region as a screen reader has it: the accessibility tree's
# polite live region and the lines in it.
def spoken_lines():
    tree = browser.cdp("Accessibility.getFullAXTree")["nodes"]
    by_id = {node["nodeId"]: node for node in tree}
    regions = [node for node in tree
               if any(p["name"] == "live" and p["value"]["value"] == "polite" for p in node.get("properties", []))
               and not any(p["name"] == "live" for p in by_id.get(node.get("parentId"), {}).get("properties", []))]
    equal(len(regions), 1, "one polite live region")
    lines = []

    def walk(node):
        if node.get("role", {}).get("value") == "StaticText":
            lines.append(node["name"]["value"])
            return
        for child in node.get("childIds", []):
            if child in by_id:
                walk(by_id[child])
    walk(regions[0])
    return lines


@test
def live_region_typical():
    """the live region: the typical run, said line by line, not key by key"""
    open_page()
    row_holds(9, "Stunden .......")
    for number, row, prompt in (("2", 10, "Minuten(t)"), ("30", 11, "Sekunden(t)"), ("20", 21, "press ENTER")):
        type_text(number)
        press("Enter")
        row_holds(row, prompt)
    press("Enter")
    wait_exit()
    lines = spoken_lines()
    expected_in_order = ["L\u00c4NGE VERWANDLUNG von ZEITMASS in BOGENMASS", "Stunden .......", "Stunden ....... 2",
                         "Minuten(t) ....", "Minuten(t) .... 30", "Sekunden(t) ...", "Sekunden(t) ... 20",
                         "Grad .......... 37", "Minuten(a) .... 35", "Sekunden(a) ... 0", "press ENTER to finish",
                         "The program has ended with exit code 0."]
    at = [lines.index(line) if line in lines else -1 for line in expected_in_order]
    ok(-1 not in at and at == sorted(at), f"said in order: {lines}")
    ok("Minuten(t) .... 3" not in lines, f"not key by key: {lines}")
    for line in expected_in_order:
        equal(lines.count(line), 1, f"{line!r} said once: {lines}")
    languages = browser.js("""
      const spoken = [...document.querySelectorAll('#spoken p')];
      return { page: document.documentElement.lang, screen: document.getElementById('screen').lang,
               status: document.getElementById('status').closest('[lang]').lang,
               keys: document.getElementById('keys').closest('[lang]').lang,
               program: spoken.filter((p) => !p.textContent.startsWith('The program')).map((p) => p.closest('[lang]').lang),
               end: spoken.filter((p) => p.textContent.startsWith('The program')).map((p) => p.closest('[lang]').lang) };
    """)
    equal({k: languages[k] for k in ("page", "screen", "status", "keys")},
          {"page": "en", "screen": "de", "status": "en", "keys": "en"})
    ok(set(languages["program"]) == {"de"} and languages["end"] == ["en"], f"languages: {languages}")


@test
def live_region_redo_and_break():
    """the live region: Redo from start, *Break* and the end"""
    open_page()
    row_holds(9, "Stunden .......")
    type_text("abc")
    press("Enter")
    row_holds(12, "Stunden .......")
    type_text("12")
    press("Ctrl-C")
    row_holds(13, "Hit any key to return to system")
    acknowledge("Enter")
    wait_exit()
    lines = spoken_lines()
    for line in ["Stunden ....... abc", "Redo from start", "Stunden ....... 12*Break*", "Hit any key to return to system",
                 "The program has ended with exit code 130."]:
        ok(line in lines, f"{line!r} said: {lines}")
    ok(lines.index("Redo from start") < lines.index("Stunden ....... 12*Break*"), f"in order: {lines}")
    ok(not any(line in lines for line in ("Stunden ....... a", "Stunden ....... ab", "Stunden ....... 1")), f"not key by key: {lines}")


@test
def zoom_enlarges_text():
    """the browser's zoom enlarges the screen's text; the screen fits the window"""
    open_page()
    row_holds(9, "Stunden .......")
    measure = ("const r = document.getElementById('screen').getBoundingClientRect();"
               "return { text: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize) * devicePixelRatio,"
               " width: r.width, height: r.bottom, window: [innerWidth, innerHeight] };")
    before = browser.js(measure)
    ok(before["width"] <= before["window"][0] and before["height"] <= before["window"][1], f"fits the window: {before}")
    # 200 %: half as many CSS pixels, each two device pixels.
    browser.cdp("Emulation.setDeviceMetricsOverride", {"width": 512, "height": 320, "deviceScaleFactor": 2, "mobile": False})
    try:
        browser.wait("return devicePixelRatio === 2")
        browser.wait("return parseFloat(getComputedStyle(document.getElementById('screen')).fontSize) * devicePixelRatio > args[0] * 1.5",
                     before["text"], timeout=5)
    finally:
        browser.cdp("Emulation.clearDeviceMetricsOverride")


@test
def copy_as_text():
    """Copy screen as text: the screen's rows on the clipboard"""
    open_page()
    browser.cdp("Browser.grantPermissions", {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    row_holds(9, "Stunden .......")
    paste("2\n30\n20\n")
    row_holds(21, "press ENTER to finish")
    shown = trimmed(read_screen()["rows"])
    browser.driver.find_element("id", "copy").click()
    browser.wait("return document.getElementById('spoken').textContent.includes('copied')")
    text = browser.driver.execute_async_script(
        "const done = arguments[0]; navigator.clipboard.readText().then(done, (e) => done('failed: ' + e));")
    equal(text, "\n".join(shown).rstrip("\n") + "\n")


def screen_holds(text):
    browser.wait("return [...document.querySelectorAll('#screen > .row')].some((row) => row.textContent.includes(args[0]));", text)


@test
def long_pasted_line():
    """a pasted line longer than the editor holds: what fits is entered"""
    open_page()
    row_holds(9, "Stunden .......")
    paste(" " * 250 + "12345678901\n")
    screen_holds("Minuten(t) ....")
    paste("0\n0\n")
    screen_holds("press ENTER to finish")
    ok("          Grad .......... 185175" in trimmed(read_screen()["rows"]), f"{read_screen()['rows']}")


@test
def paste_of_ten_thousand():
    """a 10,000-character paste: the first 255 characters and the Enter"""
    open_page()
    row_holds(9, "Stunden .......")
    paste("1" * 10000 + "\n")
    screen_holds("Redo from start")
    rows = trimmed(read_screen()["rows"])
    equal("".join(rows[8:12]).count("1"), 255)
    equal(rows[13:16], ["Overflow", "Redo from start", "          Stunden ......."])


@test
def no_problems():
    """no page errors, no console errors, no requests beyond the page"""
    collect_problems()
    equal(problems, [])


def main():
    global browser
    wanted = sys.argv[1:]
    native.update(json.loads(subprocess.run([PTY_CASES, str(CASES_FILE)], check=True, capture_output=True,
                                            encoding="utf-8").stdout))
    browser = Browser()
    failed = 0
    try:
        for function in tests:
            name = (function.__doc__ or function.__name__).strip().splitlines()[0]
            if wanted and not any(w in name or w in function.__name__ for w in wanted):
                continue
            try:
                function()
                print(f"ok - {name}", flush=True)
            except Exception:  # noqa: BLE001 - every failure is reported, the next test runs
                failed += 1
                print(f"not ok - {name}", flush=True)
                traceback.print_exc()
    finally:
        browser.close()
    print(f"{failed} failed" if failed else "all passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
