#!/usr/bin/python3
"""Runs the real Ostrel under a real window manager, as a user's desktop does, and checks what the user sees.

Usage: desktop_test.py PATH_TO_OSTREL

On a virtual X server of its own (1024x768) with openbox, the program's windows must stand in the middle of
the work area, the calculator with the frame openbox gives it, open there at once rather than move there
after they appear, and the button that has the focus when a window opens must show it. Under kwin with its
Breeze decoration, which tells a window's frame only once the window is shown, they must open in the middle
at once too. Beside a Wayland compositor (weston, headless) the program must still use the X server when
there is one, so that its windows can be placed, keep a platform the user chose, and start on Wayland when
there is no X server.

Exit status: 0 every check passed, 1 a check failed; a program it needs that is missing skips it (77), or
fails it in the full check (tests/skip.py).
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import skip  # noqa: E402
import virtual_desktop  # noqa: E402
from virtual_desktop import StartError, VirtualDesktop, missing_packages  # noqa: E402

WAIT = 10.0  # the longest any single wait may take, in seconds
POLL = 0.05
# The Debian package behind each program the test starts beside the desktop's own.
PROGRAMS = {
    "xdotool": "xdotool",
    "xprop": "x11-utils",
    "xwininfo": "x11-utils",
    "xwd": "x11-apps",
    "weston": "weston",
    "ss": "iproute2",
    "kwin_x11": "kwin-x11",
}
# Packages whose files the test needs but never runs: Qt's Wayland platform, and kwin's decoration, without
# which kwin draws no frame at all. Asked of dpkg, since their paths differ by architecture and release.
LIBRARIES = ("qt6-wayland", "kwin-style-breeze")
KWIN = ("kwin_x11", "--replace")

# Where the buttons that have the focus at open lie in their windows, in pixels (layout in twips / 15).
COMMAND1 = (8, 150, 41, 20)
CMDCALC = (8, 72, 65, 25)


class Failure(Exception):
    """A step the rest of the scenario depends on did not happen."""


def installed(package):
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], capture_output=True, text=True)
    return status.stdout.endswith(" installed")


def wait_for(what, probe, wait=WAIT):
    return virtual_desktop.wait_for(what, probe, wait, POLL, Failure)


class Checks:
    def __init__(self):
        self.failed = 0

    def check(self, ok, what):
        print(("ok      " if ok else "FAILED  ") + what, flush=True)
        if not ok:
            self.failed += 1


class Desktop(VirtualDesktop):
    """A private X server with a window manager (openbox unless told), and what the checks read from it."""

    def __init__(self, window_manager=True, buses=False):
        super().__init__(window_manager=window_manager, buses=buses, wait=WAIT)

    def screenshot(self):
        """The whole screen, as a function giving the (r, g, b) of a pixel."""
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True,
                              timeout=WAIT).stdout
        fields = struct.unpack(">25I", data[:100])
        header, byte_order, bits, line, colours = fields[0], fields[7], fields[11], fields[12], fields[19]
        masks = fields[14:17]
        if bits not in (24, 32) or masks != (0xFF0000, 0xFF00, 0xFF):
            raise Failure(f"screenshot in an unexpected format: {fields}")
        start = header + 12 * colours
        size = bits // 8
        endian = "little" if byte_order == 0 else "big"

        def pixel(x, y):
            at = start + y * line + size * x
            p = int.from_bytes(data[at:at + size], endian)
            return (p >> 16) & 255, (p >> 8) & 255, p & 255

        return pixel


class Frames:
    """What the X server tells of the windows on the root window, window managers' frames among them, from
    before the program starts: xev on the root, ready once it reports a mark set on the root after it
    started."""

    MARK = "_OSTREL_TEST_MARK"

    def __init__(self, desktop):
        self.desktop = desktop
        self.process = desktop.spawn("xev", ["stdbuf", "-oL", "xev", "-root", "-event", "substructure",
                                             "-event", "property"])

        def marked():
            desktop.run(["xprop", "-root", "-f", self.MARK, "8s", "-set", self.MARK, "1"])
            return f"({self.MARK})" in self.text()

        wait_for("xev watches the root window", marked)

    def text(self):
        with open(self.process.log, errors="replace") as log:
            return log.read()

    def top(self, window):
        """The child of the root that holds the window: its frame, or the window itself."""
        while True:
            tree = self.desktop.run(["xwininfo", "-id", window, "-tree"])
            root = re.search(r"Root window id: (0x[0-9a-f]+)", tree).group(1)
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1)
            if parent == root:
                return window
            window = parent

    def places(self, window, size):
        """Where the window's frame has stood on the screen, in order, while mapped and at least as large as
        the window: one place for a window that opened where it stays. (kwin maps a 1x1 frame first, and
        then gives it its place and size.)"""
        frame = self.top(window)
        mapped, at, extent, places = False, None, (0, 0), []
        for block in re.split(r"\n(?=\S)", self.text()):
            event = re.match(r"(\w+) event, serial \d+, synthetic \w+, window 0x[0-9a-f]+,\s+\w+ 0x[0-9a-f]+, "
                             r"window (0x[0-9a-f]+)", block)
            if not event or event.group(2) != frame:
                continue
            kind = event.group(1)
            mapped = mapped or kind == "MapNotify"
            where = re.search(r"\((-?\d+),(-?\d+)\), width (\d+), height (\d+)", block)
            if where and kind in ("CreateNotify", "ConfigureNotify"):
                at = (int(where.group(1)), int(where.group(2)))
                extent = (int(where.group(3)), int(where.group(4)))
            if mapped and at and extent[0] >= size[0] and extent[1] >= size[1] and (not places or places[-1] != at):
                places.append(at)
        return places


def check_opened_in_place(checks, desktop, frames, window, name):
    """The window's frame appeared where it stands now and has not moved since."""
    size = desktop.client(window)[2:]
    places = frames.places(window, size)
    checks.check(len(places) == 1, f"{name}: opens in its place at once (frame at {places})")


