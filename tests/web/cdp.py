"""Drives Debian's headless Chromium over the DevTools protocol for the
browser build's tests and measurements: one fresh browser profile per
Browser, one page, its console kept, keys and reads of the canvas."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

CHROMIUM = os.environ.get("BRAMBLEWICK_CHROMIUM", "/usr/bin/chromium")

# Software WebGL (SwiftShader through ANGLE) and nothing that talks to the
# outside world.
FLAGS = [
    "--headless=new", "--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", "--disable-quic", "--disable-default-apps",
    "--disable-extensions", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows", "--window-size=640,480",
]


class Browser:
    """A headless Chromium with its own profile folder, which survives a
    close() so that a second Browser on the same folder sees its storage."""

    def __init__(self, profile=None, timeout=60):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="bramblewick-chromium-")
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.unlink(port_file)
        self.proc = subprocess.Popen(
            [CHROMIUM] + FLAGS + ["--remote-debugging-port=0", "--user-data-dir=" + self.profile, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + timeout
        while True:
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().split()
                if len(lines) >= 2:
                    break
            if self.proc.poll() is not None or time.time() > deadline:
                raise RuntimeError("chromium did not start")
            time.sleep(0.05)
        self.port = int(lines[0])
        pages = []
        while not pages:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port) as answer:
                targets = json.load(answer)
            pages = [t for t in targets if t.get("type") == "page"]
            if not pages:
                time.sleep(0.05)
        self.ws = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=timeout,
                                              suppress_origin=True)
        self.next_id = 0
        self.console = []  # (level, text)
        self.events = []
        for domain in ("Runtime", "Log", "Page"):
            self.call(domain + ".enable")

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.ws.close()
        except Exception:
            pass
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()

    def remove_profile(self):
        shutil.rmtree(self.profile, ignore_errors=True)

    def _event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self.console.append((entry.get("level"), entry.get("text", "") + " " + entry.get("url", "")))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.console.append(("error", details.get("exception", {}).get("description", details.get("text"))))
        else:
            self.events.append(message)

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self._event(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("page: " + json.dumps(result["exceptionDetails"])[:400])
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=60, what=None):
        """Evaluates until the expression is truthy; returns its value."""
        deadline = time.time() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.time() > deadline:
                raise TimeoutError("waited %ds for %s" % (timeout, what or expression))
            time.sleep(0.1)

    def open(self, url, width=640, height=480):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=False)
        self.call("Emulation.setFocusEmulationEnabled", enabled=True)
        self.call("Page.navigate", url=url)

    def started(self):
        """Waits until the game in the page runs: its loading line is gone."""
        self.wait_for("window.Module && !window.bbOldPage && document.getElementById('status') && "
                      "document.getElementById('status').textContent === ''", 60, "the game to start")

    def reload(self):
        self.evaluate("window.bbOldPage = true")
        self.call("Page.reload", ignoreCache=True)
        self.started()

    def key(self, code, key, down, text=None):
        params = {"type": "keyDown" if down else "keyUp", "windowsVirtualKeyCode": code,
                  "nativeVirtualKeyCode": code, "key": key}
        if down and text:
            params["text"] = text
        self.call("Input.dispatchKeyEvent", **params)

    def canvas_pixels(self):
        """The canvas's RGB pixels, top row first, and its size."""
        value = self.evaluate("""(() => {
            const c = document.getElementById('canvas');
            const copy = document.createElement('canvas');
            copy.width = c.width; copy.height = c.height;
            const g = copy.getContext('2d');
            g.drawImage(c, 0, 0);
            const d = g.getImageData(0, 0, c.width, c.height).data;
            let s = '';
            const rgb = new Uint8Array(c.width * c.height * 3);
            for (let i = 0, j = 0; i < d.length; i += 4) { rgb[j++] = d[i]; rgb[j++] = d[i+1]; rgb[j++] = d[i+2]; }
            for (let i = 0; i < rgb.length; i += 0x8000)
                s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
            return [c.width, c.height, btoa(s)];
        })()""")
        return value[0], value[1], base64.b64decode(value[2])

    def errors(self):
        return [text for level, text in self.console if level in ("error", "assert")]
