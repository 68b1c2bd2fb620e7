// What the text screen is made of, for the page (page.js, which builds it
// in the document) and for the build (make_page.js, which writes the
// program's first screen into the page as markup): the same spans and the
// same cursor either way, so that the first screen the program draws over
// the written one changes nothing a visitor could see.
"use strict";

const screenMarkup = {
  // A row's spans: one for each run of cells of one attribute, as
  // [class, text]. cells: glyph (UTF-16), attribute, for each column.
  runsOfRow(cells) {
    const runs = [];
    for (let i = 0; i < cells.length;) {
      const attribute = cells[i + 1];
      let text = "";
      let j = i;
      for (; j < cells.length && cells[j + 1] === attribute; j += 2) text += String.fromCharCode(cells[j]);
      runs.push([`f${attribute & 15} b${(attribute >> 4) & 7}${attribute & 128 ? " k" : ""}`, text]);
      i = j;
    }
    return runs;
  },

  // The cursor element's style, class and data for a cursor at (row,
  // column). A new animation name (phase a or b) restarts the blinking, so
  // that the cursor is seen at once where it went.
  cursorOf(row, column, visible, block, colour, phase) {
    return {
      style: {
        display: visible ? "block" : "none",
        left: `${column - 1}ch`,
        top: `calc(${row - 1} * var(--line) * 1em)`,
        color: `var(--c${colour})`,
      },
      className: `${block ? "block " : ""}${phase ? "phase-a" : "phase-b"}`,
      data: { row: String(row), column: String(column) },
    };
  },
};
