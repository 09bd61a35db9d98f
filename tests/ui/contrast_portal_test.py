#!/usr/bin/python3
"""The real program follows the desktop's contrast setting through the settings portal, on a private X
server and session bus.

Usage: contrast_portal_test.py PATH_TO_OSTREL StandIn|Gnome PATH_TO_PLAIN_WINDOW

StandIn: with the tests' own portal (stand_in_portal.py): the calculator opens in the written look without a
portal, beside one that never answers (also on GNOME, where newer Qt asks it too), and beside a portal that is installed but not running, which it must
not start; it opens in the light higher-contrast look when a Debian 12 portal passes on GNOME's setting, and
in the dark one when a newer portal says "contrast" and "prefer dark"; it keeps the written look beside a
portal that has neither contrast key, as KDE Plasma 5.27's, and beside one without settings, whose error
ends the asking. Every portal is asked one question in the whole run. Then the setting is switched while it
runs, on and off again, timed from the signal to the changed pixels, and the written look comes back pixel
for pixel.
Gnome: with Debian's own xdg-desktop-portal and its GTK backend, whatever XDG_CURRENT_DESKTOP names (GNOME,
XFCE, or nothing): the calculator opens in the look GNOME's high-contrast and color-scheme keys ask for, and
`gsettings set` of the high-contrast key switches the window, both ways, as a GNOME user does. Where the GTK
backend cannot open the display, the portal has no settings: the written look, and its error ends the asking.
The portal is asked one question in every run, as a bus monitor sees it, beside what Qt asks by itself:
Qt 6.10 and later read the same settings on GNOME and XFCE, which a plain Qt window (PATH_TO_PLAIN_WINDOW)
in the same session shows.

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
NAME = "org.freedesktop.portal.Desktop"
SETTINGS = "org.freedesktop.portal.Settings"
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


plain_window = None  # the plain Qt program of the command line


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
    def __init__(self, desktop, version, settings=(), silent=False, without_settings=False):
        argv = ["/usr/bin/python3", STAND_IN, "--version", str(version)] + (["--silent"] if silent else [])
        argv += ["--without-settings"] if without_settings else []
        for (group, key), (kind, value) in settings:
            argv += [group, key, kind, value]
        read_end, self.write = os.pipe()
        self.out_read, out_write = os.pipe()
        self.process = desktop.spawn("portal", ["sh", "-c", f'exec "$@" <&{read_end}', "portal", *argv],
                                     pass_fds=(read_end,), stdout=out_write)
        os.close(read_end)
        os.close(out_write)
        self.buffer = b""
        self.said = []
        self.expect("ready")

    def expect(self, start):
        """The words of the portal's next line that starts with `start`."""
        end = time.monotonic() + WAIT
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                self.said.append(line.decode())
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

    def questions(self, desktop, program):
        """Ends the program, and gives every question it asked the portal; the portal hears of its end
        after all of them."""
        desktop.stop(program)
        self.expect("gone")
        return [line.split(" ", 1)[1] for line in self.said if line.startswith("asked ")]


class BusQuestions:
    """The questions put to the portal's name, as a bus monitor sees them: for a real portal, or none."""

    def __init__(self, desktop):
        self.monitor = desktop.spawn("questions", [
            "dbus-monitor", "--session", f"type='method_call',destination='{NAME}'",
            "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'"])
        wait_for("the bus monitor", lambda: b"member=NameAcquired" in open(self.monitor.log, "rb").read())

    def seen(self):
        """The questions of each caller, and the callers that have left the bus since."""
        questions, gone = {}, set()
        lines = open(self.monitor.log, errors="replace").read().splitlines()
        for i, line in enumerate(lines):
            fields = dict(field.split("=", 1) for field in line.replace(";", "").split() if "=" in field)
            if line.startswith("method call") and fields.get("destination") == NAME:
                question = fields["member"]
                if fields.get("interface") == "org.freedesktop.DBus.Properties" and i + 1 < len(lines):
                    question += " " + lines[i + 1].strip().removeprefix('string "').removesuffix('"')
                questions.setdefault(fields["sender"], []).append(question)
            elif line.startswith("signal") and fields.get("member") == "NameOwnerChanged":
                args = [arg.strip() for arg in lines[i + 1:i + 4]]
                if len(args) == 3 and all(arg.startswith('string "') for arg in args):
                    name, _, new = (arg[len('string "'):-1] for arg in args)
                    if not new and name in questions:
                        gone.add(name)
        return questions, gone

    def questions(self, desktop, program):
        """Ends the program, the only caller since the monitor started, once it has asked, and gives every
        question it asked; the bus passes them on before it announces the end."""
        wait_for("the program's question", lambda: self.seen()[0])
        desktop.stop(program)
        def left():
            questions, gone = self.seen()
            return gone and [member for caller in gone for member in questions[caller]]

        return wait_for("the program leaving the bus", left)