def luminance(colour):
    def linear(v):
        c = v / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(v) for v in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def strong_changes(before, after, box):
    """Pixels in box (grown by 2) whose colours in the two pictures differ by 3:1 or more."""
    left, top, width, height = box
    count = 0
    for y in range(top - 2, top + height + 2):
        for x in range(left - 2, left + width + 2):
            a, b = before(x, y), after(x, y)
            if a != b and contrast(a, b) >= 3:
                count += 1
    return count


def placement(desktop, window, framed):
    """Whether the window's frame is centred in the work area and lies in it, and how it lies."""
    left, top, width, height = desktop.client(window)
    extents = desktop.numbers(window, "_NET_FRAME_EXTENTS") or [0, 0, 0, 0]
    frame_left, frame_right, frame_top, frame_bottom = extents
    frame = (left - frame_left, top - frame_top, width + frame_left + frame_right,
             height + frame_top + frame_bottom)
    # Without a work area of the window manager's, the whole screen is the work area.
    area = (desktop.numbers(None, "_NET_WORKAREA") or [0, 0] + desktop.numbers(None, "_NET_DESKTOP_GEOMETRY"))[:4]
    centre = (frame[0] + frame[2] / 2, frame[1] + frame[3] / 2)
    middle = (area[0] + area[2] / 2, area[1] + area[3] / 2)
    centred = abs(centre[0] - middle[0]) <= 1 and abs(centre[1] - middle[1]) <= 1
    inside = (frame[0] >= area[0] and frame[1] >= area[1] and frame[0] + frame[2] <= area[0] + area[2]
              and frame[1] + frame[3] <= area[1] + area[3])
    return {
        "framed": (frame_left + frame_top > 0) == framed,
        "centred": centred,
        "inside": inside,
        "origin": (left, top),
        "offset": (centre[0] - middle[0], centre[1] - middle[1]),
        "extents": f"frame extents {extents}",
        "where": f"frame {frame[2]}x{frame[3]} at ({frame[0]}, {frame[1]}) is centred in the work area {area} "
                 f"(centre {centre}, middle {middle})",
    }


def check_centred(checks, desktop, window, name, framed, wait=0.0, offset=False):
    """Checks the window's place; with a wait, the place it reaches within that time. Answers the
    window's origin, and with offset also how far its frame's centre lies from the work area's."""
    end = time.monotonic() + wait
    found = placement(desktop, window, framed)
    while not (found["framed"] and found["centred"]) and time.monotonic() < end:
        time.sleep(POLL)
        found = placement(desktop, window, framed)
    checks.check(found["framed"], f"{name}: {found['extents']}")
    checks.check(found["centred"], f"{name}: {found['where']}")
    checks.check(found["inside"], f"{name}: frame lies in the work area")
    return found["origin"] if not offset else (found["origin"], found["offset"])


