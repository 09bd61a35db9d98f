#!/usr/bin/python3
"""Drives Ostrel over the AT-SPI accessibility bus the way a screen reader does, and checks what it hears.

Usage: OSTREL_VERSION=VERSION a11y_test.py PATH_TO_OSTREL, VERSION as CMakeLists.txt sets it (ctest sets it).

Every run gets its own virtual X server, session bus and accessibility bus in a private runtime folder, so
runs side by side never see each other. Qt 6.4 builds its AT-SPI bridge only in the xcb platform plugin
(the offscreen plugin never joins the accessibility bus), which is why the program runs on Xvfb here.

Exit status: 0 every check passed, 1 a check failed, 2 bad usage, 77 the accessibility packages are missing
(a failure in the full check: tests/skip.py).
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import warnings

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import skip  # noqa: E402
from virtual_desktop import StartError, VirtualDesktop, missing_packages as desktop_packages  # noqa: E402

WAIT = 10.0  # the longest any single wait may take, in seconds
BUDGET = 70.0  # all waits of a run together, well inside the 90 s CTest allows
POLL = 0.05
# The version as CMakeLists.txt sets it, which ctest hands on.
VERSION = os.environ["OSTREL_VERSION"]
# The Debian package behind each program the test starts beside the desktop's own.
PROGRAMS = {"xdotool": "xdotool"}

NOTICE_SKIPPED = b" 1 \r\n"  # the preference file's content for "don't show the notice"

# Set once the packages are known to be there.
Atspi = GLib = None
run_deadline = None


class Failure(Exception):
    """A step the rest of the scenario depends on did not happen."""


def missing_packages():
    missing = desktop_packages(buses=True)
    missing += [package for program, package in PROGRAMS.items() if not shutil.which(program)]
    try:
        import gi

        gi.require_version("Atspi", "2.0")  # refuses a name whose typelib is missing
    except ImportError:
        missing.append("python3-gi")
    except ValueError:
        missing.append("gir1.2-atspi-2.0")
    return missing


def deadline():
    return min(time.monotonic() + WAIT, run_deadline)


def wait_for(what, probe):
    """probe's first true answer, asked every POLL seconds until the wait runs out."""
    end = deadline()
    error = None
    while True:
        try:
            answer = probe()
            if answer:
                return answer
        except GLib.Error as e:  # the program may be busy, or the object already gone: ask again
            error = e.message
        if time.monotonic() >= end:
            raise Failure(f"{what}: not within {WAIT:g} s" + (f" (last error: {error})" if error else ""))
        time.sleep(POLL)


class Checks:
    """Prints one line per check and counts the failures."""

    def __init__(self):
        self.failed = 0

    def check(self, what, ok, heard=None):
        detail = "" if ok or heard is None else f" (heard {heard!r})"
        print(f"{'PASS' if ok else 'FAIL'}: {what}{detail}", flush=True)
        self.failed += not ok
        return ok

    def equal(self, what, heard, expected):
        return self.check(what, heard == expected, heard)

    def settles(self, what, read, expected):
        """Checks that read() comes to answer expected before the wait runs out: the program answers an
        action when its event loop gets to it."""
        end = deadline()
        while True:
            try:
                heard = read()
            except GLib.Error as e:
                heard = f"error: {e.message}"
            if heard == expected or time.monotonic() >= end:
                return self.check(what, heard == expected, heard)
            time.sleep(POLL)