def about_settings(questions):
    """The questions about the settings. Qt 6.8 and later ask at start which version of the screenshot
    portal there is, for their colour picker, without waiting for the answer (a portal that never answers
    shows the window all the same); a question about another interface is Qt's, not the program's."""
    return sorted(q for q in questions if not q.startswith("Get ") or q == f"Get {SETTINGS}")


def asked_once(run, portal, desktop, program, by_qt=()):
    """The program asked the portal one question, ReadAll, beside the questions Qt asks by itself."""
    questions = portal.questions(desktop, program)
    run.check(about_settings(questions) == sorted(["ReadAll", *by_qt]),
              f"the portal was asked one question, ReadAll: {' '.join(questions)}"
              + (f" (Qt itself asks {' '.join(by_qt)})" if by_qt else ""))


def asked_by_qt(plain, desktop, env):
    """What a plain Qt window, started as the program is, asks the portal about its settings."""
    bus = BusQuestions(desktop)
    process = desktop.spawn("plain", [plain], env=dict(env, QT_NO_XDG_DESKTOP_PORTAL="1"))
    wait_for("the plain Qt window", lambda: desktop.run(["xdotool", "search", "--onlyvisible", "--name",
                                                          "^Empty$"]).strip())
    desktop.stop(process)
    # Sent after the window's end, so seen after every question it asked.
    desktop.run(["dbus-send", "--session", "--print-reply", f"--dest={NAME}", "/org/freedesktop/portal/desktop",
                 "org.freedesktop.DBus.Peer.Ping"])
    marked = wait_for("the mark after the plain window",
                      lambda: any("Ping" in asked for asked in bus.seen()[0].values()) and bus.seen()[0])
    return about_settings(q for asked in marked.values() if "Ping" not in asked for q in asked)


def no_portal(ostrel, run, desktop):
    # Debian's portal is installed, and the bus could start it; the program must not.
    monitor = desktop.spawn("dbus-monitor", ["dbus-monitor", "--session", "type='error'"])
    wait_for("the bus monitor", lambda: b"member=NameAcquired" in open(monitor.log, "rb").read())
    bus = BusQuestions(desktop)
    program, window = run.start(ostrel)
    run.check(run.first_look(window) == "written", "without a portal: the written look")
    # The bus answers a question that may not start its receiver with NameHasNoOwner.
    wait_for("the bus refusing the program's question for want of a portal",
             lambda: b'"org.freedesktop.portal.Desktop" does not exist' in open(monitor.log, "rb").read())
    owner = desktop.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                         "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.portal.Desktop"])
    run.check("boolean false" in owner, "the installed portal was not started for the question")
    # The bus logs a start it was asked for as it takes the request, before it passes on the program's
    # later question: Qt 6.8 would ask with one of its own at start, were it let.
    asked_to_start = [line for name, path in desktop.logs if name == "dbus-daemon"
                      for line in open(path, errors="replace") if f"name='{NAME}'" in line]
    run.check(not asked_to_start, f"nothing asked the bus to start the installed portal: {asked_to_start}")
    asked_once(run, bus, desktop, program)


