#!/usr/bin/python3
"""Checks that a virtual desktop's start, and the scripts' X server (xserver.sh), keep their deadlines and
leave nothing running, whatever their helpers do.

Usage: virtual_desktop_test.py Deadlines     stand-ins for Xvfb, openbox and xev that hang, stop half
                                             way, end or ignore SIGTERM; no display needed
       virtual_desktop_test.py RealDesktop   the real Xvfb, openbox and buses (77 where they are missing)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import skip  # noqa: E402
from virtual_desktop import StartError, VirtualDesktop, missing_packages  # noqa: E402

WAIT = 1.0  # the deadline the stand-ins are given
STOP = 0.5
SLACK = 1.5  # what a start may take beyond its deadlines on a busy machine

# A stand-in begins by noting its own process and one it starts, then keeps its arguments and finds the
# descriptor given after -displayfd, if any.
PROLOGUE = """#!/bin/sh
echo $$ >>"$PIDS"
sleep 600 &
echo $! >>"$PIDS"
args="$*"
fd=
while [ $# -gt 0 ]; do [ "$1" = -displayfd ] && fd=$2; shift; done
"""
# A script's X server is one process, as Xvfb is: its stand-in starts nothing.
ALONE = PROLOGUE.replace("sleep 600 &\necho $! >>\"$PIDS\"\n", "")
HANG = "exec sleep 600\n"
MAPPED = "MapNotify event, serial 16, synthetic NO, window 0x200001,"


def gone(pid):
    """Whether the process has ended (a zombie that nobody reaps yet counts as ended)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


class Deadlines(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="desktop-test-")
        self.bin = os.path.join(self.folder, "bin")
        os.mkdir(self.bin)
        self.pids = os.path.join(self.folder, "pids")
        self.saved = {key: os.environ.get(key) for key in ("PATH", "PIDS")}
        os.environ["PATH"] = self.bin + os.pathsep + os.environ["PATH"]
        os.environ["PIDS"] = self.pids  # for the scripts the test runs itself

    def tearDown(self):
        for key, value in self.saved.items():
            if value is None:
                os.environ.pop(key, None)
            else:
                os.environ[key] = value
        shutil.rmtree(self.folder)

    def stand_in(self, name, body, prologue=PROLOGUE):
        path = os.path.join(self.bin, name)
        # The desktop hands on nothing of the test's own environment: the stand-in knows its file itself.
        first, rest = prologue.split("\n", 1)
        with open(path, "w") as script:
            script.write(f"{first}\nPIDS='{self.pids}'\n{rest}{body}")
        os.chmod(path, 0o755)

    def started(self):
        if not os.path.exists(self.pids):
            return []
        with open(self.pids) as pids:
            return [int(line) for line in pids]

    def fails(self, message, window_manager=False):
        """Starts a desktop that must fail with message; answers how long the start took."""
        begin = time.monotonic()
        with self.assertRaises(StartError) as caught:
            with VirtualDesktop(window_manager=window_manager, wait=WAIT, stop_wait=STOP):
                self.fail("the desktop started")
        took = time.monotonic() - begin
        self.assertIn(message, str(caught.exception))
        self.assertNothingLeft()
        return took

    def assertNothingLeft(self):
        self.assertTrue(self.started(), "no stand-in ran")
        end = time.monotonic() + 2
        while time.monotonic() < end and not all(gone(pid) for pid in self.started()):
            time.sleep(0.05)
        self.assertEqual([pid for pid in self.started() if not gone(pid)], [], "left running")

    def test_xvfb_that_announces_no_display(self):
        cases = [
            ("stays silent", HANG, "Xvfb did not start within 1 s"),
            ("stops half way through the number", f'eval "printf 7 >&$fd"\n{HANG}',
             "Xvfb did not start within 1 s"),
            ("announces something else", f'eval "echo ready >&$fd"\n{HANG}', "announced 'ready' instead"),
            ("ignores SIGTERM", f"trap '' TERM\n{HANG}", "Xvfb did not start within 1 s"),
        ]
        for name, body, message in cases:
            with self.subTest(name):
                self.stand_in("Xvfb", body)
                took = self.fails(message)
                self.assertLess(took, WAIT + STOP + SLACK)
                os.remove(self.pids)

    def test_xvfb_that_ends_at_once(self):
        self.stand_in("Xvfb", 'echo "no screens found" >&2\nexit 1\n')
        took = self.fails("Xvfb ended while starting (status 1); its output:\nno screens found")
        self.assertLess(took, WAIT / 2, "waited for the deadline although Xvfb had ended")

    def test_window_manager_that_does_not_manage_the_probe(self):
        # The server is up; the probe window shows (or not) and openbox runs, but nothing is managed.
        self.stand_in("Xvfb", f"trap '' TERM\neval \"echo 5 >&$fd\"\n{HANG}")
        self.stand_in("openbox", HANG)
        cases = [
            ("never manages the probe", f"echo '{MAPPED}'\n{HANG}", "openbox manages a window: not within 1 s",
             2 * WAIT),
            ("the probe is never shown", HANG, "the probe window is shown: not within 1 s", WAIT),
            ("the probe cannot connect", 'echo "xev:  unable to open display \':5\'" >&2\nexit 1\n',
             "probe ended while starting (status 1); its output:\nxev:  unable to open display ':5'", 0),
        ]
        for name, probe, message, deadlines in cases:
            with self.subTest(name):
                self.stand_in("xev", probe)
                took = self.fails(message, window_manager=True)
                self.assertLess(took, deadlines + STOP + SLACK)
                os.remove(self.pids)

    def test_window_manager_that_ends(self):
        self.stand_in("Xvfb", f"eval \"echo 5 >&$fd\"\n{HANG}")
        self.stand_in("xev", f"echo '{MAPPED}'\n{HANG}")
        self.stand_in("openbox", 'echo "another window manager is running" >&2\nexit 1\n')
        took = self.fails("openbox ended while starting (status 1); its output:\nanother window manager is running",
                          window_manager=True)
        self.assertLess(took, WAIT + STOP + SLACK)

    def test_window_manager_that_takes_in_the_probe(self):
        # openbox notes whether the probe was on the screen when it started: the probe holds its MapNotify
        # back for a moment, which an openbox started too early would fall into. The probe gets its
        # WM_STATE only once openbox runs, and must be gone when the desktop is ready.
        self.stand_in("Xvfb", f"eval \"echo 5 >&$fd\"\n{HANG}")
        self.stand_in("xev", f"""echo $$ >"$PIDS.probe"
echo 'Outer window is 0x200001, inner window is 0x200002'
for _ in $(seq 30); do [ -e "$PIDS.wm" ] && break; sleep 0.01; done
touch "$PIDS.mapped"
echo '{MAPPED}'
while [ ! -e "$PIDS.wm" ]; do sleep 0.01; done
echo 'PropertyNotify event, serial 20, synthetic NO, window 0x200001,'
echo '    atom 0x116 (_NET_WM_STATE), time 1, state PropertyNewValue'
echo '    atom 0xee (WM_STATE), time 1, state PropertyNewValue'
{HANG}""")
        self.stand_in("openbox", f"""[ -e "$PIDS.mapped" ] && echo mapped >"$PIDS.wm" || echo early >"$PIDS.wm"
echo $$ >"$PIDS.openbox"
{HANG}""")
        with VirtualDesktop(window_manager=True, wait=WAIT, stop_wait=STOP):
            with open(self.pids + ".wm") as wm:
                self.assertEqual(wm.read(), "mapped\n", "openbox started before the probe window was shown")
            with open(self.pids + ".probe") as probe, open(self.pids + ".openbox") as openbox:
                probe, openbox = int(probe.read()), int(openbox.read())
            self.assertTrue(gone(probe), "the probe is left running")
            self.assertFalse(gone(openbox), "openbox is not running")
        self.assertNothingLeft()

    def test_stopping_a_program_that_ignores_sigterm(self):
        self.stand_in("Xvfb", f"eval \"echo 5 >&$fd\"\n{HANG}")
        with VirtualDesktop(wait=WAIT, stop_wait=STOP) as desktop:
            self.assertEqual(desktop.env["DISPLAY"], ":5")
            known = len(self.started())
            stubborn = desktop.spawn("stubborn",
                                     ["sh", "-c", f"trap '' TERM; sleep 600 & echo $! >>'{self.pids}'; wait"])
            end = time.monotonic() + 2
            while len(self.started()) == known and time.monotonic() < end:  # until it ignores SIGTERM
                time.sleep(0.01)
            begin = time.monotonic()
            desktop.stop(stubborn)
            self.assertLess(time.monotonic() - begin, STOP + SLACK)
            self.assertEqual(stubborn.returncode, -9)
            sleeper = self.started()[-1]
            end = time.monotonic() + 2
            while time.monotonic() < end and not gone(sleeper):
                time.sleep(0.05)
            self.assertTrue(gone(sleeper), "what the program started is left running")

    def test_script_x_server_that_announces_no_display(self):
        script = f". {HERE}/xserver.sh; trap xserver_stop EXIT; xserver_start || exit 1; echo $DISPLAY"
        cases = [
            ("stays silent", HANG, 0),
            ("stops half way through the number", f'eval "printf 7 >&$fd"\n{HANG}', 0),
            ("ends at once", 'echo "no screens found" >&2\nexit 1\n', 0),
            ("ignores SIGTERM", f"trap '' TERM\n{HANG}", 5),
        ]
        for name, body, stop in cases:
            with self.subTest(name):
                self.stand_in("Xvfb", body, ALONE)
                begin = time.monotonic()
                run = subprocess.run(["bash", "-c", script], env=dict(os.environ, XSERVER_WAIT=f"{WAIT:g}"),
                                     capture_output=True, text=True, timeout=30)
                took = time.monotonic() - begin
                self.assertEqual((run.returncode, run.stdout), (1, ""))
                self.assertIn("Xvfb did not start within 1 s", run.stderr)
                self.assertLess(took, WAIT + stop + SLACK)
                self.assertNothingLeft()
                os.remove(self.pids)

    def test_script_x_server_that_starts(self):
        script = f". {HERE}/xserver.sh; trap xserver_stop EXIT; xserver_start 640x480x24 && echo $DISPLAY"
        self.stand_in("Xvfb", f'echo "$args" >"$PIDS.args"\neval "echo 12 >&$fd"\n{HANG}', ALONE)
        run = subprocess.run(["bash", "-c", script], capture_output=True, text=True, timeout=30)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, ":12\n", ""))
        with open(self.pids + ".args") as args:
            self.assertIn("-screen 0 640x480x24", args.read())
        self.assertNothingLeft()