class Desktop(VirtualDesktop):
    """The private X server and buses of one run, and every process started in them."""

    # The program runs as an X client of the desktop's X server.
    platform = {"QT_QPA_PLATFORM": "xcb"}

    def __init__(self, **options):
        super().__init__(**{"buses": True, "wait": WAIT, **options})

    def start(self):
        super().start()
        # This script listens on the same buses; libatspi reads where they are at its first call.
        for key in ("XDG_RUNTIME_DIR", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ[key] = self.env[key]
        os.environ["AT_SPI_BUS_ADDRESS"] = self.a11y_address
        Atspi.init()

    def start_program(self, program, name, preference=None):
        """Starts the program in a fresh working folder, with the notice preference file holding preference
        when one is given; returns the process and the folder."""
        folder = tempfile.mkdtemp(prefix=f"{name}-", dir=self.root)
        if preference is not None:
            with open(os.path.join(folder, "mivo.dat"), "wb") as pref:
                pref.write(preference)
        env = self.env_with(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **self.platform)
        return self.spawn(name, [program], cwd=folder, env=env), folder

    def xdotool(self, *args):
        """Acts as the user at the keyboard and mouse of the virtual display."""
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=WAIT, stdout=subprocess.DEVNULL)

    def focus_window(self, title):
        """Gives a window the keyboard, as a window manager does when the user picks it: without one no
        window of the virtual display has the keyboard."""
        self.xdotool("search", "--sync", "--onlyvisible", "--name", f"^{title}$", "windowfocus", "--sync")


# --- reading the accessibility tree ----------------------------------------------------------------------


def children(node):
    return [c for c in (node.get_child_at_index(i) for i in range(node.get_child_count())) if c is not None]


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def role(node):
    """The role's name as in the tables here. at-spi2-core 2.56 (Debian 13) renamed the push button's role
    "button", the same role by number; the tables keep the name every release's bus understands."""
    kind = node.get_role()
    return "push button" if kind == Atspi.Role.PUSH_BUTTON else Atspi.role_get_name(kind)


def find_all(node, role_name, name=None, pattern=None):
    return [
        d
        for d in descendants(node)
        if role(d) == role_name
        and (name is None or d.get_name() == name)
        and (pattern is None or re.match(pattern, d.get_name()))
    ]


def find_one(node, role_name, name):
    found = find_all(node, role_name, name)
    return found[0] if len(found) == 1 else None


def application(process):
    def belongs(app):
        try:
            return app.get_process_id() == process.pid
        except GLib.Error:  # an application that has just left the bus
            return False

    return wait_for(
        f"the program (pid {process.pid}) joins the accessibility bus",
        lambda: next((app for app in children(Atspi.get_desktop(0)) if belongs(app)), None),
    )


def window_titles(app):
    return [w.get_name() for w in children(app)]


def window(app, title):
    return wait_for(
        f'window "{title}" appears', lambda: next((w for w in children(app) if w.get_name() == title), None)
    )


def action_names(node):
    if "Action" not in node.get_interfaces():
        return []
    # The binding reaches an action's name only through this call, which it marks as deprecated.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        return [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]


def do_action(node, name):
    names = action_names(node)
    if name not in names:
        raise Failure(f'"{node.get_name()}" offers no {name} action (it offers {names})')
    Atspi.Action.do_action(node, names.index(name))


def text_of(node):
    return Atspi.Text.get_text(node, 0, -1)


def has_state(node, state):
    return node.get_state_set().contains(state)


def place(node):
    # On the screen: Qt 6.4 gets the size of a box measured against its window wrong.
    box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width


class Events:
    """Collects the accessibility events of the given types the program sends, as a screen reader gets them."""

    def __init__(self, *types):
        self.seen = []
        self.listener = Atspi.EventListener.new(self._on_event)
        self.types = types
        for kind in types:
            self.listener.register(kind)

    def _on_event(self, event):
        try:
            name = event.source.get_name()
            role_name = role(event.source)
        except GLib.Error:
            name = role_name = "(gone)"
        self.seen.append((event.type, event.detail1, role_name, name))

    def pump(self, seconds):
        """Takes in every event that arrives within the given time."""
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(POLL)

    def clear(self):
        self.pump(0.3)
        self.seen = []

    def close(self):
        for kind in self.types:
            self.listener.deregister(kind)


def focus_moves(events):
    """The objects a screen reader is told have received the focus, in order."""
    return [(role_name, name) for kind, detail, role_name, name in events.seen
            if kind == "focus:" or (kind == "object:state-changed:focused" and detail == 1)]


