"""The desktop build's side of the browser build's comparisons: runs the
desktop game under Xvfb with a fresh profile, plays the same keys as the
page test with xdotool, and saves what the window shows at each step as raw
RGB files.

Usage (run by web_test.py): python3 desktop.py GAME OUTDIR
"""

import hashlib
import os
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 640, 480


def capture(window):
    png = subprocess.run(["import", "-window", window, "png:-"], check=True, capture_output=True).stdout
    rgb = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png, check=True,
                         capture_output=True).stdout
    return rgb


def settled(window, timeout=60, gap=0.5, agree=3, region=None):
    """The window's picture once `agree` captures `gap` seconds apart agree."""
    deadline = time.time() + timeout
    keys = []
    while True:
        shot = capture(window)
        keys = (keys + [hashlib.md5(shot if region is None else region(shot)).digest()])[-agree:]
        if len(keys) == agree and len(set(keys)) == 1:
            return shot
        if time.time() > deadline:
            raise TimeoutError("the desktop game's picture did not settle")
        time.sleep(gap)


def main(game, out):
    import steps  # the shared key plan
    work = tempfile.mkdtemp(prefix="bramblewick-desktop-")
    env = dict(os.environ, ALSOFT_DRIVERS="null")
    proc = subprocess.Popen([game], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Bramblewick Run$"],
                                check=True, capture_output=True, text=True, timeout=30).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=30)
        player = steps.XdotoolKeys()
        time.sleep(steps.MENU_AFTER)
        open(os.path.join(out, "menu.rgb"), "wb").write(settled(window))
        steps.to_first_hole(player)
        before = settled(window, region=steps.hud)
        open(os.path.join(out, "hud-before.rgb"), "wb").write(steps.hud(before))
        if not steps.walk_and_thwack(player, lambda: steps.hud(capture(window)) != steps.hud(before)):
            raise TimeoutError("the thwack did not change the desktop game's HUD")
        after = settled(window, region=steps.hud)
        open(os.path.join(out, "hud-after.rgb"), "wb").write(steps.hud(after))
    finally:
        proc.kill()
        proc.wait()
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main(sys.argv[1], sys.argv[2])
