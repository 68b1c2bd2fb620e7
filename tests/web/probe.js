// What the tests and the benchmark count, put into the page by the test
// driver before the page's own scripts (the page itself keeps no
// counters): every run's frames, rows drawn, bells, key waits and end,
// from the calls the program makes into the page, and the time from each
// keydown to the frame drawn after it and to the next paint.
"use strict";
(() => {
  const probe = { runs: [], keyAt: null };
  Object.defineProperty(window, "zeitbogenProbe", { value: probe });
  Object.defineProperty(probe, "run", { get: () => probe.runs[probe.runs.length - 1] || null });
  addEventListener("keydown", () => { if (probe.keyAt === null) probe.keyAt = performance.now(); }, true);
  // The paint after a point: the next frame's rendering, seen from the task
  // after it (as for a key below).
  const afterNextPaint = (record) => requestAnimationFrame(() => setTimeout(() => record(performance.now()), 0));
  // The screen's markup: each row's, and the cursor's facts.
  probe.markup = () => {
    const cursor = document.getElementById("cursor");
    return {
      rows: [...document.querySelectorAll("#screen > .row")].map((row) => row.outerHTML),
      cursor: cursor && { className: cursor.className, display: cursor.style.display, left: cursor.style.left,
                          top: cursor.style.top, color: cursor.style.color, row: cursor.dataset.row,
                          column: cursor.dataset.column },
    };
  };
  // What the page holds once its document is parsed: the screen it came
  // with (what page.js left of it), whether a run had drawn a frame by
  // then; and the paint after it (for any page).
  probe.parsed = null;
  probe.parsedPaintAt = null;
  document.addEventListener("DOMContentLoaded", () => {
    probe.parsed = { ...probe.markup(), framesDrawn: probe.runs.reduce((sum, run) => sum + run.frames, 0) };
    afterNextPaint((at) => { probe.parsedPaintAt = at; });
  });

  const watch = (page) => {
    const run = { frames: 0, rowsDrawn: 0, bells: 0, keyWaits: 0, waitingForKey: false, exitCode: null,
                  firstPaintAt: null, latencies: [], paintLatencies: [] };
    probe.runs.push(run);
    // Whether a run's instance is still held by anything (after a collection).
    Object.defineProperty(run, "instance", { value: new WeakRef(page), enumerable: false });
    const wrap = (name, before) => {
      const original = page[name];
      page[name] = function (...args) {
        before(...args);
        const result = original.apply(this, args);
        return result;
      };
    };
    wrap("drawRow", () => { ++run.rowsDrawn; });
    wrap("frameDone", (bell) => {
      ++run.frames;
      const now = performance.now();
      if (run.frames === 1) afterNextPaint((at) => { run.firstPaintAt = at; });
      if (probe.keyAt !== null) {
        const keyAt = probe.keyAt;
        run.latencies.push(now - keyAt);
        probe.keyAt = null;
        // The next paint after it, as seen from the page.
        afterNextPaint((at) => run.paintLatencies.push(at - keyAt));
      }
      if (bell) ++run.bells;
    });
    wrap("ended", (code) => { run.exitCode = code; });
    const keyArrives = page.keyArrives;
    page.keyArrives = function () {
      const promise = keyArrives.apply(this, arguments);
      ++run.keyWaits;
      run.waitingForKey = true;
      return promise.then(() => { run.waitingForKey = false; });
    };
  };

  // zeitbogen.js declares the factory: each instance it makes is watched.
  let factory;
  Object.defineProperty(window, "createZeitbogen", {
    configurable: true,
    get: () => factory && ((moduleArguments) => {
      if (moduleArguments && moduleArguments.zbPage) watch(moduleArguments.zbPage);
      return factory(moduleArguments);
    }),
    set: (value) => { factory = value; },
  });
})();