# --- what the user meets ---------------------------------------------------------------------------------

# What a screen reader user must be able to reach on each window: role, name, and what it lets them do.
CALCULATOR_CONTROLS = [
    ("text", "Bus Speed (Mhz):", "EditableText"),
    ("push button", "Bus speed up", "Press"),
    ("push button", "Bus speed down", "Press"),
    ("push button", "Calculate", "Press"),
    ("push button", "EXIT", "Press"),
    ("list", "Multipliers", None),
]
NOTICE_CONTROLS = [
    ("push button", "OK", "Press"),
    ("check box", "Don't show at startup", "Toggle"),
]
# Texts of the notice a user must be able to read, by how they begin.
NOTICE_TEXTS = [
    ("heading", r"IMPORTANT - PLEASE READ$"),
    ("warning", r"The results you find in this program"),
]

MULTIPLIERS = ["3", "3.5", "4", "4.5", "5", "5.5", "6", "6.5", "7", "7.5", "8", "8.5", "9", "9.5", "10",
               "10.5", "11"]
HEADING_133 = ("133Mhz bus will run at the following speeds with the corresponding multipliers "
               "(select multiplier):")
# The bus divider results under their column headings, top to bottom, for a 133 MHz bus.
DIVIDERS_133 = {
    "PCI BUS DIVS": ["1/2 = 66", "1/3 = 44", "1/4 = 33"],
    "AGP BUS DIVS": ["1/1 = 133", "2/3 = 88", "1/2 = 66"],
}


# The calculator's elements in the order a sighted user reads them, after Calculate for a 133 MHz bus with
# multiplier 4.5 chosen: role and the beginning of the name. Nothing drawn (panels, shadows, the column
# line) is among them.
READING_ORDER_133 = [
    ("label", "Bus Speed (Mhz):"), ("text", "Bus Speed (Mhz):"), ("push button", "Bus speed up"),
    ("push button", "Bus speed down"), ("push button", "Calculate"), ("label", "133Mhz bus will run"),
    ("list", "Multipliers"), ("label", "598.5"), ("label", " Mhz"), ("label", "This result may round"),
    ("label", "PCI BUS DIVS"), ("label", "1/2 = 66"), ("label", "1/3 = 44"), ("label", "1/4 = 33"),
    ("label", "AGP BUS DIVS"), ("label", "1/1 = 133"), ("label", "2/3 = 88"), ("label", "1/2 = 66"),
    ("label", "Note: For better success rates"), ("label", f"Version {VERSION}"), ("push button", "EXIT"),
]
NOTICE_READING_ORDER = [
    ("label", "IMPORTANT - PLEASE READ"), ("label", "The results you find in this program"),
    ("push button", "OK"), ("check box", "Don't show at startup"),
]


def check_reading_order(checks, win, expected):
    """The window's elements come in reading order, with nothing unnamed and drawn in between, and each
    element knows its own place among them, so a screen reader walking the tree never gets lost."""
    elements = [c for c in children(win) if role(c) != "notification"]
    heard = [(role(c), c.get_name()) for c in elements]
    matches = len(heard) == len(expected) and all(
        r == er and n.startswith(en) for (r, n), (er, en) in zip(heard, expected))
    checks.check(f'"{win.get_name()}" lists its elements in reading order', matches, heard)
    fillers = [role(d) for d in descendants(win) if role(d) == "filler"]
    checks.equal(f'"{win.get_name()}" shows no drawn shape or line', fillers, [])
    lost = [(i, c.get_name()) for i, c in enumerate(children(win))
            if c.get_index_in_parent() != i or c.get_parent() != win]
    checks.equal(f'every element of "{win.get_name()}" knows its place in the window', lost, [])


