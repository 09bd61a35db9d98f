"""The desktop sessions a Debian user logs into, started headless from the release's own packages: GNOME
Shell and KWin on Wayland, each with its Xwayland, and the X11 window managers of the other desktops under
Xvfb.

    with start_gnome_wayland() as session:
        session.spawn("ostrel", [path], env=session.env_with(QT_QPA_PLATFORM="xcb"))
        session.keys("Return", "alt+c")

A session is a VirtualDesktop (tests/virtual_desktop.py): the same private folders, environment, process
groups, deadlines and stop. Its `env` has the X server's DISPLAY and XAUTHORITY (Xwayland's under
Wayland), WAYLAND_DISPLAY under Wayland, and a private session bus; `system_bus` is the address of GNOME's
private stand-in for the system bus. Every X client a test runs reads that X server, so what a window
manager decides (place, frame, active window, work area) is read the same way in every session.

`keys` presses keys as the desktop's keyboard would: under GNOME through mutter's remote desktop, so that
the shell's own bindings (Escape in the overview, Alt+F4) see them; elsewhere by XTEST (xdotool), which
reaches the X window manager, and under KWin on Wayland reaches only the X clients of Xwayland. `point`
moves the pointer so that XTEST presses land there, in every session.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import threading

import virtual_desktop
from virtual_desktop import OPENBOX, POLL, StartError, VirtualDesktop, wait_for

SIZE = (1024, 768)
# The Debian package behind each program a session starts.
PACKAGES = {
    "gnome-shell": "gnome-shell",
    "Xwayland": "xwayland",
    "kwin_wayland": "kwin-wayland",
    "kwin_x11": "kwin-x11",
    "xfwm4": "xfwm4",
    "muffin": "muffin",
    "marco": "marco",
    "openbox": "openbox",
    "metacity": "metacity",
    "mutter": "mutter",
    "icewm": "icewm",
    "xdotool": "xdotool",
    "xprop": "x11-utils",
    "gdbus": "libglib2.0-bin",
}
# Keysyms of the keys the tests press, for mutter's remote desktop; a single letter or digit is its own.
KEYSYMS = {"Return": 0xFF0D, "Tab": 0xFF09, "Escape": 0xFF1B, "space": 0x20, "Down": 0xFF54, "Up": 0xFF52,
           "End": 0xFF57, "F4": 0xFFC1, "alt": 0xFFE9, "ctrl": 0xFFE3, "shift": 0xFFE1, "period": 0x2E}


class Session(VirtualDesktop):
    """A desktop session; name says which, for reports."""

    name = "session"
    wayland = False
    # Whether the desktop's Alt+F4, as the test presses it, may be missed (then told, and Ctrl+Q ends it).
    close_key_unsure = False

    def window(self, title):
        """The visible client window of that title, or None. Some window managers name their frames after
        the client (mutter 48's frames client does), so only the windows it manages count."""
        managed = set(self.run(["xprop", "-root", "_NET_CLIENT_LIST"]).split("#", 1)[-1].replace(",", " ").split())
        for window in self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"]).split():
            if hex(int(window)) in managed:
                return window
        return None

    def keys(self, *keys):
        """Presses each key or combination (xdotool's names: "alt+c", "Return") in turn."""
        for key in keys:
            self.run(["xdotool", "key", "--delay", "60", key])

    def point(self, x, y):
        """Moves the pointer to a point of the screen, and waits until the X server has it there."""
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def active(self):
        """The X window the window manager names active, as xdotool writes it, or None."""
        text = self.run(["xdotool", "getactivewindow"]).strip()
        return text or None

    def focused(self):
        """The client X window that holds the keyboard focus, as xdotool writes it, or None."""
        text = self.run(["xdotool", "getwindowfocus"]).strip()
        return text or None

    def manages(self):
        """Whether a window manager has announced itself on the X server."""
        return "window id #" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])


