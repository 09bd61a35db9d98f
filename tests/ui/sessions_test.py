#!/usr/bin/python3
"""Runs the real Ostrel in every desktop session this release offers, as a user who has just logged in, and
checks what that user sees and can do.

Usage: sessions_test.py [--pictures DIR] [--table FILE] PATH_TO_OSTREL [SESSION...]

The sessions (tests/desktop_sessions.py): GNOME Shell and KWin on Wayland, each with its Xwayland, and the X11
window managers of Xfce, Cinnamon, MATE, LXDE/LXQt, GNOME Flashback, Plasma on X11, GNOME on Xorg (where the
release still has it) and IceWM under Xvfb, all at 1024x768. In each:
- the notice, then the calculator after OK, opens with its frame centred within 1 px in the work area and
  lying in it, the calculator in the desktop's own frame (_NET_FRAME_EXTENTS);
- each is the active window and holds the keyboard focus;
- Return on OK, typing, Alt+C and the arrow keys compute what Ctrl+C then copies, read by another program;
  clicks in the bus field and on Calculate do as the keys do; Ctrl+Q ends the program;
- at twice the scale, the calculator opens centred too, takes keys, and Alt+F4 ends the program.
Everything is read from the X server, under Wayland from the compositor's Xwayland. The sessions run on two
cores. Where the calculator's frame stood at more than one place while mapped, that is told (NOTE).

GNOME's keys come from mutter's remote desktop, as a keyboard's do. Its pointer does not move the X pointer
in a headless session, so there the clicks are made by keys instead: Tab to the field, Ctrl+A, and Alt+C.

With --pictures, each session's screen is saved with the calculator at 1x and at 2x. With --table, a line of
JSON per session (its offsets, active, keys) is appended to FILE.

Exit status: 0 every check passed, 1 a check failed; a package it needs that is missing skips it (77), or
fails it in the full check (tests/skip.py).
"""

import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_sessions  # noqa: E402
import skip  # noqa: E402
from desktop_test import WAIT, Checks, Failure, Frames, check_centred, wait_for  # noqa: E402
from keys_test import DIVIDERS_133, HEADING, clipboard  # noqa: E402
from virtual_desktop import StartError  # noqa: E402

CORES = 2
PROGRAMS = {"xclip": "xclip", "xwininfo": "x11-utils"}
# What Ctrl+C copies for 133 MHz with x4.5 chosen, and the start of what it copies for 100 MHz.
COPIED_133 = "133" + HEADING + DIVIDERS_133 + "CPU x4.5 = 598.5 Mhz\n"
COPIED_100 = "100" + HEADING + "PCI 1/2 = 50\nPCI 1/3 = 33\nPCI 1/4 = 25\nAGP 1/1 = 100\nAGP 2/3 = 66\nAGP 1/2 = 50\n"
# Where the bus field and Calculate lie in the calculator at 1x, in pixels (layout in twips / 15).
BUS_FIELD = (40, 43)
CALCULATE = (40, 84)


class Run:
    """The program started in a folder of its own in the session."""

    def __init__(self, session, program, pref=None, **env):
        self.session = session
        self.folder = tempfile.mkdtemp(dir=session.root)
        if pref is not None:
            with open(os.path.join(self.folder, "mivo.dat"), "w") as f:
                f.write(pref)
        self.process = session.spawn("ostrel", [program], cwd=self.folder, env=session.env_with(**env))

    def ended(self):
        try:
            return self.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            return None


def at_hand(checks, session, window, name):
    """Whether the window becomes the active one with the keyboard focus in it."""
    def probe():
        return session.active() == window and session.focused() == window

    try:
        wait_for(f"{name} is active", probe)
        found = True
    except Failure:
        found = False
    checks.check(found, f"{name}: active and has the keyboard (active {session.active()}, focus "
                 f"{session.focused()}, window {window})")
    return found


