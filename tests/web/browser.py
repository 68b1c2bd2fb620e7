# Headless Chromium for the page's tests and benchmarks, driven through
# WebDriver (Debian's python3-selenium and chromium-driver): the system's
# browser, never a download, with a fresh profile that is removed again.
#
# ZEITBOGEN_CHROMIUM: the browser (else chromium on PATH);
# ZEITBOGEN_CHROMEDRIVER: its driver (else chromedriver on PATH).
import json
import os
import shutil
import tempfile
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

HERE = Path(__file__).resolve().parent
PROBE = (HERE / "probe.js").read_text(encoding="utf-8")


def _program(setting, names, what):
    if os.environ.get(setting):
        return os.environ[setting]
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError(f"no {what} on PATH (tools/install-deps --web installs it; or set {setting})")


class Browser:
    """One browser; each page is opened in the same tab, fresh, with the
    probe (probe.js) in it before the page's own scripts."""

    def __init__(self, width=1024, height=640):
        self.profile = tempfile.mkdtemp(prefix="zeitbogen-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = _program("ZEITBOGEN_CHROMIUM", ["chromium", "chromium-browser", "google-chrome"], "Chromium")
        for argument in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                         "--autoplay-policy=no-user-gesture-required", "--disable-dev-shm-usage",
                         "--enable-precise-memory-info", f"--window-size={width},{height}",
                         f"--user-data-dir={self.profile}"]:
            options.add_argument(argument)
        # Chromium refuses its sandbox to root.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        service = Service(executable_path=_program("ZEITBOGEN_CHROMEDRIVER", ["chromedriver"], "chromedriver"))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(30)
        self.cdp("Page.enable")
        self.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
        self.cdp("Network.enable")
        self.offline(True)
        # The browser's own start-up pages are not the page's requests.
        self.driver.get("about:blank")
        self.requests()

    def offline(self, offline):
        """Offline: nothing but the page's own files can be loaded."""
        self.cdp("Network.emulateNetworkConditions",
                 {"offline": offline, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

    def cdp(self, command, parameters=None):
        return self.driver.execute_cdp_cmd(command, parameters or {})

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, address):
        self.driver.get(address)

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def wait(self, predicate, *arguments, timeout=20):
        """Until the expression `predicate` (a function body that may use
        `args`) is true, tested between the page's tasks; its value."""
        # Evaluated through the DevTools protocol, not as the driver's
        # asynchronous script: some driver versions leave a timer per such
        # script in the page for the length of the script timeout, which
        # the page's heap would then count.
        script = """
          new Promise((done) => {
            const args = %s;
            const test = new Function("args", %s);
            const until = performance.now() + %d;
            const look = () => {
              let value;
              try { value = test(args); } catch (e) { value = undefined; }
              if (value) done(value);
              else if (performance.now() > until) done(null);
              else setTimeout(look, 4);
            };
            look();
          })
        """ % (json.dumps(arguments), json.dumps(predicate), timeout * 1000)
        answer = self.cdp("Runtime.evaluate", {"expression": script, "awaitPromise": True, "returnByValue": True})
        if "exceptionDetails" in answer:
            raise AssertionError(f"waiting for: {predicate} {arguments}: {answer['exceptionDetails']}")
        value = answer["result"].get("value")
        if value is None:
            raise AssertionError(f"timed out waiting for: {predicate} {arguments}")
        return value

    # -- Keys as a keyboard gives them (CDP Input.dispatchKeyEvent: the
    # key, code and modifiers exactly as a real keyboard's) ----------------
    MODIFIERS = {"Alt": 1, "Control": 2, "Meta": 4, "Shift": 8}
    KEY_CODES = {"Alt": 18, "Control": 17, "Meta": 91, "Shift": 16}

    def key(self, key, code, text="", modifiers=(), key_code=0):
        # The shift keys go down first and up last, as on a keyboard (and a
        # Ctrl key combination without its Ctrl keydown never reaches the page).
        held = 0
        for name in modifiers:
            if name == key:
                continue
            held |= self.MODIFIERS[name]
            self.cdp("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": name, "code": f"{name}Left",
                                                "modifiers": held, "windowsVirtualKeyCode": self.KEY_CODES[name]})
        bits = sum(self.MODIFIERS[m] for m in modifiers)
        # (No native key code: with Ctrl, the browser would take it for its
        # own shortcut, Ctrl-T for a new tab.)
        facts = {"key": key, "code": code, "modifiers": bits, "windowsVirtualKeyCode": key_code}
        if text and not (bits & 2):
            self.cdp("Input.dispatchKeyEvent", {"type": "keyDown", "text": text, "unmodifiedText": text, **facts})
        else:
            self.cdp("Input.dispatchKeyEvent", {"type": "rawKeyDown", **facts})
        self.cdp("Input.dispatchKeyEvent", {"type": "keyUp", **facts})
        for name in reversed(modifiers):
            if name == key:
                continue
            held &= ~self.MODIFIERS[name]
            self.cdp("Input.dispatchKeyEvent", {"type": "keyUp", "key": name, "code": f"{name}Left",
                                                "modifiers": held, "windowsVirtualKeyCode": self.KEY_CODES[name]})

    def browser_log(self):
        return self.driver.get_log("browser")

    def requests(self):
        """The addresses the browser asked for since the last call."""
        addresses = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message.get("method") == "Network.requestWillBeSent":
                addresses.append(message["params"]["request"]["url"])
        return addresses

    def heap(self):
        """The page's JavaScript heap in use after a full collection, bytes."""
        self.cdp("Performance.enable")
        self.cdp("HeapProfiler.collectGarbage")
        metrics = {m["name"]: m["value"] for m in self.cdp("Performance.getMetrics")["metrics"]}
        return metrics["JSHeapUsedSize"]
