#!/usr/bin/python3
"""The real program follows the desktop's contrast setting through the settings portal, on a private X
server and session bus.

Usage: contrast_portal_test.py PATH_TO_OSTREL StandIn|Gnome

StandIn: with the tests' own portal (stand_in_portal.py): the calculator opens in the written look without a
portal, beside one that never answers, and beside a portal that is installed but not running, which it must
not start; it opens in the light higher-contrast look when a Debian 12 portal passes on GNOME's setting, and
in the dark one when a newer portal says "contrast" and "prefer dark". Then the setting is switched while it
runs, on and off again, timed from the signal to the changed pixels, and the written look comes back pixel
for pixel.
Gnome: with Debian's own xdg-desktop-portal and its GTK backend, `gsettings set` of GNOME's high-contrast key
switches the window, both ways, as a GNOME user does.

Exit status: 0 every check passed, 1 a check failed, 2 bad usage, 77 the packages are missing (a failure
in the full check: tests/skip.py).
"""

import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import skip  # noqa: E402
import virtual_desktop  # noqa: E402
from virtual_desktop import StartError, VirtualDesktop, missing_packages as desktop_packages  # noqa: E402

WAIT = 10.0
POLL = 0.02
HERE = os.path.dirname(os.path.abspath(__file__))
STAND_IN = os.path.join(HERE, "stand_in_portal.py")
PORTAL = "/usr/libexec/xdg-desktop-portal"
GTK_PORTAL = "/usr/libexec/xdg-desktop-portal-gtk"
PROGRAMS = {"xdotool": "xdotool", "xwd": "x11-apps", "dbus-monitor": "dbus-bin", PORTAL: "xdg-desktop-portal",
            GTK_PORTAL: "xdg-desktop-portal-gtk", "gsettings": "libglib2.0-bin", "dconf": "dconf-cli"}
NOTICE_SKIPPED = b" 1 \r\n"
# A pixel of the calculator's own background, left of the bus field, one of the bus field, and what each
# look paints there.
BACKGROUND, FIELD = (3, 100), (12, 28)
LOOKS = {((0x40, 0x40, 0x40), (0x40, 0x00, 0x00)): "written", ((0xFF, 0xFF, 0xFF), (0x00, 0x00, 0x00)): "light",
         ((0x00, 0x00, 0x00), (0xFF, 0xFF, 0xFF)): "dark"}
CONTRAST = ("org.freedesktop.appearance", "contrast")
SCHEME = ("org.freedesktop.appearance", "color-scheme")
GNOME = ("org.gnome.desktop.a11y.interface", "high-contrast")


class Failure(Exception):
    pass


def missing_packages():
    missing = desktop_packages(buses=True)
    missing += [package for program, package in PROGRAMS.items() if not shutil.which(program)]
    if subprocess.run(["/usr/bin/python3", "-c", "import gi; gi.require_version('Gio', '2.0')"],
                      capture_output=True).returncode:
        missing.append("python3-gi")
    if not os.path.exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.a11y.interface.gschema.xml"):
        missing.append("gsettings-desktop-schemas")
    return sorted(set(missing))


def wait_for(what, probe, wait=WAIT):
    return virtual_desktop.wait_for(what, probe, wait, POLL, Failure)


def capture(desktop, window):
    """The window's pixels, as (width, height, function giving the (r, g, b) of a point)."""
    data = subprocess.run(["xwd", "-silent", "-id", window], env=desktop.env, capture_output=True,
                          timeout=WAIT).stdout
    if len(data) < 100:
        return None
    header = struct.unpack(">25I", data[:100])
    size, width, height, order, bpp, line, colours = (header[0], header[4], header[5], header[7], header[11],
                                                      header[12], header[19])
    pixels = data[size + colours * 12:]
    if bpp != 32 or len(pixels) < line * height:
        return None

    def at(x, y):
        p = pixels[y * line + x * 4:y * line + x * 4 + 4]
        return (p[2], p[1], p[0]) if order == 0 else (p[1], p[2], p[3])

    return width, height, at, pixels[:line * height]