class X11Session(Session):
    """An X11 window manager on Xvfb, with a session bus and the accessibility bus, and the desktop's name
    and session type in the environment as its session sets them."""

    def __init__(self, name, argv, screen=SIZE, **options):
        super().__init__(screen=f"{screen[0]}x{screen[1]}x24", window_manager=argv, buses=True, **options)
        self.name = name

    def _start(self):
        self._folders()
        self.env.update(XDG_SESSION_TYPE="x11", XDG_CURRENT_DESKTOP=DESKTOP_NAMES[self.name])
        self._start_x_server()
        self._start_buses()
        # Plasma 6 keeps its global shortcuts (Alt+F4 among them) in a service of their own, which its
        # session starts before kwin; Plasma 5's kwin_x11 holds them itself.
        for helper in glob.glob("/usr/lib/*/libexec/kglobalacceld") if self.name == PLASMA_X11 else ():
            self.spawn("kglobalacceld", [helper])
            self._wait_for("kglobalacceld takes its name", self.processes[-1],
                           lambda remaining: "org.kde.kglobalaccel" in self.run(
                               ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                                "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"]))
        self._start_window_manager(list(self.window_manager))


class WaylandSession(Session):
    """A Wayland compositor started headless with its Xwayland."""

    wayland = True
    # The accessibility bus, for a screen reader's tests; a session a test needs without one does not
    # start it.
    accessibility = False

    def __init__(self, screen=SIZE, wait=30.0, **options):
        # Software rendering makes a compositor's start take seconds.
        super().__init__(wait=wait, **options)
        self.size = screen
        self.system_bus = None

    def _start(self):
        self._folders()
        # Xwayland puts its socket there; a fresh system may not have the folder.
        os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
        os.chmod("/tmp/.X11-unix", 0o1777)
        self._start_buses(a11y=self.accessibility)
        self.env.update(XDG_SESSION_TYPE="wayland", LIBGL_ALWAYS_SOFTWARE="1")
        self._start_compositor()
        self._wait_for("the compositor's Xwayland has a window manager", self.processes[-1],
                       lambda remaining: self.manages())

    def _xwayland(self, compositor):
        """DISPLAY and XAUTHORITY of the Xwayland the compositor started, read from its command line, once
        it has one."""
        for entry in os.listdir("/proc"):
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    mine = f"XDG_RUNTIME_DIR={self.runtime}".encode() in environ.read().split(b"\0")
                with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                    argv = cmdline.read().decode(errors="replace").split("\0")
            except OSError:
                continue
            if mine and os.path.basename(argv[0]) == "Xwayland":
                display = next((a for a in argv[1:] if re.fullmatch(r":\d+", a)), None)
                auth = argv[argv.index("-auth") + 1] if "-auth" in argv else None
                if display:
                    return display, auth
        return None

    def _take_xwayland(self, compositor):
        self.display, auth = self._wait_for("the compositor starts Xwayland", compositor,
                                            lambda remaining: self._xwayland(compositor))
        self.env["DISPLAY"] = self.display
        if auth:
            self.env["XAUTHORITY"] = auth


