"""Measures the browser build (run by bench/web_measure.sh; numbers are
printed, never asserted):

  - the download: the .wasm, .js and packed data (and the page), raw and
    gzip-compressed as the score server sends them;
  - loading on loopback from bramblewick-scores --web: time from opening the
    page to its first drawn frame, to the game's start (download and
    compile done), to the main menu's items on screen, and to the menu at
    rest (its title dropped in);
  - CPU per 60th of a second at the menu at rest and in play (the golfer
    walking, so every frame changes), headless Chromium (all its processes)
    against the desktop game under Xvfb, side by side, with the ratio, and
    the browser's floor (an empty page running animation frames); in play
    the page's drawn frames per second and its longest gap.

Usage: python3 web_measure.py BUILD SITE SECONDS
"""

import gzip
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
import cdp  # noqa: E402
import steps  # noqa: E402
from web_test import ScoreServer  # noqa: E402
import web_test  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")

# Before the page's own scripts: every WebGL draw and every animation frame
# that drew is noted, with the block of pixels under the menu's cursor.
PROBE = """
(() => {
  const t = window.bbProbe = {drawn: [], firstDraw: 0, cursor: [], sample: true};
  let drew = false;
  const wrap = (proto) => {
    for (const name of ['drawElements', 'drawArrays', 'clear']) {
      const f = proto[name];
      proto[name] = function() { drew = true; if (!t.firstDraw) t.firstDraw = performance.now(); return f.apply(this, arguments); };
    }
  };
  wrap(WebGLRenderingContext.prototype);
  const block = new Uint8Array(16 * 16 * 4);
  function frame(now) {
    if (drew) {
      drew = false;
      t.drawn.push(now);
      const c = document.getElementById('canvas');
      const gl = c && c.getContext('webgl');
      if (t.sample && gl && c.height >= 480) {
        gl.readPixels(%d, c.height - %d - 16, 16, 16, gl.RGBA, gl.UNSIGNED_BYTE, block);
        let h = 0;
        for (let i = 0; i < block.length; ++i) h = (h * 31 + block[i]) | 0;
        t.cursor.push([now, h]);
      }
    }
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})();
"""
# The ">" before "Start Game" on a 640 x 480 menu.
CURSOR = (160, 316)


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / TICKS


def tree(root):
    """root and every process below it."""
    out = [root]
    for pid in out:
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                out += [int(p) for p in f.read().split()]
        except FileNotFoundError:
            pass
    return out


def per_frame(pids, seconds):
    before = cpu_seconds(pids)
    time.sleep(seconds)
    return (cpu_seconds(pids) - before) / (seconds * 60)


def sizes(site):
    print("Download (bytes)            raw        gzip")
    total_raw = total_gz = 0
    for name in ["index.html", "page.js", "bramblewick-run.js", "bramblewick-run.wasm", "bramblewick-run.data"]:
        raw = open(os.path.join(site, name), "rb").read()
        packed = len(gzip.compress(raw, 9))
        total_raw += len(raw)
        total_gz += packed
        print("  %-22s %10d  %10d" % (name, len(raw), packed))
    print("  %-22s %10d  %10d  (%.2f MB compressed)" % ("total", total_raw, total_gz, total_gz / 1e6))


def desktop_load(build):
    """(window shown, menu at rest) in ms from starting the desktop game
    under Xvfb, for the page's load beside it: the picture is captured every
    50 ms for 12 s, and the menu is at rest from its last change."""
    script = r"""
import hashlib, os, subprocess, sys, tempfile, time
import desktop
start = time.time()
game = subprocess.Popen([%r], cwd=tempfile.mkdtemp(), env=dict(os.environ, ALSOFT_DRIVERS="null"),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Bramblewick Run$"],
                        capture_output=True, text=True, timeout=30).stdout.split()[0]
shown = time.time() - start
shots = []
while time.time() - start < 12:
    shots.append((time.time() - start, hashlib.md5(desktop.capture(window)).digest()))
    time.sleep(0.05)
rest = max(t for (t, a), (_, b) in zip(shots, shots[1:]) if a != b)
game.kill()
print(shown * 1000, rest * 1000)
""" % os.path.join(build, "bramblewick-run")
    env = dict(os.environ, PYTHONPATH=os.path.join(here, "..", "tests", "web"))
    out = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset", sys.executable, "-c", script],
                         capture_output=True, text=True, env=env, timeout=120)
    shown, rest = (float(v) for v in out.stdout.split()[-2:])
    return shown, rest


