"""A private desktop for tests: a virtual X server on a free display and, when asked for, a window manager
(openbox), a session bus and the accessibility bus on it.

    with VirtualDesktop(window_manager=True) as desktop:
        desktop.spawn("program", [path], env=desktop.env_with(QT_QPA_PLATFORM="xcb"))

Every step of the start has a deadline that holds even when a helper hangs: what a helper announces is read
only once select() says it is there, and every probe is a child process with a time limit. A start that
fails half way stops what it had started and raises StartError with the helper's own output. Each process
leads a process group of its own, so stopping the group also stops what the process started (the
accessibility bus belongs to the bus launcher's group); each is also told to end when the test dies, so
that even a killed run leaves nothing behind.

A desktop with a window manager is ready once the window manager has taken in a window: a probe window,
shown before the window manager starts, has to get its WM_STATE (xev reports it).

Nothing of the caller's desktop leaks in: the environment `env` has a display, buses, a runtime folder and
a home folder of this desktop's own, and of the caller's only what PASSED names.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

WAIT = 10.0  # the longest one step of the start may take, in seconds
STOP = 5.0  # how long the processes get to end after SIGTERM before they are killed
POLL = 0.05
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# The Debian package behind each program a desktop starts.
PACKAGES = {
    "setpriv": "util-linux",
    "Xvfb": "xvfb",
    "openbox": "openbox",
    "xev": "x11-utils",
    "stdbuf": "coreutils",
    "dbus-daemon": "dbus-daemon",
    "dbus-send": "dbus-bin",
    LAUNCHER: "at-spi2-core",
}
# All the caller's environment hands on to the programs on this desktop: where programs are, who the user
# is, the locale (LC_* too), the time zone, the folder for temporary files and the sanitizers' settings.
# A display, buses, a platform, scale factors, a desktop's name: whatever else the caller's session has
# set would change what the programs here do.
PASSED = ("PATH", "USER", "LOGNAME", "SHELL", "TERM", "LANG", "LANGUAGE", "TZ", "TMPDIR", "LD_LIBRARY_PATH",
          "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")


def passed(key):
    """Whether the caller's variable `key` reaches the programs on a desktop."""
    return key in PASSED or key.startswith("LC_")


OPENBOX = ("openbox", "--sm-disable")


def wait_for(what, probe, wait, poll, failure):
    """Asks `probe` every `poll` seconds until it answers something true, and gives that answer; raises
    `failure` naming `what` when `wait` seconds have passed without one."""
    end = time.monotonic() + wait
    while True:
        answer = probe()
        if answer:
            return answer
        if time.monotonic() >= end:
            raise failure(f"{what}: not within {wait:g} s")
        time.sleep(poll)


class StartError(Exception):
    """A part of the desktop did not come up within its deadline, or ended while starting."""


def missing_packages(window_manager=False, buses=False):
    """The Debian packages a desktop of that kind needs that are not installed."""
    programs = ["setpriv", "Xvfb"]
    if window_manager:
        programs += ["openbox", "xev", "stdbuf"]
    if buses:
        programs += ["dbus-daemon", "dbus-send", LAUNCHER]
    return sorted({PACKAGES[p] for p in programs if not shutil.which(p)})