class RealDesktop(unittest.TestCase):
    def test_two_desktops_side_by_side_and_nothing_left(self):
        # The caller's session: its display, and settings that would change how a window is laid out.
        caller = {"WAYLAND_DISPLAY": "wayland-of-the-caller", "QT_SCALE_FACTOR": "2",
                  "QT_SCREEN_SCALE_FACTORS": "3", "QT_FONT_DPI": "200", "XDG_CURRENT_DESKTOP": "KDE",
                  "QT_STYLE_OVERRIDE": "windows", "LC_NUMERIC": "de_DE.UTF-8"}
        os.environ.update(caller)
        with VirtualDesktop(window_manager=True, buses=True) as first, VirtualDesktop() as second:
            self.assertNotEqual(first.display, second.display)
            for desktop in (first, second):
                self.assertEqual(desktop.run(["xdpyinfo"]).count("screen #"), 1, desktop.display)
            self.assertRegex(first.a11y_address, r"^unix:")
            self.assertIn("window id", first.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]))
            seen = dict(line.split("=", 1) for line in first.run(["env"]).splitlines() if "=" in line)
            self.assertEqual({key: seen.get(key) for key in caller},
                             dict({key: None for key in caller}, LC_NUMERIC="de_DE.UTF-8"))
            self.assertEqual(seen.get("PATH"), os.environ["PATH"])
            root, runtime = first.root, first.runtime
        marker = f"XDG_RUNTIME_DIR={runtime}".encode()
        left = []
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if marker in environ.read().split(b"\0") and not gone(entry):
                        left.append(entry)
            except OSError:
                pass
        self.assertEqual(left, [], "processes of the first desktop left running")
        self.assertFalse(os.path.exists(root))


def main():
    missing = missing_packages(window_manager=True, buses=True)
    if sys.argv[1:] == ["RealDesktop"] and missing:
        return skip.missing("the real desktop test", missing)
    program = unittest.main(exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