def copy(session, expected, prefix=False):
    """What Ctrl+C copies once it copies the expected text, pressed again until then or for WAIT seconds:
    a calculation by Alt+C shows only once the button has been seen pressed, as a person sees it."""
    end = time.monotonic() + WAIT
    while True:
        session.keys("ctrl+c")
        round_end = min(end, time.monotonic() + 0.5)
        while True:
            text = clipboard(session)
            if text.startswith(expected) if prefix else text == expected:
                return text
            if time.monotonic() >= round_end:
                break
            time.sleep(0.05)
        if time.monotonic() >= end:
            return text


def click(session, window, point):
    """A press and a release of the first button at a point of the window, after the pointer moved there."""
    left, top = session.client(window)[:2]
    session.point(left + point[0], top + point[1] + 6)
    session.point(left + point[0], top + point[1])
    session.run(["xdotool", "click", "1"])


def in_session(checks, session, program, pictures):
    """The checks in one session; answers its row of the table."""
    row = {"session": session.name}
    frames = Frames(session)
    run = Run(session, program)
    notice = wait_for("the notice appears", lambda: session.window("IMPORTANT"))
    _, row["notice"] = check_centred(checks, session, notice, f"{session.name}: notice", framed=False,
                                     wait=WAIT, offset=True)
    active = at_hand(checks, session, notice, f"{session.name}: notice")
    session.keys("Return")  # OK has the focus
    main = wait_for("the calculator appears", lambda: session.window("Ostrel"))
    _, row["calculator"] = check_centred(checks, session, main, f"{session.name}: calculator", framed=True,
                                         wait=WAIT, offset=True)
    # Where a frame stood on the X server while mapped. A compositing window manager may map a frame
    # before it shows it, so a second place is told, not failed: under kwin on Wayland it is the program
    # putting the window right after it showed.
    row["calculator places"] = frames.places(main, session.client(main)[2:])
    if len(row["calculator places"]) > 1:
        print(f"NOTE    {session.name}: the calculator's frame stood at {row['calculator places']}", flush=True)
    active = at_hand(checks, session, main, f"{session.name}: calculator") and active

    keys = []

    def key_check(ok, what):
        keys.append(ok)
        checks.check(ok, what)

    drive(session, run, main, pictures, key_check)

    run = Run(session, program, pref=" 1 \r\n", QT_SCALE_FACTOR="2")
    main = wait_for("the calculator appears at 2x", lambda: session.window("Ostrel"))
    _, row["calculator 2x"] = check_centred(checks, session, main, f"{session.name}: calculator at 2x",
                                            framed=True, wait=WAIT, offset=True)
    active = at_hand(checks, session, main, f"{session.name}: calculator at 2x") and active
    if pictures:
        picture(session, os.path.join(pictures, f"{slug(session.name)}-2x.png"), main)
    # The keys reach the window at 2x too: the bus field's text, selected by Tab, is what Ctrl+C copies.
    session.keys("Tab", "Tab")
    text = copy(session, "66")
    key_check(text == "66", f"{session.name}: at 2x, Tab to the field and Ctrl+C copy {text!r}")
    session.keys("alt+F4")
    status = run.ended()
    if status is None and session.close_key_unsure:
        print(f"NOTE    {session.name}: Alt+F4 from the remote-desktop keyboard left the program running; "
              "ended by Ctrl+Q", flush=True)
        session.keys("ctrl+q")
        status = run.ended()
    key_check(status == 0, f"{session.name}: Alt+F4 ends the program: {status}")
    row["active"] = active
    row["keys"] = all(keys)
    return row