def silent_portal(ostrel, run, desktop):
    portal = StandIn(desktop, 1, silent=True)
    begun = time.monotonic()
    program, window = run.start(ostrel)
    run.check(run.first_look(window) == "written", "beside a portal that never answers: the written look")
    portal.expect("asked")
    print(f"     first frame beside the silent portal after {time.monotonic() - begun:.2f} s")
    asked_once(run, portal, desktop, program)


def silent_portal_on_gnome(ostrel, run, desktop):
    # On GNOME, Qt 6.10 and later ask the portal themselves; neither they nor the program wait for the
    # answer: a call that waited would hold the window back for D-Bus's 25 s, past the test's wait.
    portal = StandIn(desktop, 1, silent=True)
    begun = time.monotonic()
    program, window = run.start(ostrel, desktop.env_with(XDG_CURRENT_DESKTOP="GNOME", QT_QPA_PLATFORM="xcb"))
    run.check(run.first_look(window) == "written", "on GNOME beside a portal that never answers: the written look")
    portal.expect("asked ReadAll")
    print(f"     first frame on GNOME beside the silent portal after {time.monotonic() - begun:.2f} s")
    desktop.stop(program)


def portal_without_settings(ostrel, run, desktop):
    portal = StandIn(desktop, 1, without_settings=True)
    program, window = run.start(ostrel)
    run.check(run.first_look(window) == "written", "beside a portal without settings: the written look")
    portal.expect("asked")
    # The change comes after the error; once it shows, the error has been taken in, and any question that
    # followed it has been sent.
    portal.set(GNOME, "b", "true")
    run.turns(window, "light", time.monotonic())
    run.check(True, "a change after the error answer still counts")
    asked_once(run, portal, desktop, program)


def kde_portal(ostrel, run, desktop):
    # KDE Plasma 5.27's portal has color-scheme only: prefer dark is no wish for contrast.
    portal = StandIn(desktop, 1, [(SCHEME, ("u", "1"))])
    program, window = run.start(ostrel)
    run.check(run.first_look(window) == "written", "a portal without either contrast key: the written look")
    portal.expect("asked")
    run.turns(window, "dark", portal.set(CONTRAST, "u", "1"))
    run.check(True, "the standard contrast key announced later, with the answer's prefer dark: the dark look")
    run.turns(window, "written", portal.set(CONTRAST, "u", "0"))
    run.check(True, "and off again: the written look")
    asked_once(run, portal, desktop, program)


def newer_portal(ostrel, run, desktop):
    portal = StandIn(desktop, 2, [(CONTRAST, ("u", "1")), (SCHEME, ("u", "1"))])
    program, window = run.start(ostrel)
    run.turns(window, "dark", time.monotonic())
    run.check(True, "a newer portal's contrast and dark: the dark look")
    asked_once(run, portal, desktop, program)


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
    asked_once(run, portal, desktop, program)


STAND_IN_CASES = (no_portal, silent_portal, silent_portal_on_gnome, portal_without_settings, kde_portal, newer_portal, debian_portal)


def gsettings(env, schema, key, value):
    subprocess.run(["gsettings", "set", schema, key, value], env=env, check=True, timeout=WAIT)


