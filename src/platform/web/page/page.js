// The page around the program: draws the screen the program sends, hands
// it the page's keys, pastes and the text of on-screen keyboards, tells a
// screen reader what a person at the screen would notice, sounds the bell,
// and tells when it has ended. Every start makes a fresh instance of the
// program (createZeitbogen, from zeitbogen.js) on a cleared screen. The
// page comes with the program's first screen in it, and the program's code
// and WebAssembly compressed in it (make_page.js): the first screen is
// painted as soon as a plain page's would be, and the program is unpacked,
// compiled and started after that paint. Keys typed before it runs wait
// for it.
"use strict";

(() => {
  const root = document.documentElement;
  const screen = document.getElementById("screen");
  const cursor = document.getElementById("cursor");
  const typing = document.getElementById("typing");
  const spoken = document.getElementById("spoken");
  const keys = document.getElementById("keys");
  const status = document.getElementById("status");
  const restart = document.getElementById("restart");
  const copy = document.getElementById("copy");
  const output = document.getElementById("output");

  // The size asked for, as a terminal window's: ?columns=40, ?rows=43.
  const parameters = new URLSearchParams(location.search);
  const wholeNumber = (text, fallback) => (/^\d{1,4}$/.test(text || "") ? Number(text) : fallback);
  const columns = wholeNumber(parameters.get("columns"), 80);
  const rows = wholeNumber(parameters.get("rows"), 25);
  // The page's environment: ?NO87=text is the NO87 entry.
  const environment = parameters.has("NO87") ? `NO87=${parameters.get("NO87")}` : "";

  // The text modes offered keep the page's other settings (NO87).
  for (const link of document.querySelectorAll("#modes a")) {
    const mode = new URLSearchParams(link.search);
    const wanted = new URLSearchParams(parameters);
    wanted.set("columns", mode.get("columns"));
    wanted.set("rows", mode.get("rows"));
    link.search = wanted.toString();
    if (Number(mode.get("columns")) === columns && Number(mode.get("rows")) === rows) link.setAttribute("aria-current", "page");
  }

  // -- The screen's size: fitted to the window, and larger or smaller with
  // the browser's zoom (which changes the pixel ratio) since the start. ----
  const startRatio = devicePixelRatio || 1;
  const followZoom = () => root.style.setProperty("--zoom", String((devicePixelRatio || 1) / startRatio));
  addEventListener("resize", followZoom);

  // -- The bell: a short tone, or a flash where sound cannot start ----------
  let audio = null;
  function ringBell() {
    try {
      audio = audio || new AudioContext();
      if (audio.state !== "running") audio.resume();
    } catch (e) {
      audio = null;
    }
    if (audio && audio.state === "running") {
      const tone = audio.createOscillator();
      const level = audio.createGain();
      tone.type = "square";
      tone.frequency.value = 880;
      level.gain.value = 0.04;
      tone.connect(level).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.12);
    } else {
      screen.classList.add("flash");
      setTimeout(() => screen.classList.remove("flash"), 120);
    }
  }

  // -- What a screen reader hears: the lines that came up --------------------
  // Said in the program's language unless told otherwise; the last ones stay.
  function say(lines, language = "de") {
    for (const line of lines) {
      const said = document.createElement("p");
      if (language !== "en") said.lang = language;
      said.textContent = line;
      spoken.append(said);
    }
    while (spoken.childElementCount > 60) spoken.firstElementChild.remove();
  }

  // The rows of `now` that a person would see come up since `before`: the
  // rows that changed, but not those that only moved with a scrolled window.
  function newLines(before, now) {
    let shift = 0;
    let best = 0;
    for (let k = 1; k < now.length; ++k) {
      let same = 0;
      for (let r = 0; r + k < before.length; ++r) if (now[r].trim() && now[r] === before[r + k]) ++same;
      if (same > best) { best = same; shift = k; }
    }
    const lines = [];
    for (let r = 0; r < now.length; ++r) {
      const text = now[r].trimEnd();
      if (!text.trim() || now[r] === before[r] || (shift && now[r] === before[r + shift])) continue;
      lines.push(text.trim());
    }
    return lines;
  }

  // -- The controls, once the first screen is painted --------------------------
  // Until then they take no time (the style sheet leaves them out), and
  // nothing is focused: a focus would lay the page out before its time.
  let shown = false;
  function showControls() {
    if (shown) return;
    shown = true;
    root.classList.remove("starting");
    if (running() && (document.activeElement === document.body || document.activeElement === null)) typing.focus({ preventScroll: true });
  }
  const afterPaint = (then) => requestAnimationFrame(() => setTimeout(then, 0));

  // -- One run of the program ------------------------------------------------
  const keyTextEncoder = new TextEncoder();
  class Run {
    constructor() {
      this.columns = columns;
      this.rows = rows;
      this.environment = environment;
      this.rowElements = [];
      this.texts = [];
      this.heard = [];         // the rows as a screen reader was last told them
      this.heardRow = 0;
      this.cursorRow = 0;
      this.over = false;
      this.pending = [];  // key facts from before the program could take them
      this.wakeUp = null;
      this.module = null;
    }

    // -- Called by the program -------------------------------------------
    openScreen(width, height) {
      root.style.setProperty("--columns", width);
      root.style.setProperty("--rows", height);
      // The screen the page came with goes in the same frame as this one
      // comes (they are the same when the page was made for this address).
      removeRows();
      this.rowElements = [];
      this.texts = [];
      for (let r = 0; r < height; ++r) {
        const row = document.createElement("div");
        row.className = "row";
        screen.insertBefore(row, cursor);
        this.rowElements.push(row);
        this.texts.push("");
      }
      this.heard = this.texts.slice();
    }

    // cells: glyph (UTF-16), attribute, for each column of the row.
    drawRow(row, cells) {
      const spans = [];
      let line = "";
      for (const [className, text] of screenMarkup.runsOfRow(cells)) {
        const span = document.createElement("span");
        span.className = className;
        span.textContent = text;
        spans.push(span);
        line += text;
      }
      this.rowElements[row - 1].replaceChildren(...spans);
      this.texts[row - 1] = line;
    }

    setCursor(row, column, visible, block, colour) {
      this.cursorPhase = !this.cursorPhase;
      const look = screenMarkup.cursorOf(row, column, visible, block, colour, this.cursorPhase);
      Object.assign(cursor.style, look.style);
      cursor.className = look.className;
      Object.assign(cursor.dataset, look.data);
      this.cursorRow = visible ? row : 0;
    }

    frameDone(bell) {
      if (!this.started) {
        this.started = true;
        status.textContent = "Running. Keys go to the program.";
        if (!shown) afterPaint(showControls);
      }
      this.tell();
      if (bell) ringBell();
    }

    // What came up is said, except a line being typed: that is said when
    // the cursor leaves it (the line as entered), never key by key.
    tell() {
      const changed = [];
      for (let r = 0; r < this.texts.length; ++r) if (this.texts[r] !== this.heard[r]) changed.push(r + 1);
      if (!changed.length) return;
      if (this.cursorRow && this.cursorRow === this.heardRow && changed.every((r) => r === this.cursorRow)) return;
      say(newLines(this.heard, this.texts));
      this.heard = this.texts.slice();
      this.heardRow = this.cursorRow;
    }

    standardOutput(text) { output.textContent += text; }
    errorLine(text) {
      output.textContent += `${text}\n`;
      say([text]);
    }

    ended(code) {
      this.over = true;
      cursor.style.display = "none";
      this.cursorRow = 0;
      this.tell();
      status.textContent = `The program has ended with exit code ${code}.`;
      say([status.textContent], "en");
      restart.hidden = false;
      showControls();
    }

    keyArrives() {
      if (this.pending.length) {
        this.deliverPending();
        return Promise.resolve();
      }
      // An on-screen keyboard stays open while the program waits, unless
      // the visitor went to another of the page's controls.
      if (shown && (document.activeElement === document.body || document.activeElement === null)) typing.focus({ preventScroll: true });
      return new Promise((resolve) => {
        this.wakeUp = () => {
          this.wakeUp = null;
          resolve();
        };
      });
    }

    // -- From the page -----------------------------------------------------
    ready() { return this.module !== null && typeof this.module._zb_key_pressed === "function"; }

    // True when the program took it (the browser is then kept from it).
    press(code, key, modifiers) {
      if (!this.ready()) {
        this.pending.push([code, key, modifiers]);
        return true;
      }
      const bytes = keyTextEncoder.encode(`${code}\0${key}\0`).subarray(0, 127);
      const buffer = this.module._zb_key_text();
      this.module.HEAPU8.fill(0, buffer, buffer + 128);
      this.module.HEAPU8.set(bytes, buffer);
      return this.module._zb_key_pressed(modifiers) !== 0;
    }

    paste(text) {
      if (!this.ready()) {
        this.pending.push([text]);
        return;
      }
      for (const character of text) this.module._zb_character_pasted(character.codePointAt(0));
    }

    deliverPending() {
      const pending = this.pending;
      this.pending = [];
      for (const facts of pending) {
        if (facts.length === 1) this.paste(facts[0]); else this.press(...facts);
      }
    }

    wake() { if (this.wakeUp) this.wakeUp(); }
  }

  // -- The program: unpacked once, when the page is parsed and painted -------
  // The page holds it as base64 of one gzip stream: the program's script
  // (its first data-script-bytes bytes), then its WebAssembly. The script
  // runs from a blob (it declares createZeitbogen); the WebAssembly is
  // compiled once, and each start makes an instance of it.
  function unpackProgram() {
    const packed = document.getElementById("program");
    const scriptBytes = Number(packed.dataset.scriptBytes);
    const text = packed.textContent.trim();
    const compressed = typeof Uint8Array.fromBase64 === "function"
      ? Uint8Array.fromBase64(text) : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const stream = new Blob([compressed]).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Response(stream).arrayBuffer().then((bytes) => Promise.all([
      new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = URL.createObjectURL(new Blob([new Uint8Array(bytes, 0, scriptBytes)], { type: "text/javascript" }));
        script.onload = () => {
          URL.revokeObjectURL(script.src);
          resolve();
        };
        script.onerror = () => reject(new Error("the program's script did not run"));
        document.body.append(script);
      }),
      WebAssembly.compile(new Uint8Array(bytes, scriptBytes)),
    ])).then(([, code]) => code);
  }
  const program = new Promise((resolve) => {
    const parsed = () => afterPaint(resolve);
    if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", parsed); else parsed();
  }).then(unpackProgram);

  // The rows on the screen, whether the page came with them or a run drew
  // them; and with the cursor, the whole screen.
  function removeRows() {
    for (const row of screen.querySelectorAll(".row")) row.remove();
  }
  function clearScreen() {
    removeRows();
    cursor.style.display = "none";
  }
  // The page came with the program's first screen for the address it was
  // made for (the screen's data-columns, data-rows, data-environment); for
  // any other it goes before it is seen (this code comes right after it).
  const made = screen.dataset;
  if (Number(made.columns) !== columns || Number(made.rows) !== rows || (made.environment || "") !== environment) clearScreen();

  let run = null;
  const running = () => run !== null && !run.over;

  function start() {
    restart.hidden = true;
    output.textContent = "";
    // Nothing of the run before stays: its rows, its cursor, what was said.
    if (run !== null) clearScreen();
    spoken.replaceChildren();
    status.textContent = "Starting…";
    // The run exists at once: keys typed before the program runs wait in it.
    run = new Run();
    const thisRun = run;
    const stopped = (why) => {
      thisRun.over = true;
      status.textContent = why;
      restart.hidden = false;
      showControls();
    };
    program.then((code) => {
      if (run !== thisRun) return;
      const moduleArguments = {
        zbPage: thisRun,
        zbCode: code,
        print: (text) => thisRun.standardOutput(`${text}\n`),
        printErr: (text) => thisRun.errorLine(text),
        onAbort: () => stopped("The program stopped unexpectedly."),
      };
      // The instance is the object given (emscripten fills it in): the keys
      // can go in as soon as its exports are there.
      thisRun.module = moduleArguments;
      createZeitbogen(moduleArguments).then((instance) => { thisRun.module = instance; });
    }, () => stopped("The program could not be loaded in this browser."));
    if (shown) typing.focus({ preventScroll: true });
  }

  restart.addEventListener("click", start);

  // -- Keys ------------------------------------------------------------------
  // The PC keyboard's modifier bits: Shift 1, Alt 2, Ctrl 4, AltGr 8.
  const modifiersOf = (shift, ctrl, alt, altGraph) => (shift ? 1 : 0) | (alt ? 2 : 0) | (ctrl ? 4 : 0) | (altGraph ? 8 : 0);

  const hasSelection = () => {
    const selection = getSelection();
    return selection !== null && !selection.isCollapsed && screen.contains(selection.anchorNode);
  };

  addEventListener("keydown", (event) => {
    if (!running()) return;
    // Text that an input method or an on-screen keyboard makes arrives as
    // input (below), not as this key.
    if (event.isComposing || event.keyCode === 229 || event.key === "Process" || event.key === "Unidentified" || event.metaKey) return;
    if (["Shift", "Control", "Alt", "AltGraph", "CapsLock", "NumLock", "ScrollLock", "OS", "Meta"].includes(event.key)) return;
    const ctrl = event.ctrlKey;
    const shift = event.shiftKey;
    // Copying a selection wins over the break key, and the paste keys
    // paste (the text then arrives as typed).
    if (ctrl && !event.altKey && (event.code === "KeyC" || event.code === "Insert") && hasSelection()) return;
    if ((ctrl && !event.altKey && (event.code === "KeyV" || event.key === "v" || event.key === "V")) ||
        (shift && !ctrl && !event.altKey && event.code === "Insert")) return;
    const altGraph = event.getModifierState && event.getModifierState("AltGraph");
    if (run.press(event.code, event.key, modifiersOf(shift, ctrl, event.altKey, altGraph))) event.preventDefault();
    run.wake();
  });

  // Text typed as text: what a key of its own did not give.
  function typed(text) {
    if (!running() || !text) return;
    run.paste(text);
    run.wake();
  }

  addEventListener("paste", (event) => {
    if (!running()) return;
    const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    event.preventDefault();
    typed(text);
  });

  // An on-screen keyboard (or an input method) types into the unseen
  // input: each text arrives once, from the event that can be stopped, or
  // from the input's contents, or from a finished composition.
  typing.addEventListener("beforeinput", (event) => {
    if (!event.cancelable || event.isComposing) return;
    if (event.inputType === "insertText" || event.inputType === "insertReplacementText") {
      event.preventDefault();
      typed(event.data || (event.dataTransfer && event.dataTransfer.getData("text/plain")) || "");
    } else if (event.inputType === "insertLineBreak" || event.inputType === "insertParagraph") {
      event.preventDefault();
      typed("\n");
    } else if (event.inputType === "deleteContentBackward" && running()) {
      event.preventDefault();
      run.press("Backspace", "Backspace", 0);
      run.wake();
    }
  });
  typing.addEventListener("input", (event) => {
    if (event.isComposing) return;
    const text = typing.value;
    typing.value = "";
    typed(text);
  });
  typing.addEventListener("compositionend", (event) => {
    typing.value = "";
    typed(event.data);
  });

  // A tap on the screen opens the on-screen keyboard.
  screen.addEventListener("click", () => {
    if (!hasSelection()) typing.focus({ preventScroll: true });
  });

  // The key bar: each button is the key press a keyboard would give, and
  // leaves the focus (and an on-screen keyboard) where it was.
  keys.addEventListener("pointerdown", (event) => { if (event.target.closest("button")) event.preventDefault(); });
  keys.addEventListener("click", (event) => {
    const button = event.target.closest("button");
    if (!button || !running()) return;
    run.press(button.dataset.code, button.dataset.key, modifiersOf(false, button.hasAttribute("data-ctrl"), false, false));
    run.wake();
  });

  // -- The screen as text, for the clipboard ---------------------------------
  copy.addEventListener("click", async () => {
    const lines = [...screen.querySelectorAll(".row")].map((row) => row.textContent.trimEnd());
    while (lines.length && !lines[lines.length - 1]) lines.pop();
    const text = `${lines.join("\n")}\n`;
    try {
      await navigator.clipboard.writeText(text);
    } catch (e) {
      const area = document.createElement("textarea");
      area.value = text;
      document.body.append(area);
      area.select();
      document.execCommand("copy");
      area.remove();
    }
    say(["The screen is copied as text."], "en");
  });

  start();
})();