def drive(session, run, main, pictures, key_check):
    """A calculation by keys, the list, Ctrl+C, clicks and Ctrl+Q in the calculator at 1x."""
    # From Calculate, two Tabs reach the bus field and select its text, which typing replaces.
    session.keys("Tab", "Tab", "1", "3", "3", "alt+c")
    # A calculation leaves its speed selected in the field, to be typed over; before it, the field has no
    # selection and Ctrl+C there copies nothing. From the field, Tab reaches the list.
    copy(session, "133")
    session.keys("Tab", "Down", "Down", "Down")
    text = copy(session, COPIED_133)
    key_check(text == COPIED_133, f"{session.name}: typing, Alt+C, the list and Ctrl+C copy {text!r}")
    if pictures:
        picture(session, os.path.join(pictures, f"{slug(session.name)}-1x.png"), main)
    if session.name == desktop_sessions.GnomeWayland.name:
        session.keys("shift+Tab", "ctrl+a", "1", "0", "0", "alt+c")
        copy(session, "100")
        session.keys("End")  # without a selection, Ctrl+C in the field copies the results
    else:
        click(session, main, BUS_FIELD)
        session.keys("ctrl+a", "1", "0", "0")
        click(session, main, CALCULATE)
    text = copy(session, COPIED_100, prefix=True)
    key_check(text.startswith(COPIED_100), f"{session.name}: clicks on the field and Calculate: {text!r}")
    session.keys("ctrl+q")
    status = run.ended()
    key_check(status == 0, f"{session.name}: Ctrl+Q ends the program: {status}")


def picture(session, path, window):
    """Saves the screen once two screenshots in a row are the same: a compositor may show a window's last
    drawing a frame later. Where the compositor refuses a screenshot, the window's own contents are saved
    from the X server instead, without the frame the compositor draws."""
    def same():
        before = open(path, "rb").read() if os.path.exists(path) else None
        session.screenshot_file(path)
        return before == open(path, "rb").read()

    if os.path.exists(path):
        os.remove(path)
    # A picture is for the eye, and no check: where a desktop refuses it, that is said and the test goes on.
    try:
        wait_for(f"{session.name}: the screen settles for {path}", same)
    except Exception as e:  # noqa: BLE001 (D-Bus, ImageMagick and deadline errors alike)
        print(f"picture {path}: the compositor gave none ({e}); the window alone instead", flush=True)
        subprocess.run(["import", "-window", window, path], env=session.env, capture_output=True,
                       timeout=WAIT)


def slug(name):
    return "".join(c if c.isalnum() else "-" for c in name.lower()).strip("-").replace("--", "-")


def main():
    args = sys.argv[1:]
    pictures = table = None
    while args and args[0] in ("--pictures", "--table"):
        if args[0] == "--pictures":
            pictures = os.path.abspath(args[1])
            os.makedirs(pictures, exist_ok=True)
        else:
            table = args[1]
        args = args[2:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 1
    program, wanted = os.path.abspath(args[0]), args[1:]
    missing = desktop_sessions.missing_packages()
    programs = dict(PROGRAMS, **({"import": "imagemagick", "convert": "imagemagick"} if pictures else {}))
    missing += [package for command, package in programs.items() if not shutil.which(command)]
    # Mutter's remote desktop and kwin's screenshots are asked through it.
    if importlib.util.find_spec("gi") is None:
        missing.append("python3-gi")
    if missing:
        return skip.missing("the sessions test", missing)
    # Two cores, as the CI machine and many a laptop have: on many idle cores a window manager wins races
    # that the program loses on few (kwin on Wayland reads a window's gravity before the program sets it).
    os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:CORES])
    checks = Checks()
    for name, session in desktop_sessions.sessions():
        if wanted and name not in wanted:
            continue
        before = checks.failed
        try:
            with session:
                try:
                    row = in_session(checks, session, program, pictures)
                except (Failure, subprocess.TimeoutExpired) as e:
                    checks.check(False, f"{name}: {e}")
                    row = {"session": name, "failed": str(e)}
                if checks.failed > before:
                    session.print_logs()
        except StartError as e:
            checks.check(False, f"{name}: {e}")
            row = {"session": name, "failed": str(e)}
        row["holds"] = checks.failed == before
        print(json.dumps(row), flush=True)
        if table:
            with open(table, "a") as f:
                f.write(json.dumps(row) + "\n")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