def check_controls(checks, win, expected):
    """Every expected control is there exactly once and offers what its role promises; nothing that takes
    the focus is left without a name."""
    for role_name, name, ability in expected:
        found = find_all(win, role_name, name)
        if not checks.check(f'{role_name} "{name}" is present once', len(found) == 1, f"{len(found)} found"):
            continue
        if ability == "EditableText":
            checks.check(f'{role_name} "{name}" can be edited', ability in found[0].get_interfaces())
        elif ability:
            offered = action_names(found[0])
            checks.check(f'{role_name} "{name}" offers {ability}', ability in offered, offered)
    focusable = [d for d in descendants(win) if has_state(d, Atspi.StateType.FOCUSABLE)]
    unnamed = [role(d) for d in focusable if not d.get_name().strip()]
    checks.equal(f'every focusable element of "{win.get_name()}" has a name', unnamed, [])


def divider_columns(win):
    """The divider results grouped under the column heading above them, each read top to bottom, as a
    sighted user reads them."""
    headings = {}
    for name in DIVIDERS_133:
        heading = find_one(win, "label", name)
        if heading is None:
            raise Failure(f'the column heading "{name}" is missing')
        headings[name] = place(heading)
    columns = {name: [] for name in DIVIDERS_133}
    for label in find_all(win, "label", pattern=r"\d/\d = "):
        x, y, width = place(label)
        for name, (hx, hy, hwidth) in headings.items():
            if hy < y and x < hx + hwidth and hx < x + width:
                columns[name].append((y, label.get_name()))
    return {name: [text for _, text in sorted(cells)] for name, cells in columns.items()}


def run_calculator(checks, desktop, program):
    print("== calculator, started with the notice switched off", flush=True)
    process, _ = desktop.start_program(program, "calculator", NOTICE_SKIPPED)
    app = application(process)
    win = window(app, "Ostrel")
    checks.equal("the calculator is announced as a window", role(win), "frame")
    titles = window_titles(app)
    checks.check('the notice "IMPORTANT" is skipped', "IMPORTANT" not in titles, titles)
    check_controls(checks, win, CALCULATOR_CONTROLS)

    bus = find_one(win, "text", "Bus Speed (Mhz):")
    calculate = find_one(win, "push button", "Calculate")
    up = find_one(win, "push button", "Bus speed up")
    down = find_one(win, "push button", "Bus speed down")
    exit_button = find_one(win, "push button", "EXIT")
    multipliers = find_one(win, "list", "Multipliers")
    if None in (bus, calculate, up, down, exit_button, multipliers):
        raise Failure("the calculator cannot be driven without all of its controls")

    keys = Atspi.Action.get_key_binding(calculate, action_names(calculate).index("Press"))
    access_key = keys.lower().replace("<alt>", "alt+").startswith("alt+c")
    checks.check("Calculate announces its access key Alt+C", access_key, keys)
    checks.equal("the bus speed starts at 66", text_of(bus), "66")
    checks.equal("the multiplier list is empty before Calculate", multipliers.get_child_count(), 0)
    zeros = find_all(win, "label", "0")
    if not checks.equal('one label, the CPU speed, reads "0" before a multiplier is chosen', len(zeros), 1):
        raise Failure("the CPU speed cannot be told apart from the other labels")
    speed = zeros[0]

    if not Atspi.EditableText.set_text_contents(bus, "133"):
        raise Failure("the bus speed field refused new text")
    checks.settles("the bus speed field reads the 133 written into it", lambda: text_of(bus), "133")

    do_action(calculate, "Press")
    headings = wait_for("a heading for the 133 MHz bus after Calculate",
                        lambda: find_all(win, "label", pattern=r"133Mhz"))
    checks.equal("the heading names the 133 MHz bus", [h.get_name() for h in headings], [HEADING_133])
    items = wait_for("the multipliers are listed",
                     lambda: multipliers.get_child_count() == len(MULTIPLIERS) and children(multipliers))
    checks.equal("the list offers the multipliers 3 to 11 in half steps", [i.get_name() for i in items],
                 MULTIPLIERS)
    checks.equal("every multiplier is a list item", {role(i) for i in items}, {"list item"})
    columns = divider_columns(win)
    for heading, expected in DIVIDERS_133.items():
        checks.equal(f"under {heading}: {', '.join(expected)}", columns[heading], expected)

    chosen = MULTIPLIERS.index("4.5")
    # Lists offer selecting their children from Qt 6.5 on, by the toolkit's version as the bus reports it;
    # in Qt 6.4 an item selects itself by Toggle.
    qt = tuple(int(part) for part in app.get_toolkit_version().split(".")[:2])
    if qt >= (6, 5):
        checks.check(f"the list offers choosing a multiplier as its selection (Qt {'.'.join(map(str, qt))})",
                     "Selection" in multipliers.get_interfaces(), multipliers.get_interfaces())
        Atspi.Selection.select_child(multipliers, chosen)
        checks.settles("the list's selection is the chosen multiplier, and only it",
                       lambda: (Atspi.Selection.get_n_selected_children(multipliers),
                                Atspi.Selection.get_selected_child(multipliers, 0).get_index_in_parent()),
                       (1, chosen))
    else:
        do_action(items[chosen], "Toggle")
    checks.settles("the CPU speed reads 598.5 for multiplier 4.5", speed.get_name, "598.5")
    checks.settles('list item "4.5" is announced as selected',
                   lambda: has_state(items[chosen], Atspi.StateType.SELECTED), True)
    check_reading_order(checks, win, READING_ORDER_133)

    for button, expected in ((up, "134"), (down, "133")):
        do_action(button, "Press")
        checks.settles(f'"{button.get_name()}" makes the bus speed read {expected}', lambda: text_of(bus),
                       expected)

    do_action(exit_button, "Press")
    try:
        code = process.wait(max(0, deadline() - time.monotonic()))
    except subprocess.TimeoutExpired:
        code = "still running"
    checks.equal("EXIT ends the program successfully", code, 0)


