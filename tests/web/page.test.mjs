// The page in headless Chromium: the cases of cases.txt, their screens read
// back from the page's text and compared with what the Linux program shows
// in a pseudo-terminal for the same keys, and what only a page has (the
// restart, the text modes asked for in the address, no errors, no requests
// beyond the page's own files).
//
// ZEITBOGEN_WEB_DIR: the page (build/web); ZEITBOGEN_PTY_CASES: the
// native build's zb_pty_cases; ZEITBOGEN_SCREENSHOT: where the typical
// result's picture goes.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

import { launchBrowser } from "./browser.mjs";
import { browserKeys, readCases } from "./cases.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const sourceDir = join(here, "..", "..");
const webDir = process.env.ZEITBOGEN_WEB_DIR || join(sourceDir, "build", "web");
const ptyCases = process.env.ZEITBOGEN_PTY_CASES || join(sourceDir, "build", "default", "tests", "web", "zb_pty_cases");
const screenshotPath = process.env.ZEITBOGEN_SCREENSHOT || join(webDir, "screenshot-typical.png");
const casesFile = join(here, "cases.txt");
const cases = readCases(casesFile);

const pageAddress = (query = "") => pathToFileURL(join(webDir, "index.html")).href + query;
const waitOptions = { timeout: 20000, polling: "raf" };

let browser;
const problems = [];  // page errors, console errors, requests beyond the page's files
let native;

before(async () => {
  native = JSON.parse(execFileSync(ptyCases, [casesFile], { encoding: "utf8" }));
  browser = await launchBrowser();
});
after(async () => { await browser.close(); });

async function openPage(query) {
  const page = await browser.context.newPage();
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(pathToFileURL(webDir).href) && !url.startsWith("data:")) problems.push(`request: ${url}`);
  });
  await page.goto(pageAddress(query));
  return page;
}

