"""A private GNOME Shell session for tests: the shell headless on Wayland with a virtual monitor, its
Xwayland, a session bus with the accessibility bus, and a bus standing in for the system bus.

    with GnomeDesktop() as desktop:
        desktop.spawn("program", [path], env=desktop.env_with(QT_QPA_PLATFORM="xcb"))

`env` names the shell's Wayland socket (WAYLAND_DISPLAY) and its Xwayland (DISPLAY, XAUTHORITY), as a
login's environment does. The session is ready once mutter manages X windows and the overview, which the
shell opens at the start as after a login, has been left with Escape, as a user leaves it. Keys are pressed
through mutter's remote desktop (`keyboard`).
"""

import os
import re
import shutil
import subprocess

from virtual_desktop import StartError, VirtualDesktop

SHELL = ("gnome-shell", "--headless", "--wayland", "--virtual-monitor", "1024x768")
# The Debian package behind each program the session starts.
PACKAGES = {
    "gnome-shell": "gnome-shell",
    "Xwayland": "xwayland",
    "xprop": "x11-utils",
    "dbus-daemon": "dbus-daemon",
    "dbus-send": "dbus-bin",
    "python3": "python3",
}
def missing_packages():
    """The Debian packages a GNOME session needs that are not installed."""
    missing = {PACKAGES[p] for p in PACKAGES if not shutil.which(p)}
    try:
        import gi  # noqa: F401  (the overview is left through GIO)
    except ImportError:
        missing.add("python3-gi")
    return sorted(missing)


class GnomeDesktop(VirtualDesktop):
    """The processes of one GNOME Shell session, and a scratch folder `root` that goes with it. `keyboard`
    presses keys as the session's user."""

    keyboard = None

    def _start(self):
        self._folders()
        self.env.update(XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_TYPE="wayland", LIBGL_ALWAYS_SOFTWARE="1")
        # Without a system bus the shell stops where /run/systemd/seats exists; its own private one will do.
        system = f"--address=unix:path={self.runtime}/system_bus"
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self._announced(
            "system bus", ["dbus-daemon", "--session", "--nofork", system, "--print-address={fd}"])
        self._session_buses()
        # Xwayland's sockets go here; a fresh system without a display has no such folder, and without it
        # mutter refuses to start Xwayland.
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        if os.stat("/tmp/.X11-unix").st_mode & 0o1777 != 0o1777:
            os.chmod("/tmp/.X11-unix", 0o1777)
        shell = self.spawn("gnome-shell", list(SHELL))
        # Another session on the machine may hold :0 already, so the display is read from Xwayland's own
        # command line, and the cookie with it.
        display, cookie = self._wait_for("the shell starts its Xwayland", shell, self._xwayland)
        self.display = display
        self.env.update(DISPLAY=display, XAUTHORITY=cookie, WAYLAND_DISPLAY=self._wayland_socket())
        self._wait_for("mutter manages X windows", shell, self._managed)
        # The session's keyboard is there before any window opens, as a machine's is: Xwayland learns of
        # a keyboard that comes later only at the next change of focus, and loses the keys until then.
        self._wait_for("mutter offers its remote desktop", shell, self._owned("org.gnome.Mutter.RemoteDesktop"))
        from gi.repository import GLib

        try:
            self.keyboard = Keyboard(self.env["DBUS_SESSION_BUS_ADDRESS"], self.wait)
            # The shell takes its bus name well before it opens the overview, and an Escape pressed before
            # then is lost.
            self._wait_for("the shell opens its overview", shell, lambda _: self.keyboard.overview())
            self.keyboard.key("Escape")
            self._wait_for("Escape leaves the overview", shell, lambda _: not self.keyboard.overview())
        except GLib.Error as error:
            raise StartError(f"the shell's remote desktop or overview: {error.message}") from error

    def close(self):
        if self.keyboard:
            self.keyboard.close()
            self.keyboard = None
        super().close()

    def _owned(self, name):
        return lambda remaining: self._dbus_reply(remaining, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus.NameHasOwner", f"string:{name}") == "true"

    def _xwayland(self, remaining):
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                    argv = [a.decode(errors="replace") for a in cmdline.read().split(b"\0")]
            except OSError:
                continue
            if os.path.basename(argv[0]) != "Xwayland" or "-auth" not in argv:
                continue
            cookie = argv[argv.index("-auth") + 1]
            if os.path.dirname(cookie) == self.runtime:
                display = next((a for a in argv[1:] if re.fullmatch(r":\d+", a)), None)
                if display:
                    return display, cookie
        return None

    def _wayland_socket(self):
        sockets = sorted(n for n in os.listdir(self.runtime) if re.fullmatch(r"wayland-\d+", n))
        if not sockets:
            raise StartError("the shell made no Wayland socket in its runtime folder")
        return sockets[0]

    def _managed(self, remaining):
        try:
            return "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], timeout=remaining)
        except subprocess.TimeoutExpired:
            return False


# The keysyms of the keys the tests name as xdotool names them; a letter or digit is its own keysym.
KEYSYMS = {"Tab": 0xFF09, "Return": 0xFF0D, "BackSpace": 0xFF08, "Escape": 0xFF1B, "Down": 0xFF54,
           "Up": 0xFF52, "space": 0x20, "shift": 0xFFE1, "ctrl": 0xFFE3, "alt": 0xFFE9}


class Keyboard:
    """Keys pressed through mutter's remote desktop: they take the way a user's keys take, through the
    compositor, which hands them to the focused window (an X client's by Xwayland) and to the screen reader's
    keyboard monitor. XTEST on Xwayland would reach the X clients only.

    The remote desktop session lives as long as this object's own bus connection, which the caller's
    environment names (DBUS_SESSION_BUS_ADDRESS of the session)."""

    NAME = "org.gnome.Mutter.RemoteDesktop"

    def __init__(self, address, wait):
        from gi.repository import Gio, GLib

        self._variant = GLib.Variant
        self._flags = Gio.DBusCallFlags.NONE
        self._wait = int(wait * 1000)
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self._bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        self._session = self._call("/org/gnome/Mutter/RemoteDesktop", "", "CreateSession").unpack()[0]
        self._call(self._session, ".Session", "Start")

    def _call(self, path, interface, method, arguments=None):
        return self._bus.call_sync(self.NAME, path, self.NAME + interface, method, arguments, None, self._flags,
                                   self._wait, None)

    def _key(self, keysym, press):
        self._call(self._session, ".Session", "NotifyKeyboardKeysym", self._variant("(ub)", (keysym, press)))

    def key(self, *combinations):
        """Presses each combination in turn, as xdotool's key does: "Tab", "shift+Tab", "alt+c"."""
        for combination in combinations:
            keysyms = [KEYSYMS.get(name) or ord(name) for name in combination.split("+")]
            for keysym in keysyms:
                self._key(keysym, True)
            for keysym in reversed(keysyms):
                self._key(keysym, False)

    def type(self, text):
        for char in text:
            self._key(ord(char), True)
            self._key(ord(char), False)

    def overview(self):
        """Whether the shell shows its overview."""
        reply = self._bus.call_sync("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
                                    "Get", self._variant("(ss)", ("org.gnome.Shell", "OverviewActive")), None,
                                    self._flags, self._wait, None)
        return reply.unpack()[0]

    def close(self):
        self._bus.close_sync(None)