def multiplier(item):
    """The multiplier a list item shows; the chosen one also says the CPU speed it gives."""
    return item.get_name().split(",")[0]


def run_focus(checks, desktop, program):
    print("== the focus, as the keyboard moves it", flush=True)
    process, _ = desktop.start_program(program, "focus", NOTICE_SKIPPED)
    app = application(process)
    win = window(app, "Ostrel")
    desktop.focus_window("Ostrel")
    bus = find_one(win, "text", "Bus Speed (Mhz):")
    calculate = find_one(win, "push button", "Calculate")
    multipliers = find_one(win, "list", "Multipliers")
    if None in (bus, calculate, multipliers):
        raise Failure("the calculator cannot be driven without its controls")
    wait_for("Calculate has the keyboard", lambda: has_state(calculate, Atspi.StateType.FOCUSED))

    # Calculate, then choose the third multiplier with the keys: Tab from Calculate reaches EXIT, the
    # bus field and the list.
    desktop.xdotool("key", "alt+c")
    wait_for("the multipliers are listed", lambda: multipliers.get_child_count() == len(MULTIPLIERS))
    desktop.xdotool("key", "Tab", "Tab", "Tab")
    wait_for("the list has the keyboard", lambda: has_state(multipliers, Atspi.StateType.FOCUSED))
    desktop.xdotool("key", "Down", "Down")
    items = children(multipliers)
    checks.settles('the keys choose "4"', lambda: [multiplier(i) for i in items
                                               if has_state(i, Atspi.StateType.SELECTED)], ["4"])
    checks.settles('item "4" has the focus while the list has it',
                   lambda: has_state(items[MULTIPLIERS.index("4")], Atspi.StateType.FOCUSED), True)

    # Back to the bus field; no item may still claim the focus.
    desktop.xdotool("key", "shift+Tab")
    wait_for("the bus field has the keyboard", lambda: has_state(bus, Atspi.StateType.FOCUSED))
    claim = [multiplier(i) for i in children(multipliers) if has_state(i, Atspi.StateType.FOCUSED)]
    checks.equal("no list item claims the focus once the list has lost it", claim, [])

    # Calculate from the bus field chooses "4" again, and the focus stays where the typing goes.
    events = Events("focus:", "object:state-changed:focused")
    try:
        events.clear()
        desktop.xdotool("key", "ctrl+a", "BackSpace")
        desktop.xdotool("type", "133")
        checks.settles("the bus field reads what was typed", lambda: text_of(bus), "133")
        desktop.xdotool("key", "alt+c")
        wait_for("a heading for the 133 MHz bus", lambda: find_all(win, "label", pattern=r"133Mhz"))
        checks.settles('Calculate chooses "4" again', lambda: [
            multiplier(i) for i in children(multipliers) if has_state(i, Atspi.StateType.SELECTED)], ["4"])
        events.pump(1.0)
        elsewhere = [moved for moved in focus_moves(events) if moved != ("text", "Bus Speed (Mhz):")]
        checks.equal("Calculate from the bus field reports the focus nowhere else", elsewhere, [])
        claim = [multiplier(i) for i in children(multipliers) if has_state(i, Atspi.StateType.FOCUSED)]
        checks.equal("no list item claims the focus after Calculate", claim, [])
        desktop.xdotool("key", "BackSpace")
        checks.settles("typing still goes to the bus field", lambda: text_of(bus), "13")
    finally:
        events.close()
    process.terminate()
    process.wait(WAIT)