class VirtualDesktop:
    """The X server, helpers and programs of one desktop, and a scratch folder `root` that goes with it.
    window_manager is True for openbox, or the command line of another window manager."""

    def __init__(self, screen="1024x768x24", window_manager=False, buses=False, wait=WAIT, stop_wait=STOP):
        self.screen = screen
        self.window_manager = OPENBOX if window_manager is True else window_manager
        self.buses = buses
        self.wait = wait
        self.stop_wait = stop_wait
        self.root = self.runtime = self.home = None
        self.display = None
        self.a11y_address = None
        self.env = {}
        self.processes = []
        self.logs = []

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *_):
        self.close()

    def start(self):
        """Starts the desktop; on a failure everything started so far is stopped again."""
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        self._folders()
        self._start_x_server()
        # A window manager may want the session bus, so the buses come first.
        if self.buses:
            self._start_buses()
        if self.window_manager:
            self._start_window_manager(list(self.window_manager))

    def _folders(self):
        """The desktop's scratch, runtime and home folders, and its environment."""
        self.root = tempfile.mkdtemp(prefix="ostrel-desktop-")
        self.runtime = os.path.join(self.root, "runtime")
        self.home = os.path.join(self.root, "home")
        os.mkdir(self.runtime, 0o700)
        os.mkdir(self.home, 0o700)
        self.env = {key: value for key, value in os.environ.items() if passed(key)}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.home)

    def _start_x_server(self):
        # Without -noreset the server starts over whenever its last client leaves (the bus launcher does,
        # right after publishing the bus), and refuses a program that connects at that moment.
        number = self._announced("Xvfb", ["Xvfb", "-displayfd", "{fd}", "-screen", "0", self.screen,
                                          "-nolisten", "tcp", "-noreset"])
        if not number.isdigit():
            raise StartError(f"Xvfb announced {number!r} instead of a display number")
        self.display = f":{number}"
        self.env["DISPLAY"] = self.display

    def _start_buses(self, a11y=True):
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._bus("bus")
        if a11y:
            launcher = self.spawn("at-spi-bus-launcher", [LAUNCHER, "--launch-immediately"])
            self.a11y_address = self._wait_for("the accessibility bus is announced on the session bus",
                                               launcher, self._a11y_address)

    def _bus(self, name):
        """The address of a new private bus with a socket of that name in the runtime folder."""
        address = f"--address=unix:path={self.runtime}/{name}"
        return self._announced("dbus-daemon", ["dbus-daemon", "--session", "--nofork", address,
                                               "--print-address={fd}"])

    def window(self, title):
        """The visible X window of that title, or None."""
        found = self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"]).split()
        return found[0] if found else None

    def numbers(self, window, prop):
        """The numbers of an X window's property (the root's for None), or None where it is not set."""
        text = self.run(["xprop"] + (["-root"] if window is None else ["-id", window]) + [prop])
        if "=" not in text:
            return None
        return [int(n) for n in text.split("=", 1)[1].replace(",", " ").split()]

    def client(self, window):
        """The window's inside: left, top, width, height on the screen."""
        info = {}
        for line in self.run(["xwininfo", "-id", window]).splitlines():
            if ":" in line:
                key, value = line.strip().split(":", 1)
                info[key] = value.strip()
        return tuple(int(info[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def env_with(self, **changes):
        """The desktop's environment with some variables set, or removed where the value is None."""
        env = dict(self.env, **changes)
        return {key: value for key, value in env.items() if value is not None}

    def spawn(self, name, argv, cwd=None, env=None, pass_fds=(), stdout=None):
        """Starts a process on the desktop, its output going to a log of the given name (its standard
        output to stdout instead, when given)."""
        path = os.path.join(self.root, f"{name}.log")
        for n in range(2, 1000):
            if not os.path.exists(path):
                break
            path = os.path.join(self.root, f"{name}-{n}.log")
        self.logs.append((name, path))
        with open(path, "wb") as log:
            process = subprocess.Popen(
                ["setpriv", "--pdeathsig", "TERM", "--", *argv],
                cwd=cwd,
                env=self.env if env is None else env,
                stdin=subprocess.DEVNULL,
                stdout=log if stdout is None else stdout,
                stderr=log,
                pass_fds=pass_fds,
                start_new_session=True,
            )
        process.name, process.log = name, path
        self.processes.append(process)
        return process

    def run(self, argv, timeout=None):
        """What a short X client run on the desktop prints."""
        return subprocess.run(argv, env=self.env, capture_output=True, text=True,
                              timeout=self.wait if timeout is None else timeout).stdout

    def stop(self, *processes):
        """Asks the processes' groups to end, and kills the groups of those still there after stop_wait."""
        # A group is signalled only while its leader is unreaped, so the id cannot belong to anyone else.
        running = [p for p in processes if p.poll() is None]
        for process in running:
            _signal_group(process, signal.SIGTERM)
        end = time.monotonic() + self.stop_wait
        for process in running:
            try:
                process.wait(max(0.0, end - time.monotonic()))
            except subprocess.TimeoutExpired:
                _signal_group(process, signal.SIGKILL)
                process.wait()

    def close(self):
        """Stops every process of the desktop, newest first, and removes its folder."""
        self.stop(*reversed(self.processes))
        if self.root:
            self._end_strays()
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    def print_logs(self):
        for name, path in self.logs:
            try:
                with open(path, "rb") as log:
                    text = log.read().decode(errors="replace").strip()
            except OSError:
                continue
            if text:
                print(f"--- output of {name} ---\n{text}", flush=True)

    def _announced(self, name, argv):
        """Starts a helper that writes one line, its address, to the descriptor put in place of {fd}."""
        read_end, write_end = os.pipe()
        try:
            argv = [a.replace("{fd}", str(write_end)) for a in argv]
            process = self.spawn(name, argv, pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            return self._first_line(read_end, name, process)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def _first_line(self, fd, name, process):
        return self._line(fd, lambda line: True, f"{name} did not start within {self.wait:g} s", process)

    def _line(self, fd, wanted, late, *processes):
        """The first whole line on fd that wanted accepts; the first of processes writes to fd. Raises
        StartError with late when the deadline passes, or when one of the processes ends."""
        end = time.monotonic() + self.wait
        data = b""
        while True:
            while b"\n" in data:
                line, data = data.split(b"\n", 1)
                line = line.decode(errors="replace").strip()
                if wanted(line):
                    return line
            remaining = end - time.monotonic()
            if remaining <= 0:
                raise StartError(late + _output(processes[-1]))
            # A child of the writer may hold the descriptor open after the writer has ended, so the end of
            # the pipe alone does not tell.
            if not select.select([fd], [], [], min(remaining, POLL))[0]:
                for process in processes:
                    if process.poll() is not None:
                        raise _ended(process)
                continue
            chunk = os.read(fd, 4096)  # select found something there: this returns at once
            if not chunk:
                try:
                    processes[0].wait(max(0.0, end - time.monotonic()))
                except subprocess.TimeoutExpired:
                    pass
                raise _ended(processes[0])
            data += chunk

    def _start_window_manager(self, argv):
        """Starts the window manager and returns once it manages windows.

        The window manager marks the screen as managed well before it handles requests, and a window
        mapped in between can stay unmapped for good. A window that is already on the screen, though, is
        taken in as the last step of the start. So a probe window is mapped first, and its WM_STATE,
        which only a window manager sets, tells that windows mapped from then on are managed."""
        name = os.path.basename(argv[0])
        read_end, write_end = os.pipe()
        try:
            # xev prints its window's events; stdbuf has it write each line at once into the pipe.
            probe = self.spawn("probe", ["stdbuf", "-oL", "xev", "-name", "ostrel-probe", "-geometry", "8x8",
                                         "-event", "structure", "-event", "property"], stdout=write_end)
            os.close(write_end)
            write_end = None
            self._line(read_end, lambda line: line.startswith("MapNotify event"),
                       f"the probe window is shown: not within {self.wait:g} s", probe)
            manager = self.spawn(name, argv)
            self._line(read_end, lambda line: "(WM_STATE)" in line,
                       f"{name} manages a window: not within {self.wait:g} s", probe, manager)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.stop(probe)
        return manager

    def _wait_for(self, what, helper, probe):
        """probe's first true answer; probe gets the time left and may take no longer."""
        end = time.monotonic() + self.wait
        while True:
            if helper.poll() is not None:
                raise StartError(f"{what}: the helper ended (status {helper.returncode})" + _output(helper))
            remaining = end - time.monotonic()
            if remaining <= 0:
                raise StartError(f"{what}: not within {self.wait:g} s" + _output(helper))
            try:
                answer = probe(remaining)
            except subprocess.TimeoutExpired:
                answer = None
            if answer:
                return answer
            time.sleep(min(POLL, max(0.0, end - time.monotonic())))

    def _a11y_address(self, remaining):
        # The owner is asked for first: a call to a name without one would have the session bus start a
        # launcher of its own, outside this desktop's process groups.
        if self._dbus_reply(remaining, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus") != "true":
            return None
        return self._dbus_reply(remaining, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")

    def _dbus_reply(self, remaining, destination, path, method, *arguments):
        """The one value a method on the session bus answers, as text, or None."""
        milliseconds = max(1, int(remaining * 1000))
        reply = self.run(["dbus-send", "--session", "--print-reply", f"--reply-timeout={milliseconds}",
                          f"--dest={destination}", path, method, *arguments], timeout=remaining)
        found = re.search(r'^\s*(?:boolean|string) "?(.*?)"?\s*$', reply, re.MULTILINE)
        return found.group(1) if found else None

    def _end_strays(self):
        """Ends whatever the buses started and left outside the groups, recognised by this desktop's
        private runtime folder in its environment."""
        marker = f"XDG_RUNTIME_DIR={self.runtime}".encode()
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if marker in environ.read().split(b"\0"):
                        os.kill(int(entry), signal.SIGKILL)
            except OSError:
                pass


def _signal_group(process, number):
    try:
        os.killpg(process.pid, number)
    except ProcessLookupError:
        pass


def _ended(process):
    return StartError(f"{process.name} ended while starting (status {process.returncode})" + _output(process))


def _output(process):
    """The end of what a helper wrote, to go with the report of its failure."""
    try:
        with open(process.log, "rb") as log:
            text = log.read()[-2000:].decode(errors="replace").strip()
    except OSError:
        return ""
    return f"; its output:\n{text}" if text else "; it wrote nothing"
