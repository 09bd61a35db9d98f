#!/usr/bin/python3
"""Runs Debian's screen reader Orca headless beside Ostrel and checks, by Orca's own debug log, what a blind
user hears when results appear: after Calculate, after choosing a multiplier and after a step button.

Usage: orca_test.py [--session SESSION] PATH_TO_OSTREL

SESSION is where the program and Orca run, one of SESSIONS below:
  plain  (the default) the virtual X server and buses a11y_test.py sets up, with no window manager;
  gnome  a GNOME Shell session on Wayland (tests/desktop_sessions.py), the program an X client of its
         Xwayland, and Orca beside it as a GNOME user starts it;
  gnome-wayland  the same session, the program a native Wayland client, as where no X server can be
         reached; driven by keys alone.
Orca writes a line "SPEECH OUTPUT: '...'" to its debug file for every utterance, whether or not a speech
server would voice it; the user is played at the keyboard and with the mouse by xdotool (in GNOME the keys
by mutter's remote desktop). Every session hears the same scenario, so a phrase Orca says in one and not in
another fails there.

Exit status: 0 every check passed, 1 a check failed, 2 bad usage, 77 the packages are missing (a failure
in the full check: tests/skip.py).
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y_test as a11y  # noqa: E402
import desktop_sessions  # noqa: E402

BUDGET = 100.0  # all waits of a run together, well inside the 120 s CTest allows
START = 30.0  # the longest Orca may take to start, in seconds: it loads all its scripts first
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\{.*\})?\s*$")

RESULTS_133 = ("133 megahertz bus. PCI bus at 1/2: 66. PCI bus at 1/3: 44. PCI bus at 1/4: 33. "
               "AGP bus at 1/1: 133. AGP bus at 2/3: 88. AGP bus at 1/2: 66")


class Speech:
    """What Orca says, line by line, as it says it.

    Orca writes its debug file with Python's block buffering unless the file is a terminal, so it is given
    one: the test reads the other end of a pseudo-terminal and sees each utterance as soon as it is made.
    """

    def __init__(self, root):
        self._master, self._slave = os.openpty()
        tty.setraw(self._slave)
        self.terminal = os.ttyname(self._slave)
        self._log = open(os.path.join(root, "orca-debug.log"), "wb")
        self._lock = threading.Lock()
        self._said = []
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                data = os.read(self._master, 65536)
            except OSError:  # Orca has gone and the terminal is closed
                return
            if not data:
                return
            self._log.write(data)
            pending += data
            *lines, pending = pending.split(b"\n")
            for line in lines:
                match = UTTERANCE.search(line.decode(errors="replace").rstrip("\r"))
                if match:
                    with self._lock:
                        self._said.append(match.group(1).strip())

    def mark(self):
        with self._lock:
            return len(self._said)

    def since(self, mark):
        with self._lock:
            return self._said[mark:]

    def heard(self, mark, expected, wait=a11y.WAIT):
        """Whether Orca said something containing `expected` after `mark`, waiting up to `wait` seconds for
        it if need be."""
        end = min(time.monotonic() + wait, a11y.run_deadline)
        while True:
            if any(expected in said for said in self.since(mark)):
                return True
            if time.monotonic() >= end:
                return False
            time.sleep(a11y.POLL)

    def close(self):
        os.close(self._slave)
        os.close(self._master)
        self._reader.join(5)
        self._log.close()


class GnomeDesktop(desktop_sessions.GnomeWayland, a11y.Desktop):
    """The program's desktop in a GNOME Shell session, where mutter, not the test, gives the window that
    opens the keyboard. Keys go through mutter, as a user's do, and so reach Orca's keyboard monitor as
    well. The pointer stays XTEST's on Xwayland: a remote desktop pointer does not move the X pointer in a
    headless shell, so a click would land in the middle of the screen whatever it aims at."""

    accessibility = True

    def start(self):
        began = time.monotonic()
        super().start()
        print(f"== the GNOME Shell session is ready after {time.monotonic() - began:.1f} s", flush=True)

    def xdotool(self, *args):
        if args[0] == "key":
            self.keys(*args[1:])
        elif args[0] == "type":
            self.keys(*args[1])
        else:
            super().xdotool(*args)

    def focus_window(self, title):
        a11y.wait_for(f'mutter makes "{title}" the active window',
                      lambda: self.window(title) not in (None, "") and self.active() == self.window(title))


class GnomeWaylandDesktop(GnomeDesktop):
    """The program as a native Wayland client of the shell, as where no X server can be reached. XTEST
    reaches no Wayland client, and the headless shell's remote desktop pointer cannot be placed, so the
    user has the keys only."""

    platform = {"QT_QPA_PLATFORM": "wayland", "DISPLAY": None, "XAUTHORITY": None}
    clicks = False

    def focus_window(self, title):
        def active():
            return any(window.get_name() == title and a11y.has_state(window, a11y.Atspi.StateType.ACTIVE)
                       for app in a11y.children(a11y.Atspi.get_desktop(0)) for window in a11y.children(app))

        # No X server knows the window: the program tells which of its windows is active.
        a11y.wait_for(f'mutter makes "{title}" the active window', active)


def installed(package):
    """Whether a library package is installed, asked of dpkg: its paths differ by architecture and release."""
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], capture_output=True, text=True,
                            timeout=a11y.WAIT)
    return status.stdout.endswith("installed")


def gnome_packages():
    return sorted({desktop_sessions.PACKAGES[p] for p in ("gnome-shell", "Xwayland", "xprop", "gdbus")
                   if not shutil.which(p)})


# Each session: its desktop and what it needs beside the accessibility packages.
SESSIONS = {
    "plain": (a11y.Desktop, lambda: []),
    "gnome": (GnomeDesktop, gnome_packages),
    "gnome-wayland": (GnomeWaylandDesktop,
                      lambda: gnome_packages() + ([] if installed("qt6-wayland") else ["qt6-wayland"])),
}


def start_orca(desktop):
    speech = Speech(desktop.root)
    # Orca refuses to start while any other Orca of the same user runs anywhere on the machine, such as
    # the screen reader of a test run beside this one. It looks for one with pgrep, so it is given a pgrep
    # that sees only its own session, which this desktop started it in. A process namespace of its own
    # cannot be had everywhere: in a plain chroot, where distributions build, the kernel refuses a user
    # namespace, and a private /proc needs the root folder to be a mount point.
    # A stand-in for that other Orca runs beside it every time, so a screen reader that sees past its
    # session fails here at once rather than now and then.
    other = os.path.join(desktop.root, "orca")
    shutil.copy("/bin/sleep", other)
    desktop.spawn("other orca", [other, "600"])
    tools = os.path.join(desktop.root, "orca-tools")
    os.mkdir(tools)
    with open(os.path.join(tools, "pgrep"), "w") as pgrep:
        pgrep.write(f'#!/bin/sh\nexec {shutil.which("pgrep")} --session 0 "$@"\n')
    os.chmod(os.path.join(tools, "pgrep"), 0o755)
    # No speech server runs here: Orca logs every utterance before handing it on. Without a refusing
    # start command it would try to start one again and again, and hang waiting for it.
    env = desktop.env_with(SPEECHD_CMD="/bin/false",
                           PATH=tools + os.pathsep + desktop.env.get("PATH", os.defpath))
    desktop.spawn("orca", ["orca", "--debug-file", speech.terminal, "-u", os.path.join(desktop.home, "orca")],
                  env=env)
    if not speech.heard(0, "Screen reader on.", START):
        raise a11y.Failure(f"Orca did not start within {START:g} s")
    return speech


def centre(node):
    box = a11y.Atspi.Component.get_extents(node, a11y.Atspi.CoordType.SCREEN)
    return box.x + box.width // 2, box.y + box.height // 2


def click(desktop, node):
    """A mouse click as a hand makes one: to the element, press, a small wobble, release."""
    x, y = centre(node)
    desktop.xdotool("mousemove", str(x), str(y), "mousedown", "1", "mousemove", str(x + 2), str(y + 1),
                    "mouseup", "1")


def run(checks, desktop, program):
    # Orca names a role as the accessibility bus does: "push button" up to at-spi2-core 2.46 (Debian 12),
    # "button" since 2.56 (Debian 13).
    button = a11y.Atspi.role_get_name(a11y.Atspi.Role.PUSH_BUTTON)
    clicks = getattr(desktop, "clicks", True)
    speech = start_orca(desktop)
    try:
        process, _ = desktop.start_program(program, "calculator", a11y.NOTICE_SKIPPED)
        app = a11y.application(process)
        win = a11y.window(app, "Ostrel")
        desktop.focus_window("Ostrel")
        if not speech.heard(0, f"Calculate {button}"):
            raise a11y.Failure("Orca did not find Calculate with the focus at open; it said: "
                               + " | ".join(speech.since(0)))
        calculate = a11y.find_one(win, "push button", "Calculate")
        multipliers = a11y.find_one(win, "list", "Multipliers")

        def hears(what, expected, *user):
            mark = speech.mark()
            if user and user[0] == "click":
                click(desktop, user[1])
            else:
                desktop.xdotool(*user)
            return checks.check(f'{what}: Orca says "{expected}"', speech.heard(mark, expected),
                                speech.since(mark))

        # Tab from Calculate reaches EXIT, then the bus field, whose text it selects.
        hears("Tab twice reaches the bus field", "Bus Speed (Mhz): text", "key", "Tab", "Tab")
        desktop.xdotool("type", "133")
        hears("Alt+C from the bus field", RESULTS_133, "key", "alt+c")
        hears("Shift+Tab twice reaches Calculate", f"Calculate {button}", "key", "shift+Tab", "shift+Tab")
        hears("Space on Calculate", RESULTS_133, "key", "space")
        hears("Enter on Calculate", RESULTS_133, "key", "Return")
        if clicks:
            hears("a click on Calculate", RESULTS_133, "click", calculate)

        hears("Tab three times reaches the list", "Multipliers", "key", "Tab", "Tab", "Tab")
        hears("Down chooses the second multiplier", "3.5, CPU 465.5 megahertz", "key", "Down")
        hears("Down again chooses the third", "4, CPU 532 megahertz", "key", "Down")
        item = a11y.wait_for("the multiplier 4.5 is listed",
                             lambda: a11y.children(multipliers)[a11y.MULTIPLIERS.index("4.5")])
        if clicks:
            hears("a click on 4.5", "4.5, CPU 598.5 megahertz", "click", item)
        else:
            hears("Down again chooses 4.5", "4.5, CPU 598.5 megahertz", "key", "Down")

        hears("Tab reaches the step up button", f"Bus speed up {button}", "key", "Tab")
        hears("Space on the step up button", "Bus speed 134 megahertz", "key", "space")
        hears("Tab reaches the step down button", f"Bus speed down {button}", "key", "Tab")
        hears("Space on the step down button", "Bus speed 133 megahertz", "key", "space")
        hears("Enter on the step down button", "Bus speed 132 megahertz", "key", "Return")
        hears("Shift+Tab goes back to the step up button", f"Bus speed up {button}", "key", "shift+Tab")
        hears("Enter on the step up button", "Bus speed 133 megahertz", "key", "Return")
        # Calculate chooses the remembered multiplier again and says the CPU speed it gives.
        hears("Alt+C with 4.5 chosen", RESULTS_133 + ". CPU speed in MHz: 598.5", "key", "alt+c")
        hears("Ctrl+C on the step up button", "Results copied", "key", "ctrl+c")
        # The bus is said as the heading shows it, not as it was typed.
        hears("Shift+Tab twice reaches the bus field", "Bus Speed (Mhz): text",
              "key", "shift+Tab", "shift+Tab")
        desktop.xdotool("type", "1e3")
        hears("Alt+C after typing 1e3",
              "1000 megahertz bus. PCI bus at 1/2: 500. PCI bus at 1/3: 330. PCI bus at 1/4: 250. "
              "AGP bus at 1/1: 1000. AGP bus at 2/3: 660. AGP bus at 1/2: 500. CPU speed in MHz: 4500",
              "key", "alt+c")
    finally:
        if checks.failed:
            print("--- Orca said ---\n" + "\n".join(speech.since(0)), flush=True)
        speech.close()


def main():
    args = sys.argv[1:]
    session = "plain"
    if len(args) == 3 and args[0] == "--session":
        session = args[1]
        args = args[2:]
    if len(args) != 1 or session not in SESSIONS or not os.access(args[0], os.X_OK):
        print(f"usage: orca_test.py [--session {'|'.join(SESSIONS)}] PATH_TO_OSTREL (an executable program)",
              file=sys.stderr)
        return 2
    program = os.path.abspath(args[0])
    desktop, session_packages = SESSIONS[session]

    needed = {"orca": "orca", "pgrep": "procps"}
    missing = a11y.missing_packages() + session_packages() + [
        package for command, package in needed.items() if not shutil.which(command)]
    if missing:
        return a11y.skip.missing(f"the screen reader test ({session} session)", missing)
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    a11y.Atspi, a11y.GLib = Atspi, GLib
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped by SIGTERM"))
    a11y.run_deadline = time.monotonic() + BUDGET

    return a11y.run_on_desktop(program, (run,), desktop())


if __name__ == "__main__":
    sys.exit(main())