def run_notice(checks, desktop, program):
    print("== notice, started without a preference file", flush=True)
    process, folder = desktop.start_program(program, "notice")
    app = application(process)
    notice = window(app, "IMPORTANT")
    checks.equal("the notice is announced as a dialog", role(notice), "dialog")
    check_controls(checks, notice, NOTICE_CONTROLS)
    for part, pattern in NOTICE_TEXTS:
        checks.equal(f"the notice's {part} can be read", len(find_all(notice, "label", pattern=pattern)), 1)

    box = find_one(notice, "check box", "Don't show at startup")
    ok = find_one(notice, "push button", "OK")
    if None in (box, ok):
        raise Failure("the notice cannot be answered without its controls")
    check_reading_order(checks, notice, NOTICE_READING_ORDER)
    checks.equal("the check box starts unticked", has_state(box, Atspi.StateType.CHECKED), False)
    do_action(box, "Toggle")
    checks.settles("Toggle ticks the check box", lambda: has_state(box, Atspi.StateType.CHECKED), True)

    do_action(ok, "Press")
    checks.settles("OK closes the notice and opens the calculator", lambda: window_titles(app), ["Ostrel"])
    with open(os.path.join(folder, "mivo.dat"), "rb") as pref:
        kept = pref.read()
    checks.equal("the ticked box is kept as the choice to skip the notice", kept, NOTICE_SKIPPED)


def main():
    global Atspi, GLib, run_deadline
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: a11y_test.py PATH_TO_OSTREL (an executable program)", file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])

    missing = missing_packages()
    if missing:
        return skip.missing("the accessibility test", missing)
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    # A run stopped from outside still ends everything it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped by SIGTERM"))
    run_deadline = time.monotonic() + BUDGET

    return run_on_desktop(program, (run_calculator, run_focus, run_notice))


def run_on_desktop(program, scenarios, desktop=None):
    """Runs each scenario on a fresh desktop of its own display and buses (a plain Desktop unless another
    is given), prints the verdict and answers the exit status. A scenario that cannot go on ends alone; the
    others still run."""
    checks = Checks()
    desktop = Desktop() if desktop is None else desktop
    try:
        try:
            desktop.start()
            for scenario in scenarios:
                try:
                    scenario(checks, desktop, program)
                except (Failure, GLib.Error) as failure:  # the rest of this scenario cannot go on
                    checks.check(str(failure), False)
        except (Failure, StartError) as failure:
            checks.check(str(failure), False)
        if checks.failed:
            desktop.print_logs()
    finally:
        desktop.close()

    print(f"{'FAILED' if checks.failed else 'PASSED'}: {checks.failed} check(s) failed", flush=True)
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