def settled(desktop, box, what):
    """A screenshot once the box shows more than one colour and stays the same for a moment."""

    def probe():
        first = desktop.screenshot()
        time.sleep(0.2)
        second = desktop.screenshot()
        area = [(x, y) for y in range(box[1], box[1] + box[3]) for x in range(box[0], box[0] + box[2])]
        drawn = len({first(x, y) for x, y in area}) > 1
        return second if drawn and all(first(x, y) == second(x, y) for x, y in area) else None

    return wait_for(what, probe)


def check_focus_at_open(checks, desktop, origin, box, name):
    """The button focused at open shows it: Tab moves the focus away, and its ring must go."""
    box = (origin[0] + box[0], origin[1] + box[1], box[2], box[3])
    wanted = min(2 * (box[2] + box[3]), 100)
    opened = settled(desktop, box, f"{name}: the window is drawn")
    desktop.run(["xdotool", "key", "Tab"])
    end = time.monotonic() + 2.0
    changed = 0
    while changed < wanted and time.monotonic() < end:
        time.sleep(0.1)
        changed = strong_changes(opened, desktop.screenshot(), box)
    checks.check(changed >= wanted, f"{name}: focus at open shows in {changed} pixels at 3:1 (at least {wanted})")


def on_openbox(checks, program, desktop):
    run = tempfile.mkdtemp(dir=desktop.root)
    frames = Frames(desktop)
    process = desktop.spawn("ostrel", [program], cwd=run)
    try:
        notice = wait_for("the notice appears", lambda: desktop.window("IMPORTANT"))
        origin = check_centred(checks, desktop, notice, "notice", framed=False)
        check_focus_at_open(checks, desktop, origin, COMMAND1, "notice, OK")
        check_opened_in_place(checks, desktop, frames, notice, "notice")
        desktop.run(["xdotool", "key", "Tab", "Return"])  # back to OK, and press it
        main = wait_for("the calculator appears", lambda: desktop.window("Ostrel"))
        origin = check_centred(checks, desktop, main, "calculator", framed=True)
        check_focus_at_open(checks, desktop, origin, CMDCALC, "calculator, Calculate")
        check_opened_in_place(checks, desktop, frames, main, "calculator")
    finally:
        desktop.stop(process)


def on_kwin(checks, program):
    """Centred under kwin too, which tells a window's frame only once the window is shown, and there at
    once; kwin wants a session bus."""
    with Desktop(window_manager=KWIN, buses=True) as desktop:
        try:
            frames = Frames(desktop)
            process = desktop.spawn("ostrel", [program], cwd=tempfile.mkdtemp(dir=desktop.root))
            try:
                notice = wait_for("kwin: the notice appears", lambda: desktop.window("IMPORTANT"))
                check_centred(checks, desktop, notice, "kwin: notice", framed=False, wait=WAIT)
                check_opened_in_place(checks, desktop, frames, notice, "kwin: notice")
                desktop.run(["xdotool", "key", "Return"])
                main = wait_for("kwin: the calculator appears", lambda: desktop.window("Ostrel"))
                check_centred(checks, desktop, main, "kwin: calculator", framed=True, wait=WAIT)
                check_opened_in_place(checks, desktop, frames, main, "kwin: calculator")
            finally:
                desktop.stop(process)
        finally:
            if checks.failed:
                desktop.print_logs()


def mapped_platform(pid):
    """The platform plugin the process has loaded. Only code counts: while Qt looks for its plugins it maps
    each plugin file for a moment, read only, to read what the plugin is."""
    with open(f"/proc/{pid}/maps") as maps:
        loaded = " ".join(line.split()[-1] for line in maps if len(line.split()) > 5 and "x" in line.split()[1])
    return "wayland" if "libqwayland" in loaded else "xcb" if "libqxcb" in loaded else None