def real_portal(name, contrast, scheme):
    """A case with Debian's portal, started with XDG_CURRENT_DESKTOP=name (None: unset) after GNOME's
    high-contrast key was set to `contrast` and its color-scheme to `scheme`."""
    looks = {"false": "written", "true": "dark" if scheme == "prefer-dark" else "light"}

    def case(ostrel, run, desktop):
        env = desktop.env_with(XDG_CURRENT_DESKTOP=name)
        gsettings(env, *GNOME, contrast)
        gsettings(env, "org.gnome.desktop.interface", "color-scheme", scheme)
        # Its .portal file names GNOME; elsewhere the bus starts the backend when the portal asks for it.
        if name == "GNOME":
            desktop.spawn("portal-gtk", [GTK_PORTAL], env=env)
        desktop.spawn("portal", [PORTAL], env=env)

        def settings_served():
            # Asked only once the portal has its name, lest the question start a second one.
            owner = desktop.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                 "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.portal.Desktop"])
            if "boolean true" not in owner:
                return False
            reply = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                                    "--object-path", "/org/freedesktop/portal/desktop", "--method",
                                    "org.freedesktop.portal.Settings.ReadAll", f"['{GNOME[0]}']"], env=env,
                                   capture_output=True, text=True, timeout=WAIT)
            return reply.returncode == 0 and f"'high-contrast': <{contrast}>" in reply.stdout

        wait_for("Debian's portal serving GNOME's setting", settings_served)
        by_qt = asked_by_qt(plain_window, desktop, dict(env, QT_QPA_PLATFORM="xcb"))
        bus = BusQuestions(desktop)
        program, window = run.start(ostrel, dict(env, QT_QPA_PLATFORM="xcb"))
        run.turns(window, looks[contrast], time.monotonic())
        run.check(True, f"XDG_CURRENT_DESKTOP {name or 'unset'}, high-contrast {contrast}, color-scheme {scheme}:"
                        f" the {looks[contrast]} look")
        for value in ("true", "false") if contrast == "false" else ("false", "true"):
            since = time.monotonic()
            gsettings(env, *GNOME, value)
            took = run.turns(window, looks[value], since)
            run.check(True, f"gsettings set high-contrast {value}: the {looks[value]} look, {took * 1000:.0f} ms"
                            " from the command's start")
        asked_once(run, bus, desktop, program, by_qt)

    case.__name__ = f"real_portal_{name}"
    return case


def real_portal_without_display(ostrel, run, desktop):
    # The GTK backend the bus starts for the portal cannot open a display, and ends; the portal then has no
    # settings, and answers the question with an error.
    desktop.run(["dbus-update-activation-environment", "DISPLAY="])
    gsettings(desktop.env, *GNOME, "true")
    desktop.spawn("portal", [PORTAL], env=desktop.env_with(DISPLAY=None))

    def settings_missing():
        reply = subprocess.run(["gdbus", "introspect", "--session", "--dest", NAME, "--object-path",
                                "/org/freedesktop/portal/desktop"], env=desktop.env, capture_output=True, text=True,
                               timeout=WAIT)
        return reply.returncode == 0 and "interface org.freedesktop.portal.Settings " not in reply.stdout

    wait_for("Debian's portal without settings", settings_missing)
    bus = BusQuestions(desktop)
    program, window = run.start(ostrel)
    run.check(run.first_look(window) == "written", "a real portal without settings: the written look")
    wait_for("the program's question", lambda: bus.seen()[0])
    # A change announced after the error: once it shows, the error has been taken in, and any question that
    # followed it has been sent. (Announced by the test: this portal has no settings to announce.)
    desktop.run(["gdbus", "emit", "--session", "--object-path", "/org/freedesktop/portal/desktop", "--signal",
                 "org.freedesktop.portal.Settings.SettingChanged", *GNOME, "<true>"])
    run.turns(window, "light", time.monotonic())
    asked_once(run, bus, desktop, program)


REAL_CASES = (real_portal("GNOME", "false", "default"), real_portal("XFCE", "true", "default"),
              real_portal(None, "true", "prefer-dark"), real_portal_without_display)


def main():
    global plain_window
    if len(sys.argv) != 4 or sys.argv[2] not in ("StandIn", "Gnome"):
        print(__doc__, file=sys.stderr)
        return 2
    missing = missing_packages()
    if missing:
        return skip.missing("the settings portal test", missing)
    ostrel = os.path.abspath(sys.argv[1])
    plain_window = os.path.abspath(sys.argv[3])
    failures = 0
    # Each case on a desktop of its own, so that nothing one leaves running reaches the next.
    for case in STAND_IN_CASES if sys.argv[2] == "StandIn" else REAL_CASES:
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
