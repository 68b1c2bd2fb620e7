// Headless Chromium for the page's tests and benchmarks: the system's
// browser (Debian's chromium, or ZEITBOGEN_CHROMIUM), never a download.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

export function chromiumPath() {
  if (process.env.ZEITBOGEN_CHROMIUM) return process.env.ZEITBOGEN_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not on PATH: the next name
    }
  }
  throw new Error("no Chromium on PATH (tools/install-deps --web installs it; or set ZEITBOGEN_CHROMIUM)");
}

// One browser with a fresh profile; offline: nothing but the page's own
// files is ever loaded.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "zeitbogen-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    offline: true,
    viewport: { width: 1024, height: 640 },
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