class GnomeWayland(WaylandSession):
    """GNOME Shell as a GNOME Wayland session starts it, left out of the overview it starts in."""

    name = "GNOME, Wayland"
    # mutter 50 (testing) now and then lets an Alt+F4 of its remote-desktop keyboard pass without closing
    # the window (2 runs of about 8); the cause is not known yet, so a miss there is told, not failed.
    close_key_unsure = True

    def _start_compositor(self):
        # Where /run/systemd/seats exists and no system bus answers, the shell ends; it gets one of its own.
        self.system_bus = self._bus("system_bus")
        self.env.update(XDG_CURRENT_DESKTOP="GNOME", DBUS_SYSTEM_BUS_ADDRESS=self.system_bus)
        width, height = self.size
        shell = self.spawn("gnome-shell", ["gnome-shell", "--headless", "--wayland", "--virtual-monitor",
                                           f"{width}x{height}", "--wayland-display", "wayland-ostrel"])
        self.env["WAYLAND_DISPLAY"] = "wayland-ostrel"
        self._take_xwayland(shell)
        self._wait_for("the shell answers on the session bus", shell, lambda remaining: self._shell("Mode"))
        self._remote = RemoteKeyboard(self)
        # As after a login, the shell shows its overview once it has started; a user leaves it with Escape.
        self._wait_for("the shell shows its overview", shell,
                       lambda remaining: self._shell("OverviewActive") == "(<true>,)")
        self._wait_for("Escape leaves the overview", shell, self._leave_overview)

    def _shell(self, prop):
        reply = self.run(["gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path",
                          "/org/gnome/Shell", "--method", "org.freedesktop.DBus.Properties.Get",
                          "org.gnome.Shell", prop])
        return reply.strip() or None

    def _leave_overview(self, remaining):
        if self._shell("OverviewActive") == "(<false>,)":
            return True
        # The first event of a new remote desktop session can be lost, so Escape goes again until the
        # overview has gone.
        self._remote.press("Escape")
        return False

    def keys(self, *keys):
        for key in keys:
            self._remote.press(key)

    def screenshot_file(self, path):
        """Saves what the shell shows, through its own screenshot interface."""
        self._remote.screenshot(path)


class RemoteKeyboard:
    """A keyboard of mutter's remote desktop interface, on a connection of the test's own to the session
    bus (python3-gi); the remote desktop session lasts as long as the connection."""

    def __init__(self, session):
        from gi.repository import Gio, GLib

        self.Gio, self.GLib = Gio, GLib
        self.timeout = int(session.wait * 1000)
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.bus = Gio.DBusConnection.new_for_address_sync(session.env["DBUS_SESSION_BUS_ADDRESS"], flags)
        self.path = self._call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                               "org.gnome.Mutter.RemoteDesktop", "CreateSession", None)[0]
        self._call("org.gnome.Mutter.RemoteDesktop", self.path, "org.gnome.Mutter.RemoteDesktop.Session",
                   "Start", None)

    def _call(self, destination, path, interface, method, arguments):
        reply = self.bus.call_sync(destination, path, interface, method, arguments, None,
                                   self.Gio.DBusCallFlags.NONE, self.timeout, None)
        return reply.unpack() if reply else None

    def _key(self, keysym, pressed):
        self._call("org.gnome.Mutter.RemoteDesktop", self.path, "org.gnome.Mutter.RemoteDesktop.Session",
                   "NotifyKeyboardKeysym", self.GLib.Variant("(ub)", (keysym, pressed)))

    def press(self, key):
        """Presses a key or a combination such as "ctrl+c", and lets go in reverse order."""
        syms = [KEYSYMS.get(part, ord(part.lower()) if len(part) == 1 else None) for part in key.split("+")]
        if None in syms:
            raise ValueError(f"no keysym for {key!r}")
        for sym in syms:
            self._key(sym, True)
        for sym in reversed(syms):
            self._key(sym, False)

    def screenshot(self, path):
        # The shell answers only a caller that holds the screenshot tool's name.
        self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                   self.GLib.Variant("(su)", ("org.gnome.Screenshot", 0)))
        done, _ = self._call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                             "org.gnome.Shell.Screenshot", "Screenshot",
                             self.GLib.Variant("(bbs)", (False, False, path)))
        if not done:
            raise StartError(f"the shell did not save a screenshot to {path}")