class Run:
    def __init__(self, desktop):
        self.desktop = desktop
        self.failures = 0
        self.work = tempfile.mkdtemp(dir=desktop.root)
        with open(os.path.join(self.work, "mivo.dat"), "wb") as f:
            f.write(NOTICE_SKIPPED)

    def check(self, ok, text):
        print(("ok   " if ok else "FAIL ") + text, flush=True)
        self.failures += not ok

    def start(self, ostrel, env=None):
        program = self.desktop.spawn("ostrel", [ostrel], cwd=self.work,
                                     env=env or self.desktop.env_with(QT_QPA_PLATFORM="xcb"))
        window = wait_for("the calculator's window", lambda: self.window_of(program))
        return program, window

    def window_of(self, program):
        if program.poll() is not None:
            raise Failure(f"ostrel ended with status {program.returncode}")
        found = self.desktop.run(["xdotool", "search", "--onlyvisible", "--name", "^Ostrel$"]).split()
        return found[0] if found else None

    def look(self, window):
        """The look the window shows, by the colours of its background and of the bus field; None until
        it has drawn itself (black all over)."""
        shot = capture(self.desktop, window)
        return LOOKS.get((shot[2](*BACKGROUND), shot[2](*FIELD))) if shot else None

    def first_look(self, window):
        """The look of the window's first frame."""
        return wait_for("the first frame", lambda: self.look(window))

    def turns(self, window, look, since):
        """Waits until the window shows `look`; the seconds from `since`."""
        wait_for(f"the {look} look", lambda: self.look(window) == look)
        return time.monotonic() - since


class StandIn:
    def __init__(self, desktop, version, settings=(), silent=False):
        argv = ["/usr/bin/python3", STAND_IN, "--version", str(version)] + (["--silent"] if silent else [])
        for (group, key), (kind, value) in settings:
            argv += [group, key, kind, value]
        read_end, self.write = os.pipe()
        self.out_read, out_write = os.pipe()
        self.process = desktop.spawn("portal", ["sh", "-c", f'exec "$@" <&{read_end}', "portal", *argv],
                                     pass_fds=(read_end,), stdout=out_write)
        os.close(read_end)
        os.close(out_write)
        self.buffer = b""
        self.expect("ready")

    def expect(self, start):
        """The words of the portal's next line that starts with `start`."""
        end = time.monotonic() + WAIT
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                if line.decode().startswith(start):
                    return line.decode().split()
            remaining = end - time.monotonic()
            if remaining <= 0 or not select.select([self.out_read], [], [], remaining)[0]:
                break
            chunk = os.read(self.out_read, 4096)
            if not chunk:
                break
            self.buffer += chunk
        raise Failure(f"the stand-in portal did not say {start!r}")

    def set(self, setting, kind, value):
        os.write(self.write, f"set {setting[0]} {setting[1]} {kind} {value}\n".encode())
        return float(self.expect("sent")[1])


def no_portal(ostrel, run, desktop):
    # Debian's portal is installed, and the bus could start it; the program must not.
    monitor = desktop.spawn("dbus-monitor", ["dbus-monitor", "--session", "type='error'"])
    wait_for("the bus monitor", lambda: b"member=NameAcquired" in open(monitor.log, "rb").read())
    program, window = run.start(ostrel)
    run.check(run.first_look(window) == "written", "without a portal: the written look")
    # The bus answers a question that may not start its receiver with NameHasNoOwner.
    wait_for("the bus refusing the program's question for want of a portal",
             lambda: b'"org.freedesktop.portal.Desktop" does not exist' in open(monitor.log, "rb").read())
    owner = desktop.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                         "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.portal.Desktop"])
    run.check("boolean false" in owner, "the installed portal was not started for the question")


def silent_portal(ostrel, run, desktop):
    portal = StandIn(desktop, 1, silent=True)
    begun = time.monotonic()
    program, window = run.start(ostrel)
    run.check(run.first_look(window) == "written", "beside a portal that never answers: the written look")
    portal.expect("asked")
    print(f"     first frame beside the silent portal after {time.monotonic() - begun:.2f} s")