def desktop_cpu(build, seconds):
    """(menu, play) CPU seconds per 60th of a second of the desktop game."""
    script = r"""
import os, subprocess, sys, tempfile, time
sys.path.insert(0, %r)
import steps, web_measure
work = tempfile.mkdtemp()
game = subprocess.Popen([%r], cwd=work, env=dict(os.environ, ALSOFT_DRIVERS="null"),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Bramblewick Run$"],
                        capture_output=True, text=True, timeout=30).stdout.split()[0]
subprocess.run(["xdotool", "windowfocus", "--sync", window])
time.sleep(steps.MENU_AFTER + 3)
menu = web_measure.per_frame([game.pid], %f)
player = steps.XdotoolKeys()
steps.to_first_hole(player)
player.down("Up")
play = web_measure.per_frame([game.pid], %f)
player.up("Up")
game.kill()
print(menu, play)
""" % (here + ":" + os.path.join(here, "..", "tests", "web"), os.path.join(build, "bramblewick-run"),
       seconds, seconds)
    env = dict(os.environ, PYTHONPATH=here + ":" + os.path.join(here, "..", "tests", "web"))
    out = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset", sys.executable, "-c", script],
                         capture_output=True, text=True, env=env, timeout=600)
    menu, play = (float(v) for v in out.stdout.split()[-2:])
    return menu, play


def page(server, seconds):
    browser = cdp.Browser()
    try:
        browser.evaluate("1")
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=PROBE % CURSOR)
        browser.open(server.url)
        browser.started()
        started = browser.evaluate("performance.getEntriesByName('bramblewick-started')[0].startTime")
        # The menu at rest: no frame drawn for a second.
        deadline = time.time() + 60
        while True:
            drawn = browser.evaluate("bbProbe.drawn.length ? bbProbe.drawn[bbProbe.drawn.length - 1] : 0")
            now = browser.evaluate("performance.now()")
            if drawn and now - drawn > 1000:
                break
            if time.time() > deadline:
                raise TimeoutError("the menu never came to rest")
            time.sleep(0.2)
        probe = browser.evaluate("bbProbe")
        final = probe["cursor"][-1][1]
        shown = next(t for t, h in probe["cursor"] if h == final)
        print("Loading on loopback (ms from opening the page; the page's own clock)")
        print("  first frame drawn      %7.0f" % probe["firstDraw"])
        print("  game started           %7.0f" % started)
        print("  menu items shown       %7.0f" % shown)
        print("  menu at rest           %7.0f  (its title has dropped in)" % probe["drawn"][-1])
        shown_desk, rest_desk = desktop_load(web_test.BUILD)
        print("  desktop game beside it: window shown %.0f, menu at rest %.0f" % (shown_desk, rest_desk))

        # Reading pixels stalls the pipeline: only the load is sampled.
        browser.evaluate("bbProbe.sample = false")
        pids = tree(browser.proc.pid)
        menu = per_frame(pids, seconds)
        keys = steps.PageKeys(browser)
        steps.to_first_hole(keys)
        keys.down("Up")
        browser.evaluate("bbProbe.drawn = []")
        play = per_frame(pids, seconds)
        drawn = browser.evaluate("bbProbe.drawn")
        keys.up("Up")
        gaps = [b - a for a, b in zip(drawn, drawn[1:])]
        frames = len(drawn) / ((drawn[-1] - drawn[0]) / 1000) if len(drawn) > 1 else 0
        return menu, play, frames, max(gaps) if gaps else 0
    finally:
        browser.close()
        browser.remove_profile()


def browser_floor(seconds):
    """CPU per 60th of a second of the same headless Chromium showing an
    empty page that asks for every animation frame and draws nothing: what
    any page pays for running at the display's rate."""
    browser = cdp.Browser()
    try:
        browser.open("about:blank")
        browser.evaluate("(() => { const f = () => requestAnimationFrame(f); f(); })()")
        time.sleep(1)
        return per_frame(tree(browser.proc.pid), seconds)
    finally:
        browser.close()
        browser.remove_profile()


def main(build, site, seconds):
    web_test.BUILD, web_test.SITE = os.path.abspath(build), os.path.abspath(site)
    sizes(site)
    server = ScoreServer()
    try:
        menu, play, frames, gap = page(server, seconds)
    finally:
        server.stop()
        subprocess.run(["rm", "-rf", server.folder])
    desk_menu, desk_play = desktop_cpu(build, seconds)
    floor = browser_floor(seconds)
    print("CPU per 60th of a second (ms), %d s a scene   page    desktop   page/desktop" % seconds)
    for name, a, b in (("menu at rest", menu, desk_menu), ("play (walking)", play, desk_play)):
        print("  %-22s %9.2f %9.2f   %s" % (name, a * 1000, b * 1000, "%.1f" % (a / b) if b > 0 else "-"))
    print("  %-22s %9.2f            (an empty page at the display's rate)" % ("browser floor", floor * 1000))
    print("Play in the page: %.1f frames drawn a second, longest gap %.0f ms" % (frames, gap))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 10)
