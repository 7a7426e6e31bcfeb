"""The keys both builds are played with, so the page and the desktop game
go through the same steps: the game acts on keys held during an update (60 a
second), so every press is held for a few updates and followed by a pause."""

import subprocess
import time

# The loading screen takes about a second, then the title drops in.
MENU_AFTER = 4.0
WIDTH = 640

# The thwack counter in the HUD's top right circle: its dark middle, where
# the digit is, and nothing of the course behind it.
HUD_BOX = (592, 24, 616, 52)


def hud(rgb, width=WIDTH):
    x0, y0, x1, y1 = HUD_BOX
    return b"".join(rgb[(y * width + x0) * 3:(y * width + x1) * 3] for y in range(y0, y1))


class XdotoolKeys:
    """Keys for the desktop game's window (it has the focus)."""

    def down(self, key):
        subprocess.run(["xdotool", "keydown", key], check=True)

    def up(self, key):
        subprocess.run(["xdotool", "keyup", key], check=True)


class PageKeys:
    """Keys for the page, through the DevTools protocol."""

    CODES = {"Return": (13, "Enter", "\r"), "space": (32, " ", " "), "Up": (38, "ArrowUp", None),
             "Down": (40, "ArrowDown", None), "Right": (39, "ArrowRight", None), "Left": (37, "ArrowLeft", None),
             "F4": (115, "F4", None)}

    def __init__(self, browser):
        self.browser = browser

    def down(self, key):
        code, name, text = self.CODES[key]
        self.browser.key(code, name, True, text)

    def up(self, key):
        code, name, _ = self.CODES[key]
        self.browser.key(code, name, False)


def press(player, key, hold=0.12):
    player.down(key)
    time.sleep(hold)
    player.up(key)
    time.sleep(0.25)


def to_first_hole(player):
    """From the settled main menu into course 1, past a new player's help card."""
    press(player, "Return")  # Start Game: the course list
    time.sleep(0.6)          # the curtains part
    press(player, "Return")  # course 1
    time.sleep(1.0)
    press(player, "space")   # the help card closes
    time.sleep(1.5)          # the camera settles on the first hole


def walk_and_thwack(player, struck, attempts=4, wait=5.0):
    """The golfer starts up and left of the ball: down-right into the aiming
    zone, start the power meter, let it run a moment and strike. A loaded
    machine may run fewer updates than the time held asks for, leaving the
    golfer short of the zone: then he walks on a little and tries again,
    until struck() sees the thwack. False when it never came."""
    walk = 0.25
    for _ in range(attempts):
        player.down("Right")
        player.down("Down")
        time.sleep(walk)
        player.up("Right")
        player.up("Down")
        time.sleep(0.5)
        press(player, "space")
        time.sleep(0.3)
        player.down("space")
        time.sleep(0.1)
        player.up("space")
        deadline = time.time() + wait
        while time.time() < deadline:
            if struck():
                return True
            time.sleep(0.1)
        walk = 0.1
    return False