def newer_portal(ostrel, run, desktop):
    portal = StandIn(desktop, 2, [(CONTRAST, ("u", "1")), (SCHEME, ("u", "1"))])
    program, window = run.start(ostrel)
    run.turns(window, "dark", time.monotonic())
    run.check(True, "a newer portal's contrast and dark: the dark look")
    portal.expect("asked ReadOne")
    run.check(True, "a newer portal is asked with ReadOne")


def debian_portal(ostrel, run, desktop):
    portal = StandIn(desktop, 1, [(GNOME, ("b", "true")), (SCHEME, ("u", "0"))])
    program, window = run.start(ostrel)
    run.turns(window, "light", time.monotonic())
    run.check(True, "Debian 12's portal, GNOME's setting on: the light look")
    portal.set(GNOME, "b", "false")
    run.turns(window, "written", time.monotonic())
    written = capture(desktop, window)[3]
    for value, look, name in (("true", "light", "on"), ("false", "written", "off")):
        took = run.turns(window, look, portal.set(GNOME, "b", value))
        # How long it took is reported, not judged: that is for benchmarks, on an idle machine.
        run.check(True, f"GNOME's setting {name} while running: switched, {took * 1000:.0f} ms from the signal"
                        " to the pixels")
    run.check(capture(desktop, window)[3] == written, "the written look comes back pixel for pixel")
    portal.set(GNOME, "b", "true")
    run.turns(window, "light", time.monotonic())
    took = run.turns(window, "dark", portal.set(SCHEME, "u", "1"))
    run.check(True, f"prefer dark while running: the dark look, {took * 1000:.0f} ms from the signal")


STAND_IN_CASES = (no_portal, silent_portal, newer_portal, debian_portal)


def gnome(ostrel, run, desktop):
    env = desktop.env_with(XDG_CURRENT_DESKTOP="GNOME")
    subprocess.run(["gsettings", "set", "org.gnome.desktop.a11y.interface", "high-contrast", "false"], env=env,
                   check=True, timeout=WAIT)
    desktop.spawn("portal-gtk", [GTK_PORTAL], env=env)
    desktop.spawn("portal", [PORTAL], env=env)

    def settings_served():
        reply = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                                "--object-path", "/org/freedesktop/portal/desktop", "--method",
                                "org.freedesktop.portal.Settings.Read", *GNOME], env=env, capture_output=True,
                               text=True, timeout=WAIT)
        return reply.returncode == 0 and "false" in reply.stdout

    wait_for("Debian's portal serving GNOME's setting", settings_served)
    program, window = run.start(ostrel, dict(env, QT_QPA_PLATFORM="xcb"))
    run.check(run.first_look(window) == "written", "GNOME's high-contrast off: the written look")
    for value, look in (("true", "light"), ("false", "written")):
        since = time.monotonic()
        subprocess.run(["gsettings", "set", "org.gnome.desktop.a11y.interface", "high-contrast", value], env=env,
                       check=True, timeout=WAIT)
        took = run.turns(window, look, since)
        run.check(True, f"gsettings set high-contrast {value}: the {look} look, {took * 1000:.0f} ms from the"
                        " command's start")
    desktop.stop(program)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("StandIn", "Gnome"):
        print(__doc__, file=sys.stderr)
        return 2
    missing = missing_packages()
    if missing:
        return skip.missing("the settings portal test", missing)
    ostrel = os.path.abspath(sys.argv[1])
    failures = 0
    # Each case on a desktop of its own, so that nothing one leaves running reaches the next.
    for case in STAND_IN_CASES if sys.argv[2] == "StandIn" else (gnome,):
        try:
            with VirtualDesktop(buses=True) as desktop:
                run = Run(desktop)
                try:
                    case(ostrel, run, desktop)
                except Failure as e:
                    run.check(False, str(e))
                if run.failures:
                    desktop.print_logs()
                failures += run.failures
        except StartError as e:
            print(f"FAIL the desktop did not start: {e}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
