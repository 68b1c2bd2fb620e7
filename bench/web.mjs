// Figures for the page (asserts nothing), after make web, make build and
// npm ci in tests/web (make bench-web does all of it):
//  - the page's files, raw and gzipped;
//  - load to first frame against an empty page from the same folder kind
//    (file://), medians of interleaved runs (RUNS, default 21), one fresh
//    page each;
//  - key to frame: from the page's keydown to the frame drawn for it, and
//    to the next paint;
//  - the arithmetic's cases natively and as WebAssembly under Node.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

import { launchBrowser } from "../tests/web/browser.mjs";

const root = join(fileURLToPath(new URL(".", import.meta.url)), "..");
const webDir = join(root, "build", "web");
const runs = Number(process.env.RUNS || 21);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

console.log("page files (bytes, raw / gzip -9):");
let total = 0;
let totalGzip = 0;
for (const name of readdirSync(webDir).filter((n) => /\.(html|js)$/.test(n)).sort()) {
  const bytes = readFileSync(join(webDir, name));
  const gzipped = gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  totalGzip += gzipped;
  console.log(`  ${name.padEnd(14)} ${String(bytes.length).padStart(7)} / ${String(gzipped).padStart(6)}`);
}
console.log(`  ${"all".padEnd(14)} ${String(total).padStart(7)} / ${String(totalGzip).padStart(6)}`);

const scratch = mkdtempSync(join(tmpdir(), "zeitbogen-bench-"));
writeFileSync(join(scratch, "empty.html"), "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>empty</title></head><body></body></html>\n");
const browser = await launchBrowser();
try {
  const empty = [];
  const firstFrame = [];
  for (let i = 0; i < runs; ++i) {
    let page = await browser.context.newPage();
    await page.goto(pathToFileURL(join(scratch, "empty.html")).href, { waitUntil: "load" });
    empty.push(await page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd));
    await page.close();
    page = await browser.context.newPage();
    await page.goto(pathToFileURL(join(webDir, "index.html")).href);
    await page.waitForFunction(() => window.zeitbogen.run && window.zeitbogen.run.firstFrameAt !== null);
    firstFrame.push(await page.evaluate(() => window.zeitbogen.run.firstFrameAt));
    await page.close();
  }
  const e = median(empty);
  const f = median(firstFrame);
  console.log(`load: empty page ${e.toFixed(1)} ms, the page's first frame ${f.toFixed(1)} ms: ${(f / e).toFixed(2)}x (medians of ${runs})`);

  const page = await browser.context.newPage();
  await page.goto(pathToFileURL(join(webDir, "index.html")).href);
  await page.waitForFunction(() => window.zeitbogen.run && window.zeitbogen.run.firstFrameAt !== null);
  // The next paint after each frame, seen from the page.
  await page.evaluate(() => {
    window.paintLatencies = [];
    const run = window.zeitbogen.run;
    const frameDone = run.frameDone.bind(run);
    run.frameDone = (bell) => {
      const keyAt = run.keyAt;
      frameDone(bell);
      if (keyAt !== null) requestAnimationFrame(() => setTimeout(() => window.paintLatencies.push(performance.now() - keyAt), 0));
    };
  });
  for (let i = 0; i < 60; ++i) {
    const shown = await page.evaluate(() => window.zeitbogen.run.frames);
    await page.keyboard.press(i % 20 === 19 ? "Backspace" : String(i % 10));
    await page.waitForFunction((n) => window.zeitbogen.run.frames > n, shown);
  }
  await page.waitForFunction(() => window.paintLatencies.length >= 60);
  const drawn = await page.evaluate(() => window.zeitbogen.run.latencies);
  const painted = await page.evaluate(() => window.paintLatencies);
  console.log(`key to frame drawn: median ${median(drawn).toFixed(2)} ms, 95th percentile ${percentile(drawn, 0.95).toFixed(2)} ms (${drawn.length} keys)`);
  console.log(`key to next paint: median ${median(painted).toFixed(2)} ms, 95th percentile ${percentile(painted, 0.95).toFixed(2)} ms`);
  await page.close();
} finally {
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}

const timing = (command) => Object.fromEntries(execFileSync(command[0], command.slice(1), { encoding: "utf8" })
  .trim().split("\n").map((line) => { const [name, value] = line.split(": "); return [name, parseFloat(value)]; }));
const native = timing([join(root, "build", "default", "bench", "arithmetic_timing")]);
const wasm = timing([process.execPath, "--no-experimental-fetch", join(root, "build", "wasm", "bench", "arithmetic_timing.js")]);
console.log("arithmetic (best of 7 rounds), native / WebAssembly under Node:");
for (const name of Object.keys(native)) {
  console.log(`  ${name}: ${native[name]} ns / ${wasm[name]} ns: ${(wasm[name] / native[name]).toFixed(2)}x`);
}
