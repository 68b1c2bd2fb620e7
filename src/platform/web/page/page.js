// The page around the program: draws the screen the program sends, hands
// it the page's keys and pastes, sounds the bell, and tells when it has
// ended. Every start makes a fresh instance of the program
// (createZeitbogen, from zeitbogen.js).
"use strict";

(() => {
  const screen = document.getElementById("screen");
  const cursor = document.getElementById("cursor");
  const status = document.getElementById("status");
  const restart = document.getElementById("restart");
  const output = document.getElementById("output");

  // The size asked for, as a terminal window's: ?columns=40, ?rows=43.
  const parameters = new URLSearchParams(location.search);
  const wholeNumber = (text, fallback) => (/^\d{1,4}$/.test(text || "") ? Number(text) : fallback);
  const columns = wholeNumber(parameters.get("columns"), 80);
  const rows = wholeNumber(parameters.get("rows"), 25);
  // The page's environment: ?NO87=text is the NO87 entry.
  const environment = parameters.has("NO87") ? `NO87=${parameters.get("NO87")}` : "";

  const palette = ["#000", "#00a", "#0a0", "#0aa", "#a00", "#a0a", "#a50", "#aaa",
                   "#555", "#55f", "#5f5", "#5ff", "#f55", "#f5f", "#ff5", "#fff"];

  // The text modes offered keep the page's other settings (NO87).
  for (const link of document.querySelectorAll("#modes a")) {
    const mode = new URLSearchParams(link.search);
    const wanted = new URLSearchParams(parameters);
    wanted.set("columns", mode.get("columns"));
    wanted.set("rows", mode.get("rows"));
    link.search = wanted.toString();
    if (Number(mode.get("columns")) === columns && Number(mode.get("rows")) === rows) link.setAttribute("aria-current", "page");
  }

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

  // -- One run of the program ------------------------------------------------
  class Run {
    constructor() {
      this.columns = columns;
      this.rows = rows;
      this.environment = environment;
      this.rowElements = [];
      this.frames = 0;
      this.rowsDrawn = 0;
      this.bells = 0;
      this.keyWaits = 0;
      this.waitingForKey = false;
      this.exitCode = null;
      this.firstFrameAt = null;
      this.keyAt = null;
      this.latencies = [];
      this.pending = [];  // key facts from before the program could take them
      this.wakeUp = null;
      this.module = null;
    }

    // -- Called by the program -------------------------------------------
    openScreen(width, height) {
      document.documentElement.style.setProperty("--columns", width);
      document.documentElement.style.setProperty("--rows", height);
      for (const row of this.rowElements) row.remove();
      this.rowElements = [];
      for (let r = 0; r < height; ++r) {
        const row = document.createElement("div");
        screen.insertBefore(row, cursor);
        this.rowElements.push(row);
      }
      this.width = width;
    }

    // cells: glyph (UTF-16), attribute, for each column of the row.
    drawRow(row, cells) {
      const spans = [];
      for (let i = 0; i < cells.length;) {
        const attribute = cells[i + 1];
        let text = "";
        let j = i;
        for (; j < cells.length && cells[j + 1] === attribute; j += 2) text += String.fromCharCode(cells[j]);
        const span = document.createElement("span");
        span.className = `f${attribute & 15} b${(attribute >> 4) & 7}${attribute & 128 ? " k" : ""}`;
        span.textContent = text;
        spans.push(span);
        i = j;
      }
      this.rowElements[row - 1].replaceChildren(...spans);
      ++this.rowsDrawn;
    }

    setCursor(row, column, visible, block, colour) {
      cursor.style.display = visible ? "block" : "none";
      cursor.style.left = `${column - 1}ch`;
      cursor.style.top = `calc(${row - 1} * var(--line) * 1em)`;
      cursor.style.color = palette[colour];
      // A new animation name restarts the blinking, so that the cursor is
      // seen at once where it went.
      this.cursorPhase = !this.cursorPhase;
      cursor.className = `${block ? "block " : ""}${this.cursorPhase ? "phase-a" : "phase-b"}`;
      cursor.dataset.row = row;
      cursor.dataset.column = column;
    }

    frameDone(bell) {
      ++this.frames;
      const now = performance.now();
      if (this.firstFrameAt === null) {
        this.firstFrameAt = now;
        status.textContent = "Running. Keys go to the program.";
      }
      if (this.keyAt !== null) {
        this.latencies.push(now - this.keyAt);
        this.keyAt = null;
      }
      if (bell) {
        ++this.bells;
        ringBell();
      }
    }

    standardOutput(text) { output.textContent += text; }
    errorLine(text) { output.textContent += `${text}\n`; }

    ended(code) {
      this.exitCode = code;
      cursor.style.display = "none";
      status.textContent = `The program has ended with exit code ${code}.`;
      restart.hidden = false;
      document.body.dataset.exitCode = code;
    }

    keyArrives() {
      if (this.pending.length) {
        this.deliverPending();
        return Promise.resolve();
      }
      this.waitingForKey = true;
      ++this.keyWaits;
      return new Promise((resolve) => {
        this.wakeUp = () => {
          this.waitingForKey = false;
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
      const bytes = new TextEncoder().encode(`${code}\0${key}\0`).subarray(0, 127);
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

  let run = null;

  function start() {
    restart.hidden = true;
    output.textContent = "";
    delete document.body.dataset.exitCode;
    status.textContent = "Starting…";
    run = new Run();
    const thisRun = run;
    const moduleArguments = {
      zbPage: thisRun,
      print: (text) => thisRun.standardOutput(`${text}\n`),
      printErr: (text) => thisRun.errorLine(text),
      onAbort: () => { status.textContent = "The program stopped unexpectedly."; restart.hidden = false; },
    };
    thisRun.module = null;
    createZeitbogen(moduleArguments).then((instance) => { thisRun.module = instance; });
    // The instance is the object given (emscripten fills it in): the keys
    // can go in as soon as its exports are there.
    thisRun.module = moduleArguments;
  }

  restart.addEventListener("click", () => {
    restart.blur();
    start();
  });

  const hasSelection = () => {
    const selection = getSelection();
    return selection !== null && !selection.isCollapsed && screen.contains(selection.anchorNode);
  };

  addEventListener("keydown", (event) => {
    if (!run || run.exitCode !== null) return;
    if (event.isComposing || event.key === "Process" || event.metaKey) return;
    if (["Shift", "Control", "Alt", "AltGraph", "CapsLock", "NumLock", "ScrollLock", "OS", "Meta"].includes(event.key)) return;
    const ctrl = event.ctrlKey;
    const shift = event.shiftKey;
    // Copying a selection wins over the break key, and the paste keys
    // paste (the text then arrives as typed).
    if (ctrl && !event.altKey && (event.code === "KeyC" || event.code === "Insert") && hasSelection()) return;
    if ((ctrl && !event.altKey && (event.code === "KeyV" || event.key === "v" || event.key === "V")) ||
        (shift && !ctrl && !event.altKey && event.code === "Insert")) return;
    const altGraph = event.getModifierState && event.getModifierState("AltGraph");
    // The PC keyboard's modifier bits: Shift 1, Alt 2, Ctrl 4, AltGr 8.
    const modifiers = (shift ? 1 : 0) | (event.altKey ? 2 : 0) | (ctrl ? 4 : 0) | (altGraph ? 8 : 0);
    if (run.press(event.code, event.key, modifiers)) {
      event.preventDefault();
      if (run.keyAt === null) run.keyAt = performance.now();
    }
    run.wake();
  });

  addEventListener("paste", (event) => {
    if (!run || run.exitCode !== null) return;
    const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    event.preventDefault();
    if (!text) return;
    run.paste(text);
    run.wake();
  });

  // For the tests and whoever is curious: the run on the screen.
  window.zeitbogen = { get run() { return run; } };

  start();
})();
