"""The browser build in Debian's headless Chromium, served with its board by
the real score server on loopback:

  PageTest.test_loads_and_plays_like_the_desktop
      the page reaches the main menu, whose pixels match the desktop build's
      menu; the same keys start course 1, walk to the ball and thwack, the
      picture moves and the HUD's thwack counter changes exactly as on the
      desktop
  PageTest.test_profile_survives_reload_and_reaches_the_board
      a name entered in one load is saved to the browser's storage and shown
      after a reload; a profile with a course best is sent from the page at
      start and lands on the server's board

No console error may appear during either.

Usage: python3 web_test.py --build BUILD --site SITE [unittest arguments]
BUILD holds the desktop game and bramblewick-scores, SITE the page.
"""

import argparse
import hashlib
import json
import os
import random
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import steps  # noqa: E402

BUILD = SITE = None

# SwiftShader and llvmpipe may round a texel edge differently: at most 1% of
# the pixels may differ by more than 8 levels in a channel, and the mean
# difference over every channel of every pixel stays under 1 level.
MOST_DIFFERENT_SHARE = 0.01
LARGEST_MEAN_DIFFERENCE = 1.0


def compare(a, b):
    """(share of pixels off by more than 8 in a channel, mean difference)."""
    assert len(a) == len(b), (len(a), len(b))
    off = total = 0
    for i in range(0, len(a), 3):
        d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        if d:
            total += abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
            if d > 8:
                off += 1
    return off / (len(a) / 3), total / len(a)


def free_port():
    """A port of 18000-18999 nothing listens on now."""
    for _ in range(200):
        port = random.randint(18000, 18999)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    raise RuntimeError("no free port in 18000-18999")