def x_connections(pid):
    """How many connections the process holds to an X server, from the sockets' peers (ss, iproute2)."""
    lines = subprocess.run(["ss", "-x", "-a", "-p", "-n"], capture_output=True, text=True, timeout=WAIT,
                           check=True).stdout.splitlines()
    servers = set()  # inodes of the X servers' ends of connections
    peers = []  # inodes of the peers of the process's sockets
    for line in lines:
        fields = line.split()
        if len(fields) < 8 or fields[0] != "u_str":
            continue
        local, inode, peer = fields[4], fields[5], fields[7]
        if ".X11-unix/X" in local:
            servers.add(inode)
        if f"pid={pid}," in line:
            peers.append(peer)
    return sum(peer in servers for peer in peers)


def drawn_on_wayland(process, title):
    """Whether the program has given the surface of the window of that title a picture (WAYLAND_DEBUG)."""
    with open(process.log, errors="replace") as log:
        text = log.read()
    titled = text.find(f'.set_title("{title}")')
    if titled < 0:
        return False
    # libwayland 1.23 writes an object as wl_buffer#17, where older ones wrote wl_buffer@17.
    attached = re.compile(r"\.attach\(wl_buffer[@#]\d").search(text, titled)
    return attached is not None and text.find(".commit()", attached.end()) >= 0


def beside_wayland(checks, program, desktop):
    socket = "ostrel-test"
    weston = desktop.spawn("weston", ["weston", "--backend=headless-backend.so", f"--socket={socket}",
                                      "--idle-time=0"])
    wait_for("weston listens", lambda: os.path.exists(os.path.join(desktop.runtime, socket)))
    # The program's Wayland requests go to its log.
    wayland = dict(WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland", WAYLAND_DEBUG="client")
    cases = [
        ("an X server beside Wayland", desktop.env_with(**wayland), "xcb"),
        ("the user's own choice of Wayland", desktop.env_with(QT_QPA_PLATFORM="wayland", **wayland), "wayland"),
        ("Wayland alone", desktop.env_with(DISPLAY=None, **wayland), "wayland"),
    ]
    try:
        for name, env, expected in cases:
            run = tempfile.mkdtemp(dir=desktop.root)
            process = desktop.spawn("ostrel", [program], cwd=run, env=env)
            try:
                platform = wait_for(f"{name}: a platform is loaded",
                                    lambda: process.poll() is None and mapped_platform(process.pid))
                # The notice on screen: an X window, or a surface given its first picture on Wayland.
                wait_for(f"{name}: the notice is shown",
                         lambda: process.poll() is not None or (desktop.window("IMPORTANT") if expected == "xcb"
                                                                 else drawn_on_wayland(process, "IMPORTANT")))
                checks.check(process.poll() is None, f"{name}: the program keeps running")
                checks.check(platform == expected, f"{name}: runs on {platform} (expected {expected})")
                if expected == "xcb":
                    notice = wait_for(f"{name}: the notice is an X window", lambda: desktop.window("IMPORTANT"))
                    check_centred(checks, desktop, notice, f"{name}: notice", framed=False)
                    desktop.run(["xdotool", "key", "Return"])
                    main = wait_for(f"{name}: the calculator is an X window", lambda: desktop.window("Ostrel"))
                    check_centred(checks, desktop, main, f"{name}: calculator", framed=True)
                    # The program asked the X server whether it answers before choosing it; that
                    # connection is closed again, and only Qt's own stays.
                    connections = x_connections(process.pid)
                    checks.check(connections == 1, f"{name}: one X connection open ({connections})")
            finally:
                desktop.stop(process)
    finally:
        desktop.stop(weston)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 1
    program = os.path.abspath(sys.argv[1])
    missing = missing_packages(window_manager=True)
    missing += sorted({package for command, package in PROGRAMS.items() if not shutil.which(command)})
    missing += [package for package in LIBRARIES if not installed(package)]
    if missing:
        return skip.missing("the desktop test", missing)
    checks = Checks()
    try:
        with Desktop() as desktop:
            try:
                on_openbox(checks, program, desktop)
                beside_wayland(checks, program, desktop)
            except (Failure, subprocess.TimeoutExpired) as e:
                checks.check(False, str(e))
            if checks.failed:
                desktop.print_logs()
    except StartError as e:
        checks.check(False, str(e))
    try:
        on_kwin(checks, program)
    except (Failure, StartError, subprocess.TimeoutExpired) as e:
        checks.check(False, str(e))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
