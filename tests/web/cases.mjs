// cases.txt read for the browser: the same steps pty_cases takes.
import { readFileSync } from "node:fs";

export function readCases(path) {
  const cases = [];
  for (const line of readFileSync(path, "utf8").split("\n")) {
    if (line === "" || line.startsWith("#")) continue;
    const blank = line.indexOf(" ");
    const verb = blank < 0 ? line : line.slice(0, blank);
    const argument = blank < 0 ? "" : line.slice(blank + 1);
    if (verb === "case") {
      cases.push({ name: argument, columns: 80, rows: 25, steps: [] });
    } else if (verb === "size") {
      const [columns, rows] = argument.split(" ").map(Number);
      Object.assign(cases.at(-1), { columns, rows });
    } else {
      cases.at(-1).steps.push({ verb, argument });
    }
  }
  return cases;
}

// The named keys as the page gets them (Playwright's names for a US
// keyboard's keys).
export const browserKeys = {
  "Enter": "Enter", "Tab": "Tab", "Shift-Tab": "Shift+Tab", "Backspace": "Backspace",
  "Delete": "Delete", "Insert": "Insert", "Home": "Home", "End": "End",
  "Left": "ArrowLeft", "Right": "ArrowRight", "Up": "ArrowUp", "Down": "ArrowDown",
  "Ctrl-Left": "Control+ArrowLeft", "Ctrl-Right": "Control+ArrowRight",
  "Ctrl-End": "Control+End", "Ctrl-Home": "Control+Home", "F1": "F1", "F10": "F10",
  "Ctrl-C": "Control+KeyC", "Ctrl-T": "Control+KeyT",
};
