#!/usr/bin/python3
"""The program's keys as a person presses them on a desktop: Ctrl+C copies the results to the clipboard,
Ctrl+Q quits. The real program runs on a private X server under openbox; a second program (xclip) reads
the clipboard, as a paste into another program would.

Usage: keys_test.py PATH_TO_OSTREL

Exit status: 0 every check passed, 1 a check failed, 77 the packages are missing (a failure in the full
check: tests/skip.py).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_test import POLL, WAIT, Checks, Desktop, Failure, wait_for  # noqa: E402
import skip  # noqa: E402
from virtual_desktop import StartError, missing_packages  # noqa: E402

SENTINEL = "nothing copied yet"
# The Debian package behind each program the test runs beside the desktop's own.
PROGRAMS = {"xdotool": "xdotool", "xclip": "xclip", "xprop": "x11-utils"}
HEADING = ("Mhz bus will run at the following speeds with the corresponding multipliers "
           "(select multiplier):\n")
DIVIDERS_133 = "PCI 1/2 = 66\nPCI 1/3 = 44\nPCI 1/4 = 33\nAGP 1/1 = 133\nAGP 2/3 = 88\nAGP 1/2 = 66\n"
LOCALES = {
    "C": ({"LANG": "C", "LC_ALL": "C"}, "133" + HEADING + DIVIDERS_133 + "CPU x4.5 = 598.5 Mhz\n"),
    "German": ({"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"},
               "133" + HEADING + DIVIDERS_133 + "CPU x4,5 = 598,5 Mhz\n"),
}


class Run:
    """The program started in a folder of its own on the desktop."""

    def __init__(self, desktop, program, folder, pref=None, **env):
        self.desktop = desktop
        self.folder = folder
        if pref is not None:
            with open(os.path.join(folder, "mivo.dat"), "w") as f:
                f.write(pref)
        self.process = desktop.spawn("ostrel", [program], cwd=folder, env=desktop.env_with(**env))

    def window(self, title):
        window = wait_for(f"the window {title} shows", lambda: self.desktop.window(title))
        wait_for(f"{title} has the keys",
                 lambda: self.desktop.run(["xdotool", "getactivewindow"]).strip() == window)
        return window

    def keys(self, *keys):
        for key in keys:
            self.desktop.run(["xdotool", "key", "--delay", "60", key])

    def copied(self, expected):
        """What the clipboard holds once it holds `expected`, or after WAIT seconds."""
        end = time.monotonic() + WAIT
        while True:
            text = clipboard(self.desktop)
            if text == expected or time.monotonic() >= end:
                return text
            time.sleep(POLL)

    def ended(self):
        try:
            return self.process.wait(10)
        except subprocess.TimeoutExpired:
            return None

    def pref(self):
        path = os.path.join(self.folder, "mivo.dat")
        return open(path, newline="").read() if os.path.exists(path) else None


def clipboard(desktop):
    """What a paste into another program would get; nothing once the clipboard's owner has gone."""
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=desktop.env,
                          capture_output=True, text=True, timeout=10).stdout


def set_clipboard(desktop, text):
    """Puts text on the clipboard, and returns once xclip, in the background, has taken it over."""
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, env=desktop.env, text=True,
                   timeout=10, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("xclip holds the clipboard", lambda: clipboard(desktop) == text)


def quits(checks, desktop, program, folder):
    run = Run(desktop, program, folder)
    run.window("IMPORTANT")
    run.keys("ctrl+q")
    status = run.ended()
    checks.check(status == 0, f"Ctrl+Q on the notice ends the program with status 0: {status}")
    checks.check(run.pref() is None, f"... without writing mivo.dat: {run.pref()!r}")

    run = Run(desktop, program, folder)
    run.window("IMPORTANT")
    run.keys("space")
    run.window("Ostrel")
    checks.check(run.pref() == " 0 \r\n", f"Space on OK wrote the choice: {run.pref()!r}")
    run.keys("Tab", "Tab", "ctrl+q")  # from the bus field
    status = run.ended()
    checks.check(status == 0, f"Ctrl+Q in the calculator ends the program with status 0, as EXIT does: {status}")
    checks.check(run.pref() == " 0 \r\n", f"... and leaves mivo.dat as it was: {run.pref()!r}")


def copies(checks, desktop, program, folder, name):
    env, expected = LOCALES[name]
    # The focus is on Calculate at open; Tab goes to EXIT, then to the bus field, whose text it selects,
    # then to the list. Before a calculation there are no results, so Ctrl+C on Calculate, and in the bus
    # field once typing has replaced its selection, copies nothing. That shows once Ctrl+Q has ended the
    # program, which handles its keys in order: had it taken the clipboard, the clipboard would now be empty.
    run = Run(desktop, program, folder, pref=" 1 \r\n", **env)
    run.window("Ostrel")
    set_clipboard(desktop, SENTINEL)
    run.keys("ctrl+c", "Tab", "Tab", "1", "3", "3", "ctrl+c", "ctrl+q")
    checks.check(run.ended() == 0, f"{name}: Ctrl+Q ends the program")
    checks.check(clipboard(desktop) == SENTINEL, f"{name}: before a calculation Ctrl+C copies nothing, neither on "
                 f"Calculate nor in the bus field without a selection: {clipboard(desktop)!r}")

    # Each copy below changes what the clipboard holds, and the test waits for that change.
    def copied(expected, what):
        text = run.copied(expected)
        checks.check(text == expected, f"{name}: {what}: {text!r}")

    run = Run(desktop, program, folder, pref=" 1 \r\n", **env)
    run.window("Ostrel")
    set_clipboard(desktop, SENTINEL)
    run.keys("Tab", "Tab", "ctrl+c")
    copied("66", "the bus field copies its selection")
    run.keys("1", "3", "3", "shift+Tab", "shift+Tab", "space", "Tab", "Tab", "Tab", "Down", "Down", "Down",
             "ctrl+c")
    copied(expected, "Ctrl+C in the list with 4.5 chosen copies the results")
    set_clipboard(desktop, SENTINEL)
    run.keys("shift+Tab", "End", "ctrl+c")
    copied(expected, "the bus field without a selection copies the results")
    set_clipboard(desktop, SENTINEL)
    run.keys("shift+Tab", "ctrl+c")
    copied(expected, "and so does EXIT")
    run.keys("Tab", "ctrl+a", "ctrl+c")
    copied("133", "a selection in the field is copied")
    run.keys("ctrl+q")
    checks.check(run.ended() == 0, f"{name}: Ctrl+Q ends the program")


def main():
    program = sys.argv[1]
    missing = missing_packages(window_manager=True)
    missing += [package for command, package in PROGRAMS.items() if not shutil.which(command)]
    if missing:
        return skip.missing("the keys test", missing)
    checks = Checks()
    try:
        with Desktop() as desktop:
            for scenario in (lambda f: quits(checks, desktop, program, f),
                             lambda f: copies(checks, desktop, program, f, "C"),
                             lambda f: copies(checks, desktop, program, f, "German")):
                started = len(desktop.processes)
                with tempfile.TemporaryDirectory(dir=desktop.root) as folder:
                    try:
                        scenario(folder)
                    except (Failure, subprocess.TimeoutExpired) as failure:
                        checks.check(False, str(failure))
                    desktop.stop(*desktop.processes[started:])
            if checks.failed:
                desktop.print_logs()
    except StartError as e:
        checks.check(False, str(e))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