class ScoreServer:
    """bramblewick-scores serving the site and a board of its own, on
    loopback; it is stopped by the test, and by `timeout` if the test dies."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="bramblewick-web-board-")
        self.db = os.path.join(self.folder, "scores.db")
        for _ in range(5):
            self.port = free_port()
            self.proc = subprocess.Popen(
                ["timeout", "900", os.path.join(BUILD, "bramblewick-scores"), "--web", SITE,
                 "--listen", "127.0.0.1:%d" % self.port, "--store", "sqlite:" + self.db],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.time() + 20
            while time.time() < deadline and self.proc.poll() is None:
                with socket.socket() as s:
                    if s.connect_ex(("127.0.0.1", self.port)) == 0:
                        self.url = "http://127.0.0.1:%d/" % self.port
                        return
                time.sleep(0.05)
            self.stop()
        raise RuntimeError("the score server did not start")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()

    def board(self, course):
        """(name, best) rows of a course, best first."""
        with sqlite3.connect(self.db) as db:
            return db.execute("SELECT p.name, s.best FROM scores s JOIN players p USING (user_id)"
                              " WHERE s.course = ? ORDER BY s.best DESC", (course,)).fetchall()


class PageTest(unittest.TestCase):
    def setUp(self):
        self.server = ScoreServer()
        self.browser = cdp.Browser()

    def tearDown(self):
        self.browser.close()
        self.browser.remove_profile()
        self.server.stop()
        subprocess.run(["rm", "-rf", self.server.folder])

    def assertNoConsoleErrors(self):
        self.assertEqual(self.browser.errors(), [], "console errors")

    # Counts the animation frames since the page last drew with WebGL.
    REST_PROBE = """
        window.bbRest = {framesSinceDraw: 0};
        for (const name of ['drawElements', 'drawArrays', 'clear']) {
            const draw = WebGLRenderingContext.prototype[name];
            WebGLRenderingContext.prototype[name] = function() {
                bbRest.framesSinceDraw = 0;
                return draw.apply(this, arguments);
            };
        }
        (function count() { ++bbRest.framesSinceDraw; requestAnimationFrame(count); })();
    """

    def open_page(self):
        self.browser.call("Page.addScriptToEvaluateOnNewDocument", source=self.REST_PROBE)
        self.browser.open(self.server.url)
        self.browser.started()

    def settled(self, region=None, timeout=60, gap=0.5):
        """The canvas (or the region of it) once two reads `gap` seconds
        apart agree; the whole canvas only once the page is at rest as
        well: it has run 30 animation frames without drawing (a page that a
        loaded machine stalls runs none)."""
        deadline = time.time() + timeout
        last = None
        while True:
            if region is None:
                self.browser.wait_for("bbRest.framesSinceDraw >= 30", max(1, deadline - time.time()),
                                      "the page to come to rest")
            _, _, shot = self.browser.canvas_pixels()
            key = hashlib.md5(shot if region is None else region(shot)).digest()
            if key == last:
                return shot
            self.assertLess(time.time(), deadline, "the page's picture did not settle")
            last = key
            time.sleep(gap)

    def test_loads_and_plays_like_the_desktop(self):
        desktop = tempfile.mkdtemp(prefix="bramblewick-desktop-shots-")
        try:
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset", sys.executable,
                            os.path.join(os.path.dirname(os.path.abspath(__file__)), "desktop.py"),
                            os.path.join(BUILD, "bramblewick-run"), desktop], check=True, timeout=300)
            menu = open(os.path.join(desktop, "menu.rgb"), "rb").read()
            hud_before = open(os.path.join(desktop, "hud-before.rgb"), "rb").read()
            hud_after = open(os.path.join(desktop, "hud-after.rgb"), "rb").read()
        finally:
            subprocess.run(["rm", "-rf", desktop])

        self.open_page()
        keys = steps.PageKeys(self.browser)
        time.sleep(steps.MENU_AFTER)
        width, height, shot = self.browser.canvas_pixels()
        self.assertEqual((width, height), (640, 480))
        off, mean = compare(self.settled(), menu)
        self.assertLessEqual(off, MOST_DIFFERENT_SHARE, "menu pixels differing from the desktop's")
        self.assertLess(mean, LARGEST_MEAN_DIFFERENCE, "mean difference from the desktop's menu")

        steps.to_first_hole(keys)
        before = self.settled(region=steps.hud)
        off, mean = compare(steps.hud(before), hud_before)
        self.assertLessEqual(off, MOST_DIFFERENT_SHARE, "the HUD before the thwack differs from the desktop's")
        self.assertNotEqual(hud_before, hud_after)

        seen = []

        def struck():
            _, _, shot = self.browser.canvas_pixels()
            seen.append(shot)
            return steps.hud(shot) != steps.hud(before)

        self.assertTrue(steps.walk_and_thwack(keys, struck), "the thwack did not change the HUD")
        # The ball is in the air: the picture moves on after the thwack.
        _, _, later = self.browser.canvas_pixels()
        self.assertNotEqual(seen[-1], later, "nothing moves after the thwack")
        after = self.settled(region=steps.hud)
        off, mean = compare(steps.hud(after), hud_after)
        self.assertLessEqual(off, MOST_DIFFERENT_SHARE, "the HUD after the thwack differs from the desktop's")
        self.assertNoConsoleErrors()

    # The page's IndexedDB file of the profile: read and replaced from the
    # page, as Emscripten's IDBFS keeps it.
    STORED = """new Promise((done, fail) => {
        const open = indexedDB.open('/profile');
        open.onerror = () => fail(String(open.error));
        open.onsuccess = () => {
            const store = open.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
            const get = store.get('/profile/.tarvikstate');
            get.onsuccess = () => {
                const entry = get.result;
                if (!entry) { done(null); return; }
                const text = new TextDecoder().decode(entry.contents);
                const next = %s;
                if (next === null) { done(text); return; }
                entry.contents = new TextEncoder().encode(next);
                entry.timestamp = new Date();
                const put = store.put(entry, '/profile/.tarvikstate');
                put.onsuccess = () => done(next);
                put.onerror = () => fail(String(put.error));
            };
        };
    })"""

    def test_profile_survives_reload_and_reaches_the_board(self):
        self.open_page()
        keys = steps.PageKeys(self.browser)
        time.sleep(steps.MENU_AFTER)
        fresh = self.settled()
        # Name entry: the first letter one step on ("Name" becomes "Oame"),
        # confirmed; that saves the profile.
        steps.press(keys, "Down")
        steps.press(keys, "Return")
        time.sleep(0.5)
        steps.press(keys, "Up")
        steps.press(keys, "Return")
        self.browser.wait_for(self.STORED % "null", 20, "the profile in the browser's storage")
        named = self.settled()
        self.assertNotEqual(named, fresh)

        self.browser.reload()
        time.sleep(steps.MENU_AFTER)
        # The cursor back on the name's row: the menu as it was left.
        steps.press(keys, "Down")
        off, _ = compare(self.settled(), named)
        self.assertEqual(off, 0, "the reloaded menu does not show the saved name")

        # A best total of 37 on course 1 (score slot 20 of the first check
        # group), put into the stored profile; the page sends the stored
        # scores as it starts, and the board keeps them.
        text = self.browser.evaluate(self.STORED % "null")
        # Every field ends in "|"; the scores with their group checks come last.
        fields = text.split("|")[:-1]
        score_start = len(fields) - (10000 + 10000 // 32)
        self.assertGreater(score_start, 0)
        scores = [int(f) for f in fields[score_start:score_start + 32]]
        scores[20] = 37
        check, modulus = 0, 23 * 525 + 1237
        for m, value in enumerate(scores):
            check = (m + 1 + value + 525 + check) % modulus
        fields[score_start:score_start + 33] = [str(v) for v in scores] + [str(check)]
        self.browser.evaluate(self.STORED % json.dumps("|".join(fields) + "|"))
        self.browser.reload()
        deadline = time.time() + 30
        while not self.server.board(1):
            self.assertLess(time.time(), deadline, "no submission reached the board")
            time.sleep(0.2)
        self.assertEqual([(name.strip(), best) for name, best in self.server.board(1)], [("Oame", 37)])
        self.assertNoConsoleErrors()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--site", required=True)
    args, rest = parser.parse_known_args()
    BUILD, SITE = os.path.abspath(args.build), os.path.abspath(args.site)
    if not os.path.isfile(os.path.join(SITE, "bramblewick-run.wasm")):
        sys.exit("no browser build in %s: build it with bash scripts/bramblewick.sh web" % SITE)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