// The screen as the page shows it: each row's text, and per cell the
// foreground and background colour numbers (two hex digits), read from
// the page's rows of spans; the cursor.
function readScreen(page) {
  return page.evaluate(() => {
    const run = window.zeitbogen.run;
    const rows = [];
    const colours = [];
    for (const row of run.rowElements) {
      let text = "";
      let colour = "";
      for (const span of row.children) {
        const f = Number(/\bf(\d+)/.exec(span.className)[1]);
        const b = Number(/\bb(\d+)/.exec(span.className)[1]);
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
      rows,
      colours,
      cursor: { row: Number(cursor.dataset.row), column: Number(cursor.dataset.column),
                visible: cursor.style.display !== "none", block: cursor.classList.contains("block") },
      blinking: [...document.querySelectorAll("#screen .k")].length,
    };
  });
}

const rowHolds = (page, row, text) =>
  page.waitForFunction(([r, t]) => {
    const run = window.zeitbogen.run;
    return run && run.rowElements.length >= r && run.rowElements[r - 1].textContent.includes(t);
  }, [row, text], waitOptions);

async function press(page, name) {
  const key = browserKeys[name];
  assert.ok(key, `no key named ${name}`);
  await page.keyboard.press(key);
}

// One key press per character, as a person types. A character a US layout
// lacks comes from the key a German one has it on (keyboard.type would
// insert it without a key).
const germanKeys = { "\u00e4": "Quote", "\u00f6": "Semicolon", "\u00fc": "BracketLeft", "\u00df": "Minus" };
async function typeCharacter(page, character) {
  if (/^[\x20-\x7e]$/.test(character)) {
    await page.keyboard.press(character);
    return;
  }
  const cdp = await page.context().newCDPSession(page);
  const facts = { key: character, code: germanKeys[character] || "", text: character, unmodifiedText: character };
  await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", ...facts });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...facts });
  await cdp.detach();
}

// The keydown facts of a token of a burst: a named key, or characters.
const namedKeyFacts = {
  "Enter": { key: "Enter", code: "Enter" }, "Left": { key: "ArrowLeft", code: "ArrowLeft" },
  "Right": { key: "ArrowRight", code: "ArrowRight" }, "Home": { key: "Home", code: "Home" },
  "End": { key: "End", code: "End" }, "Backspace": { key: "Backspace", code: "Backspace" },
  "Delete": { key: "Delete", code: "Delete" }, "Ctrl-C": { key: "c", code: "KeyC", ctrlKey: true },
};
function keyEventsOf(token) {
  if (namedKeyFacts[token]) return [namedKeyFacts[token]];
  return [...token].map((c) => ({ key: c, code: /\d/.test(c) ? `Digit${c}` : /[a-z]/i.test(c) ? `Key${c.toUpperCase()}` : "" }));
}

// One case's steps in a fresh page: its snapshots and exit code.
async function runCase(c, page) {
  const result = { snapshots: {}, exit: null, ended: {} };
  for (const { verb, argument } of c.steps) {
    if (verb === "wait") {
      const blank = argument.indexOf(" ");
      await rowHolds(page, Number(argument.slice(0, blank)), argument.slice(blank + 1));
    } else if (verb === "type") {
      for (const character of argument) await typeCharacter(page, character);
    } else if (verb === "press") {
      await press(page, argument);
    } else if (verb === "burst") {
      // Dispatched in one go, so that the program sees them all waiting.
      const events = argument.split(" ").flatMap((token) => keyEventsOf(token));
      await page.evaluate((list) => {
        for (const facts of list) {
          dispatchEvent(new KeyboardEvent("keydown", { ...facts, bubbles: true, cancelable: true }));
        }
      }, events);
    } else if (verb === "paste") {
      await page.evaluate((text) => {
        const data = new DataTransfer();
        data.setData("text/plain", text);
        document.body.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
      }, argument.replaceAll("\\n", "\n"));
    } else if (verb === "acknowledge") {
      await page.waitForFunction(() => window.zeitbogen.run.waitingForKey, null, waitOptions);
      await press(page, argument);
    } else if (verb === "exit") {
      await page.waitForFunction(() => window.zeitbogen.run.exitCode !== null, null, waitOptions);
      result.exit = await page.evaluate(() => window.zeitbogen.run.exitCode);
    } else if (verb === "snapshot") {
      result.snapshots[argument] = await readScreen(page);
      result.ended[argument] = result.exit !== null;
    } else {
      throw new Error(`unknown step ${verb}`);
    }
  }
  return result;
}

const visibleColours = (screen) => screen.colours.map((colours, r) =>
  [...screen.rows[r]].map((glyph, c) => (glyph === " " ? "-" : colours[2 * c]) + colours[2 * c + 1]).join(""));

const results = {};

describe("the page's screens are the terminal's", () => {
  for (const c of cases) {
    test(c.name, async () => {
      const query = c.columns !== 80 || c.rows !== 25 ? `?columns=${c.columns}&rows=${c.rows}` : "";
      const page = await openPage(query);
      const result = await runCase(c, page);
      if (c.name === "typical") await page.screenshot({ path: screenshotPath });
      results[c.name] = { ...result, page };
      const expected = native[c.name];
      assert.equal(expected.failure, "", `the terminal run failed: ${expected.failure}`);
      assert.equal(result.exit, expected.exit);
      for (const [name, shown] of Object.entries(result.snapshots)) {
        const terminal = expected.snapshots[name];
        assert.deepEqual(shown.rows, terminal.rows, `${name}: rows`);
        // A blank's foreground is not seen (and a terminal need not send it).
        assert.deepEqual(visibleColours(shown), visibleColours(terminal), `${name}: colours`);
        // At the end the terminal shows its cursor for the shell; the page
        // has none to show.
        if (!result.ended[name]) assert.deepEqual(shown.cursor, terminal.cursor, `${name}: cursor`);
        else assert.equal(shown.cursor.visible, false, `${name}: cursor after the end`);
      }
      if (result.exit === null) await page.close();
    });
  }
});

const trimmed = (rows) => rows.map((row) => row.trimEnd());

describe("what the page shows", () => {
  test("the typical dialogue: rows, colours, cursor, the end line", async () => {
    const { snapshots, page } = results.typical;
    const rows = trimmed(snapshots.result.rows);
    assert.equal(rows[3], "          L\u00c4NGE VERWANDLUNG von ZEITMASS in BOGENMASS");
    assert.equal(rows[8], "          Stunden ....... 2");
    assert.equal(rows[15], "          Grad .......... 37");
    assert.equal(rows[16], "          Minuten(a) .... 35");
    assert.equal(rows[17], "          Sekunden(a) ... 0");
    assert.equal(rows[20], "                          press ENTER to finish");
    const colourAt = (row, column) => snapshots.result.colours[row - 1].slice(2 * (column - 1), 2 * column);
    assert.equal(colourAt(4, 11), "e0");   // yellow
    assert.equal(colourAt(7, 11), "70");   // light grey
    assert.equal(colourAt(21, 27), "c0");  // light red
    assert.deepEqual(snapshots.result.cursor, { row: 21, column: 48, visible: true, block: false });
    assert.equal(await page.textContent("#status"), "The program has ended with exit code 0.");
    assert.equal(await page.isVisible("#restart"), true);
  });

  test("the editing keys; Ins gives the block cursor", () => {
    const { snapshots } = results["editing-keys"];
    assert.equal(trimmed(snapshots.editing.rows)[8], "          Stunden ....... 39456");
    assert.equal(snapshots.inserting.cursor.block, true);
    assert.equal(snapshots.editing.cursor.block, false);  // a cursor move ends insert mode
    assert.equal(trimmed(snapshots.accepted.rows)[9], "          Minuten(t) .... 4");
  });

  test("the function-key line comes and goes", () => {
    const { snapshots } = results["function-key-line"];
    assert.equal(trimmed(snapshots.shown.rows)[24], "1       2       3       4       5       6       7       8       9       10");
    assert.equal(trimmed(snapshots.hidden.rows)[24], "");
  });

  test("Ctrl-C: *Break*, Hit any key, exit code 130", async () => {
    const { snapshots, exit, page } = results.break;
    const rows = trimmed(snapshots.end.rows);
    assert.equal(rows[8], "          Stunden ....... 12*Break*");
    assert.equal(rows[9], "Hit any key to return to system");
    assert.equal(exit, 130);
    assert.equal(await page.textContent("#status"), "The program has ended with exit code 130.");
  });

  test("an overflow is reported, exit code 1", () => {
    const { snapshots, exit } = results.overflow;
    assert.equal(trimmed(snapshots.end.rows)[14], "Overflow in module TARVIN~1 at address 1F4A:0081");
    assert.equal(exit, 1);
  });

  test("Redo from start scrolls the window; \u00e4 is typed as itself", () => {
    const rows = trimmed(results["redo-scrolls"].snapshots.scrolled.rows);
    assert.equal(rows[2], "          WERT IN STUNDEN, ZEITMINUTEN UND ZEITSEKUNDEN");
    assert.equal(rows[10], "          Stunden ....... \u00e4");
    assert.equal(rows[23], "          Stunden .......");
  });

  test("keys typed ahead are taken in order", () => {
    const rows = trimmed(results["type-ahead"].snapshots.result.rows);
    assert.equal(rows[9], "          Minuten(t) .... 4");
    assert.equal(rows[15], "          Grad .......... 31");
    assert.equal(rows[20], "                          press ENTER to finishx");
    assert.equal(rows[22], "Redo from start");
  });

  test("a pasted text is typed", () => {
    assert.deepEqual(results.paste.snapshots.result.rows, results.typical.snapshots.result.rows);
  });

  test("43 and 50 rows, 40 columns", async () => {
    assert.equal(results["rows-43"].snapshots.result.rows.length, 43);
    assert.equal(trimmed(results["rows-43"].snapshots.result.rows)[15], "          Grad .......... 15");
    assert.equal(results["rows-50"].snapshots.result.rows.length, 50);
    assert.equal(trimmed(results["rows-50"].snapshots.result.rows)[49].slice(0, 9), "1       2");
    const forty = results["columns-40"].snapshots.wrapped.rows;
    assert.ok(forty.every((row) => row.length === 40));
    assert.equal(trimmed(forty)[24], "1       2       3       4       5");
  });

  test("a size no text mode fits is the initialization error", async () => {
    const page = await openPage("?columns=30&rows=25");
    await page.waitForFunction(() => window.zeitbogen.run.exitCode !== null, null, waitOptions);
    assert.equal(await page.evaluate(() => window.zeitbogen.run.exitCode), 1);
    assert.equal((await page.textContent("#output")).trim(), "Error during run-time initialization");
    await page.close();
  });

  test("the restart runs the program anew", async () => {
    const { page } = results.typical;
    await page.click("#restart");
    await rowHolds(page, 9, "Stunden .......");
    assert.equal(await page.isVisible("#restart"), false);
    const fresh = await readScreen(page);
    assert.equal(fresh.rows[15].trim(), "");
    await page.keyboard.press("7");
    await page.keyboard.press("Enter");
    await rowHolds(page, 10, "Minuten(t) ....");
    assert.equal(trimmed((await readScreen(page)).rows)[8], "          Stunden ....... 7");
  });

  test("a frame redraws only the rows that changed", async () => {
    const page = await openPage("");
    await rowHolds(page, 9, "Stunden .......");
    const counts = () => page.evaluate(() => ({ frames: window.zeitbogen.run.frames, rows: window.zeitbogen.run.rowsDrawn }));
    const before = await counts();
    await page.keyboard.press("1");
    await rowHolds(page, 9, "....... 1");
    const after = await counts();
    assert.deepEqual({ frames: after.frames - before.frames, rows: after.rows - before.rows }, { frames: 1, rows: 1 });
    await page.close();
  });

  test("the bell for a key without meaning, none for F1", async () => {
    const page = await openPage("");
    await rowHolds(page, 9, "Stunden .......");
    const bells = () => page.evaluate(() => window.zeitbogen.run.bells);
    const frames = () => page.evaluate(() => window.zeitbogen.run.frames);
    let shown = await frames();
    await page.keyboard.press("F1");
    await page.waitForFunction((n) => window.zeitbogen.run.frames > n, shown, waitOptions);
    assert.equal(await bells(), 0);
    shown = await frames();
    await page.keyboard.press("ArrowUp");
    await page.waitForFunction((n) => window.zeitbogen.run.frames > n, shown, waitOptions);
    assert.equal(await bells(), 1);
    await page.close();
  });

  test("keys the program takes are kept from the browser; copy and paste keys are not", async () => {
    const page = await openPage("");
    await rowHolds(page, 9, "Stunden .......");
    await page.evaluate(() => {
      window.defaultsPrevented = {};
      addEventListener("keydown", (event) => {
        window.defaultsPrevented[(event.ctrlKey ? "Control+" : "") + event.key] = event.defaultPrevented;
      });
    });
    for (const key of ["Tab", "F5", "Backspace", "Control+ArrowLeft", "F12", "Shift", "Control+v"]) {
      await page.keyboard.press(key);
    }
    assert.deepEqual(await page.evaluate(() => window.defaultsPrevented), {
      "Tab": true, "F5": true, "Backspace": true, "Control+ArrowLeft": true, "F12": true,
      "Shift": false, "Control+Control": false, "Control+v": false,
    });
    await page.close();
  });

  test("the same page from a static web server", async () => {
    // Files only, as any static host serves them (on this machine's
    // loopback address).
    const server = createServer(async (request, response) => {
      const path = new URL(request.url, "http://localhost").pathname;
      try {
        const body = await readFile(join(webDir, path === "/" ? "index.html" : path.slice(1)));
        response.writeHead(200, { "Content-Type": path.endsWith(".png") ? "image/png" : "text/html; charset=utf-8" });
        response.end(body);
      } catch {
        response.writeHead(404).end();
      }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    await browser.context.setOffline(false);  // for the loopback server alone
    try {
      const page = await browser.context.newPage();
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await rowHolds(page, 9, "Stunden .......");
      await page.keyboard.press("5");
      await rowHolds(page, 9, "....... 5");
      assert.deepEqual(errors, []);
      await page.close();
    } finally {
      await browser.context.setOffline(true);
      server.close();
    }
  });

  test("no page errors, no console errors, no requests beyond the page", () => {
    assert.deepEqual(problems, []);
  });
});