class KWinWayland(WaylandSession):
    """KWin as Plasma's Wayland session starts it, on a virtual output of its own, with Xwayland."""

    name = "Plasma, Wayland"

    def _start_compositor(self):
        # Debian's kwin_wayland carries file capabilities, which a sandbox may refuse to execute; a copy of
        # its own has none.
        binary = os.path.join(self.root, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), binary)
        self.env["XDG_CURRENT_DESKTOP"] = "KDE"
        # kwin 6.1 and later hand Xwayland a libei socket, and XTEST input (xdotool's) comes through it.
        # kwin holds that input until a user allows it in a prompt; a user who ticked "always allow" has
        # this line in the kwinrc of the session's private home.
        config = os.path.join(self.home, ".config")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "kwinrc"), "w") as f:
            f.write("[Xwayland]\nXwaylandEisNoPrompt=true\n")
        width, height = self.size
        # kwin starts its Xwayland once an X client comes, and tells where to the program it runs as the
        # session; that one writes it down and stays as long as the session.
        told = os.path.join(self.runtime, "x-display")
        session = os.path.join(self.root, "session.sh")
        with open(session, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s %s\\n" "$DISPLAY" "$XAUTHORITY" >"{told}.new"\n'
                    f'mv "{told}.new" "{told}"\nexec sleep infinity\n')
        os.chmod(session, 0o755)
        kwin = self.spawn("kwin_wayland", [binary, "--virtual", "--width", str(width), "--height", str(height),
                                           "--xwayland", "--socket", "wayland-ostrel", "--no-lockscreen",
                                           "--exit-with-session", session],
                          env=self.env_with(KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1"))
        self.env["WAYLAND_DISPLAY"] = "wayland-ostrel"
        display = self._wait_for("kwin tells its X display", kwin,
                                 lambda remaining: os.path.exists(told) and open(told).read().split())
        self.display = self.env["DISPLAY"] = display[0]
        if len(display) > 1:
            self.env["XAUTHORITY"] = display[1]

    def keys(self, *keys):
        # XTEST keys reach only Xwayland's clients, never kwin's own bindings; for those, kwin's shortcut
        # is invoked by name, as the key would invoke it.
        for key in keys:
            if key.lower() == "alt+f4":
                self.run(["gdbus", "call", "--session", "--dest", "org.kde.kglobalaccel", "--object-path",
                          "/component/kwin", "--method", "org.kde.kglobalaccel.Component.invokeShortcut",
                          "Window Close"])
            else:
                super().keys(key)

    def point(self, x, y):
        # Xwayland keeps a warp (xdotool mousemove) to itself, while it hands XTEST presses to kwin, which
        # delivers them where its own pointer is. An XTEST motion moves kwin's pointer, and the X server's
        # follows once kwin has told Xwayland.
        subprocess.run([sys.executable, "-c", XTEST_MOTION, str(x), str(y)], env=self.env, timeout=self.wait,
                       check=True)
        wait_for(f"the pointer reaches ({x}, {y})",
                 lambda: self.run(["xdotool", "getmouselocation"]).startswith(f"x:{x} y:{y} "), self.wait, POLL,
                 StartError)

    def screenshot_file(self, path):
        """Saves what kwin shows, through its own screenshot interface (which the compositor was told to
        answer without asking whose the caller is)."""
        from gi.repository import Gio, GLib

        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        bus = Gio.DBusConnection.new_for_address_sync(self.env["DBUS_SESSION_BUS_ADDRESS"], flags)
        read_end, write_end = os.pipe()
        chunks = []
        # kwin writes the picture while the call may still wait, so the pipe is emptied beside it.
        reader = threading.Thread(target=lambda: chunks.extend(iter(lambda: os.read(read_end, 1 << 16), b"")))
        reader.start()
        try:
            # The list owns the write end from here, and closes it when it goes.
            fds = Gio.UnixFDList.new_from_array([write_end])
            reply, _ = bus.call_with_unix_fd_list_sync(
                "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
                GLib.Variant("(a{sv}h)", ({}, 0)), GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE,
                int(self.wait * 1000), fds, None)
        finally:
            del fds
            reader.join(self.wait)
            os.close(read_end)
        image = reply.unpack()[0]
        raw = path + ".bgra"
        with open(raw, "wb") as f:
            f.write(b"".join(chunks))
        # QImage's 32-bit formats keep each pixel as B, G, R, A in memory.
        subprocess.run(["convert", "-size", f"{image['stride'] // 4}x{image['height']}", "-depth", "8",
                        f"bgra:{raw}", "-crop", f"{image['width']}x{image['height']}+0+0", "-alpha", "off",
                        path], capture_output=True, timeout=self.wait, check=True)
        os.remove(raw)


# An absolute XTEST motion on the display of DISPLAY, to the point given as two arguments (xdotool moves the
# pointer by a warp instead). libXtst comes with xdotool.
XTEST_MOTION = """
import ctypes, sys
x11, xtst = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
xtst.XTestFakeMotionEvent(ctypes.c_void_p(display), -1, int(sys.argv[1]), int(sys.argv[2]), 0)
x11.XSync(ctypes.c_void_p(display), 0)
"""


def _screenshot_file(session, path):
    """Saves the X server's root window (under Wayland: Xwayland's, which holds only the X windows)."""
    subprocess.run(["import", "-window", "root", path], env=session.env, capture_output=True,
                   timeout=session.wait, check=True)


Session.screenshot_file = _screenshot_file

PLASMA_X11 = "Plasma, X11 (kwin_x11)"
# The X11 window managers the Debian installer's desktops run, by desktop, as their sessions start them.
X11_MANAGERS = {
    "Xfce (xfwm4)": ("xfwm4", "--replace"),
    "Cinnamon (muffin)": ("muffin", "--replace"),
    "MATE (marco)": ("marco", "--replace"),
    "LXDE, LXQt (openbox)": OPENBOX,
    "GNOME Flashback (metacity)": ("metacity", "--replace"),
    PLASMA_X11: ("kwin_x11", "--replace"),
    "GNOME, Xorg (mutter)": ("mutter", "--x11", "--replace"),
    "IceWM": ("icewm",),
}

# XDG_CURRENT_DESKTOP as each desktop's session sets it.
DESKTOP_NAMES = {"Xfce (xfwm4)": "XFCE", "Cinnamon (muffin)": "X-Cinnamon", "MATE (marco)": "MATE",
                 "LXDE, LXQt (openbox)": "LXDE", "GNOME Flashback (metacity)": "GNOME-Flashback:GNOME",
                 PLASMA_X11: "KDE", "GNOME, Xorg (mutter)": "GNOME", "IceWM": "ICEWM"}


def gnome_on_xorg():
    """Whether this release's mutter still runs as an X11 window manager (GNOME on Xorg)."""
    if not shutil.which("mutter"):
        return True  # installed by the tests' packages; its absence is reported as missing
    text = subprocess.run(["mutter", "--help"], capture_output=True, text=True, timeout=10).stdout
    return "--x11" in text


def start_gnome_wayland(size=SIZE):
    """A started GNOME Wayland session (stop it with close(), or use it in a with statement)."""
    session = GnomeWayland(screen=size)
    session.start()
    return session


def start_kwin_wayland(size=SIZE):
    session = KWinWayland(screen=size)
    session.start()
    return session


def start_x11(name, size=SIZE):
    """A started X11 session of one of X11_MANAGERS."""
    session = X11Session(name, X11_MANAGERS[name], screen=size)
    session.start()
    return session


def sessions(size=SIZE):
    """Every session this release offers, as (name, session not yet started) in order."""
    table = [(GnomeWayland.name, GnomeWayland(screen=size)), (KWinWayland.name, KWinWayland(screen=size))]
    for name, argv in X11_MANAGERS.items():
        if name.startswith("GNOME, Xorg") and not gnome_on_xorg():
            continue
        table.append((name, X11Session(name, argv, screen=size)))
    return table


def missing_packages():
    """The Debian packages the sessions need that are not installed."""
    programs = ["gnome-shell", "Xwayland", "kwin_wayland", "xdotool", "xprop", "gdbus"]
    programs += [argv[0] for argv in X11_MANAGERS.values()]
    missing = {PACKAGES[p] for p in programs if not shutil.which(p)}
    return sorted(missing.union(virtual_desktop.missing_packages(window_manager=True, buses=True)))
