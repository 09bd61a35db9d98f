#!/usr/bin/python3
"""Runs the real Ostrel in a Plasma session on Wayland, as a KDE user logs into it, and checks where its
calculator opens and that it has the keyboard.

Usage: xwayland_test.py PATH_TO_OSTREL [STARTS]

kwin_wayland runs headless (--virtual, 1024x768) with Xwayland, on two processors, as a CI machine has
them; the program is an X client of Xwayland there. kwin does not answer the question for the frame, and
as the compositor it is not held by the program's hold of the X server, so it may frame the calculator
before it reads the centre gravity the program asks for; it also maps the window in a frame of a pixel at
the screen's corner before it places the frame. The calculator must still end up centred with Breeze's
frame, within a pixel, and be the active window with the keyboard, start after start (STARTS, 3 unless
told).

Everything is read from Xwayland: the frame extents, the place of the window, _NET_ACTIVE_WINDOW. The keys
go in through XTEST (xdotool), which kwin passes to X clients. Each start has its own folder, so the notice
is shown every time.

Exit status: 0 every check passed, 1 a check failed; a program it needs that is missing skips it (77), or
fails it in the full check (tests/skip.py).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import skip  # noqa: E402

WAIT = 10.0  # the longest any single wait may take, in seconds
POLL = 0.05
SESSION = 90  # the whole session's limit, in seconds
PROGRAMS = {
    "kwin_wayland": "kwin-wayland",
    "Xwayland": "xwayland",
    "dbus-run-session": "dbus-daemon",
    "xdotool": "xdotool",
    "xprop": "x11-utils",
    "xwininfo": "x11-utils",
}
# Breeze, kwin's default decoration: without it kwin draws no frame. Asked of dpkg, as its path differs by
# architecture.
LIBRARIES = ("kwin-style-breeze",)
PROCESSORS = 2


class Failure(Exception):
    """A step the rest of the start depends on did not happen."""


def run(argv):
    return subprocess.run(argv, capture_output=True, text=True, timeout=WAIT).stdout


def wait_for(what, probe, wait=WAIT):
    end = time.monotonic() + wait
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > end:
            raise Failure(f"{what}: not within {wait} s")
        time.sleep(POLL)


def numbers(window, prop):
    """The numbers of a property of the window (the root where None), or None where it is not set."""
    text = run(["xprop"] + (["-root"] if window is None else ["-id", window]) + [prop])
    if "window id #" in text:
        values = text.split("window id #", 1)[1]
    elif "=" in text:
        values = text.split("=", 1)[1]
    else:
        return None
    return [int(n, 0) for n in values.replace(",", " ").split()]


def client(title):
    """The program's own X window of that title among kwin's managed windows. (Frames and other helpers of a
    window manager may carry the same title; the class tells the program's.)"""
    for window in numbers(None, "_NET_CLIENT_LIST") or []:
        window = hex(window)
        if f'"{title}"' in run(["xprop", "-id", window, "WM_NAME"]) and '"ostrel"' in run(
                ["xprop", "-id", window, "WM_CLASS"]):
            return window
    return None


def inside(window):
    """Left, top, width and height of the window's inside on the screen."""
    info = {}
    for line in run(["xwininfo", "-id", window]).splitlines():
        if ":" in line:
            key, value = line.strip().split(":", 1)
            info[key] = value.strip()
    return tuple(int(info[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def offset(window):
    """How far the centre of the window's frame lies from the middle of the work area, or None before kwin
    has told the frame."""
    extents = numbers(window, "_NET_FRAME_EXTENTS")
    if not extents:
        return None
    left, top, width, height = inside(window)
    frame_left, frame_right, frame_top, frame_bottom = extents
    area = (numbers(None, "_NET_WORKAREA") or [0, 0, 1024, 768])[:4]
    x = left - frame_left + (width + frame_left + frame_right) / 2 - (area[0] + area[2] / 2)
    y = top - frame_top + (height + frame_top + frame_bottom) / 2 - (area[1] + area[3] / 2)
    return x, y


def start(program, folder):
    """One start: the notice passed with Return, then the calculator measured. Returns what is wrong."""
    process = subprocess.Popen([program], cwd=folder, env=dict(os.environ, HOME=folder),
                               stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    wrong = []
    try:
        notice = wait_for("the notice opens", lambda: client("IMPORTANT"))
        wait_for("the notice is active", lambda: (numbers(None, "_NET_ACTIVE_WINDOW") or [0])[0] == int(notice, 16))
        run(["xdotool", "key", "Return"])
        calculator = wait_for("the calculator opens", lambda: client("Ostrel"))
        extents = wait_for("kwin tells the calculator's frame", lambda: numbers(calculator, "_NET_FRAME_EXTENTS"))
        if extents[2] <= extents[3]:
            wrong.append(f"no title bar in the frame extents {extents}")
        # The program places the window once more where kwin framed it off the middle; that happens within
        # moments of the frame being told, and then it stays.
        try:
            wait_for("the calculator's frame is centred",
                     lambda: all(abs(d) <= 1 for d in offset(calculator)), wait=3.0)
        except Failure:
            wrong.append(f"the calculator's frame is off the middle by {offset(calculator)} "
                         f"(inside at {inside(calculator)}, frame extents {extents})")
        try:
            wait_for("the calculator is active",
                     lambda: (numbers(None, "_NET_ACTIVE_WINDOW") or [0])[0] == int(calculator, 16), wait=3.0)
        except Failure:
            wrong.append(f"the active window is {numbers(None, '_NET_ACTIVE_WINDOW')}, not the calculator "
                         f"{calculator}")
    finally:
        process.terminate()
        process.wait(timeout=WAIT)
    return wrong


def session(program, starts, report):
    """Runs inside the session, with DISPLAY naming Xwayland, and writes what it found to `report` (kwin 5
    does not pass on the session's output)."""
    failed = 0
    with open(report, "w") as out:
        for number in range(1, starts + 1):
            with tempfile.TemporaryDirectory() as folder:
                try:
                    wrong = start(program, folder)
                except (Failure, subprocess.TimeoutExpired) as e:
                    wrong = [str(e)]
            for line in wrong or ["centred with its frame, active"]:
                print(("ok      " if not wrong else "FAILED  ") + f"start {number}: {line}", file=out, flush=True)
            failed += bool(wrong)
    return 1 if failed else 0


def installed(package):
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], capture_output=True, text=True)
    return status.stdout.endswith(" installed")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--inside":
        return session(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 1
    program = os.path.abspath(sys.argv[1])
    starts = int(sys.argv[2]) if len(sys.argv) == 3 else 3
    missing = sorted({package for command, package in PROGRAMS.items() if not shutil.which(command)})
    missing += [package for package in LIBRARIES if not installed(package)]
    if missing:
        return skip.missing("the Plasma on Wayland test", missing)
    with tempfile.TemporaryDirectory() as root:
        runtime = os.path.join(root, "runtime")
        os.mkdir(runtime, 0o700)
        # kwin_wayland carries file capabilities, which a sandbox may refuse to execute; a copy has none.
        # Its name must stay: kwin's own Qt platform starts only in a program called kwin_wayland.
        kwin = os.path.join(root, "bin", "kwin_wayland")
        os.mkdir(os.path.dirname(kwin))
        shutil.copy(shutil.which("kwin_wayland"), kwin)
        # Xwayland needs the folder of X sockets; a fresh system may not have it yet.
        os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
        env = {key: value for key, value in os.environ.items()
               if key in ("PATH", "LANG", "TMPDIR") or key.startswith("LC_")}
        env.update(HOME=root, XDG_RUNTIME_DIR=runtime, XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="KDE",
                   LIBGL_ALWAYS_SOFTWARE="1")
        report = os.path.join(root, "report")
        inner = f"{sys.executable} {os.path.abspath(__file__)} --inside {program} {starts} {report}"
        log = os.path.join(root, "session.log")
        with open(log, "w") as output:
            compositor = subprocess.Popen(
                ["dbus-run-session", "--", kwin, "--virtual", "--width", "1024", "--height", "768",
                 "--xwayland", "--socket", "ostrel-test", "--exit-with-session", inner],
                env=env, stdout=output, stderr=subprocess.STDOUT, start_new_session=True,
                preexec_fn=lambda: os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:PROCESSORS]))
            try:
                compositor.wait(timeout=SESSION)
                ended = ""
            except subprocess.TimeoutExpired:
                os.killpg(compositor.pid, 9)
                compositor.wait()
                ended = f"FAILED  the session did not end within {SESSION} s\n"
        said = ended
        if os.path.exists(report):
            with open(report) as found:
                said = found.read() + ended
        print(said, end="", flush=True)
        passed = said.count("ok      ") == starts and "FAILED" not in said
        if not passed:
            with open(log, errors="replace") as output:
                print("--- the session's log:\n" + output.read()[-4000:], flush=True)
        return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
