// Makes the page, one file: the template with the program's first screen
// written into it, the page's own code, and the program's script and
// WebAssembly as one gzip stream in base64. The first screen is the
// program's own: the program is run here (under Node) against a stand-in
// for the page until it first waits for a key, and the screen it drew then
// is written as the page would have built it (screen_markup.js).
//   node make_page.js TEMPLATE MARKUP PAGE PROGRAM OUTPUT
// PROGRAM is the program's script; its WebAssembly is beside it (.wasm).
"use strict";

const fs = require("fs");
const path = require("path");
const vm = require("vm");
const zlib = require("zlib");

const [templateFile, markupFile, pageFile, programFile, outputFile] = process.argv.slice(2);
const fail = (why) => {
  console.error(`make_page.js: ${why}`);
  process.exit(1);
};
if (!outputFile) fail("usage: node make_page.js TEMPLATE MARKUP PAGE PROGRAM OUTPUT");

// The address the first screen is made for: the page's defaults, as its
// style sheet and page.js have them (the screen carries them, and page.js
// drops the screen for any other).
const madeFor = { columns: 80, rows: 25, environment: "" };

const escaped = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

// Without its comment lines and indentation: fewer bytes before the first
// frame, its lines as they are.
const withoutComments = (code) => code.replace(/(^|\n)[ ]*\/\/[^\n]*/g, "").replace(/\n[ ]+/g, "\n").replace(/\n\n+/g, "\n");

const markupCode = fs.readFileSync(markupFile, "utf8");
const pageCode = fs.readFileSync(pageFile, "utf8");
const programCode = fs.readFileSync(programFile);
const wasmFile = programFile.replace(/\.js$/, ".wasm");
const wasm = fs.readFileSync(wasmFile);
const screenMarkup = vm.runInNewContext(`${markupCode}\nscreenMarkup;`, {}, { filename: markupFile });

function firstScreen() {
  return new Promise((resolve, reject) => {
    // A wait of the program's own (a pause) before its first key wait would
    // show another screen first: the page could not start with this one.
    let sameTask = true;
    setTimeout(() => { sameTask = false; }, 0);
    const screen = { width: 0, height: 0, rows: [], cursor: null, phase: false, output: "" };
    const page = {
      columns: madeFor.columns,
      rows: madeFor.rows,
      environment: madeFor.environment,
      openScreen(width, height) {
        screen.width = width;
        screen.height = height;
        screen.rows = Array.from({ length: height }, () => []);
      },
      drawRow(row, cells) { screen.rows[row - 1] = Array.from(cells); },
      setCursor(...facts) {
        screen.phase = !screen.phase;
        screen.cursor = facts;
      },
      frameDone() {},
      standardOutput(text) { screen.output += text; },
      errorLine(text) { reject(new Error(`the program reported an error before its first key wait: ${text}`)); },
      ended(code) { reject(new Error(`the program ended (exit code ${code}) before its first key wait`)); },
      keyArrives() {
        if (!sameTask) reject(new Error("the program waited before its first key wait"));
        else if (screen.output) reject(new Error("the program wrote standard output before its first key wait"));
        else if (!screen.cursor || screen.width !== madeFor.columns || screen.height !== madeFor.rows) {
          reject(new Error(`the program's first screen is not ${madeFor.columns} x ${madeFor.rows} with a cursor`));
        } else resolve(screen);
        return new Promise(() => {});
      },
    };
    const sandbox = { setTimeout, clearTimeout, TextDecoder, WebAssembly, performance, console };
    sandbox.window = sandbox;
    sandbox.self = sandbox;
    vm.createContext(sandbox);
    vm.runInContext(programCode.toString("utf8"), sandbox, { filename: programFile });
    sandbox.createZeitbogen({
      zbPage: page,
      zbCode: new WebAssembly.Module(wasm),
      print: () => reject(new Error("the program printed before its first key wait")),
      printErr: (text) => reject(new Error(`the program printed an error: ${text}`)),
      onAbort: (why) => reject(new Error(`the program aborted: ${why}`)),
    });
  });
}

function screenHtml(screen) {
  const rows = screen.rows.map((cells) => {
    const spans = screenMarkup.runsOfRow(cells).map(([className, text]) => `<span class="${className}">${escaped(text)}</span>`);
    return `<div class="row">${spans.join("")}</div>`;
  });
  const look = screenMarkup.cursorOf(...screen.cursor, screen.phase);
  const style = Object.entries(look.style).map(([name, value]) => `${name}: ${value};`).join(" ");
  const data = Object.entries(look.data).map(([name, value]) => ` data-${name}="${escaped(value)}"`).join("");
  return `${rows.join("")}<div id="cursor" aria-hidden="true" class="${look.className}" style="${escaped(style)}"${data}></div>`;
}

function replaceOnce(text, what, by) {
  const at = text.indexOf(what);
  if (at === -1 || text.indexOf(what, at + 1) !== -1) fail(`${templateFile} must hold ${what} once`);
  return text.slice(0, at) + by + text.slice(at + what.length);
}

function inlineScript(code, file) {
  if (code.includes("</script")) fail(`${file} holds </script and cannot stand inside the page`);
  return `<script>\n${code}</script>`;
}

firstScreen().then((screen) => {
  let page = fs.readFileSync(templateFile, "utf8");
  // The style sheet's comments and indentation go too.
  page = page.replace(/\/\*[^*]*\*+([^/*][^*]*\*+)*\//g, "").replace(/\n[ ]+/g, "\n").replace(/\n\n+/g, "\n");
  page = replaceOnce(page, '<div id="screen" ',
                     `<div id="screen" data-columns="${madeFor.columns}" data-rows="${madeFor.rows}" data-environment="${escaped(madeFor.environment)}" `);
  page = replaceOnce(page, "<!-- the first screen -->", screenHtml(screen));
  const packed = zlib.gzipSync(Buffer.concat([programCode, wasm]), { level: 9 }).toString("base64");
  page = replaceOnce(page, '<script src="zeitbogen.js"></script>',
                     `<script type="application/octet-stream" id="program" data-script-bytes="${programCode.length}">${packed}</script>`);
  page = replaceOnce(page, '<script src="screen_markup.js"></script>', inlineScript(withoutComments(markupCode), markupFile));
  page = replaceOnce(page, '<script src="page.js"></script>', inlineScript(withoutComments(pageCode), pageFile));
  fs.mkdirSync(path.dirname(outputFile), { recursive: true });
  fs.writeFileSync(outputFile, page);
  // The program is left waiting for a key: nothing else is to be done.
  process.exit(0);
}, (error) => fail(error.message));
