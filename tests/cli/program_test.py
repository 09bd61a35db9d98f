#!/usr/bin/python3
"""Runs the real program from a terminal's point of view: its answers to the command line, its output
to files that cannot take it, and starts on displays it cannot use, with their exact standard output,
standard error and exit status.

Usage: OSTREL_VERSION=VERSION program_test.py [--on-x] PATH_TO_OSTREL PLAYER_PLUGIN_DIR, VERSION as
CMakeLists.txt sets it (ctest sets it).

Without --on-x no run of the program has a display. With it, the runs use a private X server
(tests/virtual_desktop.py): its screens that do not exist, and Qt's -display option in both its forms.
The player plugin (tests/ui/program) closes the notice of a start that does open its windows, so that the
run ends by itself.

Every run may leave a core file in its empty working folder, and none may: a start that fails ends with
status 1, never by a signal. Only a run that asks Qt to end the process at a warning (QT_FATAL_WARNINGS)
ends by SIGABRT, as every Qt program does then; such a run is not asked for a core file.

Exit status: 0 every check passed, 1 a check failed, 77 (--on-x) the X server's packages are
missing (a failure in the full check: tests/skip.py).
"""

import os
import re
import resource
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import skip  # noqa: E402
from virtual_desktop import StartError, VirtualDesktop, missing_packages  # noqa: E402

WAIT = 20  # the longest one run may take, in seconds
# The version as CMakeLists.txt sets it, which ctest hands on.
VERSION = os.environ["OSTREL_VERSION"]

HEADING = ("Mhz bus will run at the following speeds with the corresponding multipliers "
           "(select multiplier):\n")
DIVIDERS_133 = "PCI 1/2 = 66\nPCI 1/3 = 44\nPCI 1/4 = 33\nAGP 1/1 = 133\nAGP 2/3 = 88\nAGP 1/2 = 66\n"
NO_DISPLAY = "ostrel: cannot open a display: DISPLAY is not set (start ostrel from a desktop session)\n"
# The platforms are whatever Qt has installed; the line names them in order, and xcb and offscreen are
# always among them on Debian.
NO_PLATFORM = re.compile(r'ostrel: cannot open a display: there is no platform "nonsense" '
                         r'\(the platforms are ((?:[a-z0-9-]+ )*[a-z0-9-]+)\)\n')
ABORT = -signal.SIGABRT
# Qt's warnings at start-up, as a plain Qt program writes them.
BAD_STYLE = (r"QApplication: invalid style override 'no-such-style' passed, ignoring it\.\n"
             r"\tAvailable styles: [^\n]+\n")
# Qt's warnings that every release gives, from QtGui and from QtWidgets (Qt 6.4's warning about a missing
# runtime folder, from QtCore, is gone from the start of Qt 6.8).
BAD_ROUNDING = r"Unknown scale factor rounding policy: no-such-policy\. Supported values are: [^\n]+\n"
# What the program's output is connected to instead of the test's pipe.
FULL, CLOSED, NO_READER = "a full device", "closed", "a pipe whose reader has gone"


def installed_platforms(program):
    """The platform plugins Qt finds, as the program names them when asked for one there is not."""
    run = subprocess.run([program, "-platform", "nonsense"], env=dict(os.environ, LANG="C", LC_ALL="C"),
                         capture_output=True, encoding="utf-8", timeout=WAIT)
    found = NO_PLATFORM.fullmatch(run.stderr)
    if not found:
        raise RuntimeError(f"no list of platforms in {run.stderr!r}")
    return found.group(1).split()


def refused_display():
    """A display number no X server listens on."""
    for number in range(170, 400):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise RuntimeError("no free display number")


def check(program, what, arguments, extra, status, out, err, base=None, output=None, ignore_sigpipe=False,
          says=(), errors=None):
    """Runs the program once in an empty folder of its own and prints whether it answered as expected.
    `out` None: not compared, but the player must report the notice shown. `err` a pattern: must match.
    `extra` what to set in the environment, None to remove a variable; `base` the environment the run
    starts from, the test's own when None; `output` one of FULL, CLOSED
    and NO_READER, instead of a pipe the test reads; `says` lines the player must have written; `errors`
    FULL or CLOSED for standard error, which then reads as empty."""
    with tempfile.TemporaryDirectory() as folder:
        env = {k: v for k, v in (os.environ if base is None else base).items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE")
               and not k.startswith("LC_")}
        env = {k: v for k, v in dict(env, **extra).items() if v is not None}

        def prepare():
            hard = resource.getrlimit(resource.RLIMIT_CORE)[1]
            resource.setrlimit(resource.RLIMIT_CORE, (0 if status == ABORT else hard, hard))
            signal.signal(signal.SIGPIPE, signal.SIG_IGN if ignore_sigpipe else signal.SIG_DFL)
            if output == CLOSED:
                os.close(1)
            if errors == CLOSED:
                os.close(2)

        stdout, reader = subprocess.PIPE, None
        if output == FULL:
            stdout = open("/dev/full", "wb")
        elif output == NO_READER:
            reader, stdout = os.pipe()
            os.close(reader)
        stderr = open("/dev/full", "wb") if errors == FULL else subprocess.PIPE
        try:
            run = subprocess.run([program] + arguments, cwd=folder, env=env, stdout=stdout, stderr=stderr,
                                 encoding="utf-8", timeout=WAIT, preexec_fn=prepare)
        except subprocess.TimeoutExpired:
            run = None
        finally:
            if output == FULL:
                stdout.close()
            elif output == NO_READER:
                os.close(stdout)
            if errors == FULL:
                stderr.close()
        left = os.listdir(folder)
    if run is None:
        print(f"FAILED  {what}: still running after {WAIT} s", flush=True)
        return False
    run.stderr = run.stderr or ""
    problems = []
    if run.returncode != status:
        problems.append(f"status {run.returncode}, not {status}")
    shown = run.stdout or ""
    if out is None:
        if "shown frmNote" not in shown:
            problems.append(f"no notice shown: {shown!r}")
    elif shown != out:
        problems.append(f"standard output {shown!r}, not {out!r}")
    problems += [f"no {line!r} in {shown!r}" for line in says if line not in shown.splitlines()]
    if isinstance(err, re.Pattern):
        found = err.fullmatch(run.stderr)
        if not found:
            problems.append(f"standard error {run.stderr!r}, not matching {err.pattern!r}")
        elif err is NO_PLATFORM and ("xcb" not in found.group(1).split()
                                     or found.group(1).split() != sorted(found.group(1).split())):
            problems.append(f"platforms {found.group(1)!r}: not in order, or without xcb")
    elif run.stderr != err:
        problems.append(f"standard error {run.stderr!r}, not {err!r}")
    # Only the windows may touch the preference file, and only a person's OK writes it; and no run may
    # leave a core file.
    if left:
        problems.append(f"left {left} in its folder")
    print(("ok      " if not problems else "FAILED  ") + what + ("" if not problems else ": " +
                                                                    "; ".join(problems)), flush=True)
    return not problems


def on_x(program, players):
    """The starts that need a running X server: a screen it does not have, -display in both forms."""
    if missing_packages():
        return skip.missing("the command line on X", missing_packages())
    try:
        desktop = VirtualDesktop(screen="640x480x24")
        desktop.start()
    except StartError as error:
        print(f"FAILED  the X server starts: {error}", flush=True)
        return 1
    with desktop:
        x = desktop.display
        refused = refused_display()
        c = {"LANG": "C", "LC_ALL": "C"}
        starts = {"QT_PLUGIN_PATH": players, "QT_QPA_GENERIC_PLUGINS": "ostrelplayer:closenote"}
        no_screen = f"ostrel: cannot open a display: xcb: could not connect to display {x}.5\n"
        cases = [
            ("a screen the X server does not have", [], dict(c, DISPLAY=f"{x}.5"), 1, "", no_screen),
            ("-display naming that screen", ["-display", f"{x}.5"], c, 1, "", no_screen),
            ("-display= naming that screen", [f"-display={x}.5"], c, 1, "", no_screen),
            ("a stale Wayland socket beside that screen", [],
             dict(c, DISPLAY=f"{x}.5", WAYLAND_DISPLAY="nothing-here"), 1, "", no_screen),
            # -display=: Qt opens the display the check has checked, whatever DISPLAY says.
            ("-display= without DISPLAY starts on it", [f"-display={x}"], dict(c, **starts), 0, None, ""),
            ("--display= starts on it", [f"--display={x}"], dict(c, **starts), 0, None, ""),
            ("-display= starts on it, not on DISPLAY, which refuses", [f"-display={x}"],
             dict(c, DISPLAY=refused, **starts), 0, None, ""),
            # What Qt and Wayland's library said on the way to a platform that did start reaches the user as
            # it always has, in order.
            ("a start after a Wayland display that failed tells what Qt said", [],
             dict(c, QT_QPA_PLATFORM="wayland;xcb", WAYLAND_DISPLAY="wayland-0", XDG_RUNTIME_DIR=None,
                  DISPLAY=x, **starts), 0, None,
             re.compile(re.escape("error: XDG_RUNTIME_DIR is invalid or not set in the environment.\n"
                                  "Failed to create wl_display (No such file or directory)\n"
                                  'qt.qpa.plugin: Could not load the Qt platform plugin "wayland" in "" even '
                                  "though it was found.\n") + r"(QStandardPaths: .*\n)?")),
            # The X11 platform takes options of its own that no other platform does, and no more.
            ("X11's own options", ["-display", x, "-name", "ostrel-test", "-nograb", "-title", "T"],
             dict(c, **starts), 0, None, ""),
            ("an option X11 does not take either", ["-display", x, "-sync"], dict(c, **starts), 2, "",
             "ostrel: unknown option -sync (see ostrel --help)\n"),
            ("-display= naming one that refuses, DISPLAY answering", [f"-display={refused}"],
             dict(c, DISPLAY=x, **starts), 1, "",
             f"ostrel: cannot open a display: the X display {refused} refuses the connection (check -display, "
             "or start ostrel from a desktop session)\n"),
        ]
        failed = 0
        for what, arguments, extra, status, out, err in cases:
            failed += not check(program, what, arguments, extra, status, out, err, base=desktop.env)
        # Beside a Wayland display the windows open on X11, chosen for Qt alone: the programs the process
        # starts inherit no platform choice.
        told = {"QT_PLUGIN_PATH": players, "QT_QPA_GENERIC_PLUGINS": "ostrelplayer:platform+closenote"}
        x11 = ["platform xcb, QT_QPA_PLATFORM unset"]
        for what, arguments, extra in [
                ("beside a Wayland display", [], dict(c, WAYLAND_DISPLAY="nothing-here", DISPLAY=x, **told)),
                ("-display= beside a Wayland display, without DISPLAY", [f"-display={x}"],
                 dict(c, WAYLAND_DISPLAY="nothing-here", **told))]:
            failed += not check(program, what + ": X11 for Qt alone", arguments, extra, 0, None, "",
                                base=desktop.env, says=x11)
        if failed:
            desktop.print_logs()
    return 1 if failed else 0


def main():
    if sys.argv[1] == "--on-x":
        return on_x(sys.argv[2], sys.argv[3])
    program, players = sys.argv[1], sys.argv[2]
    failed = 0
    refused = refused_display()
    german = {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"}
    french = {"LANG": "fr_FR.UTF-8", "LC_ALL": "fr_FR.UTF-8"}
    arabic = {"LANG": "ar_EG.UTF-8", "LC_ALL": "ar_EG.UTF-8"}  # its decimal separator is U+066B
    c = {"LANG": "C", "LC_ALL": "C"}
    listed = " ".join(["3", "3{0}5", "4", "4{0}5", "5", "5{0}5", "6", "6{0}5", "7", "7{0}5", "8", "8{0}5", "9",
                       "9{0}5", "10", "10{0}5", "11"])
    overflow = "ostrel: The bus speed is out of range: its bus divider speeds cannot be calculated.\n"
    offscreen_start = {"QT_PLUGIN_PATH": players, "QT_QPA_GENERIC_PLUGINS": "ostrelplayer:closenote"}
    # (what, arguments, environment, status, standard output, standard error); None: not compared, but
    # then the output must hold the player's report that the notice was shown.
    cases = [
        ("--version", ["--version"], c, 0, f"ostrel {VERSION}\n", ""),
        ("--frobnicate", ["--frobnicate"], c, 2, "", "ostrel: unknown option --frobnicate (see ostrel --help)\n"),
        ("--bus 133 --multiplier 4.5, C locale", ["--bus", "133", "--multiplier", "4.5"], c, 0,
         "133" + HEADING + DIVIDERS_133 + "CPU x4.5 = 598.5 Mhz\n", ""),
        # The multiplier takes the period in every locale and the locale's own separator as well; the
        # results are written in the locale, as the window writes them.
        ("4.5 in German", ["--bus", "133", "--multiplier", "4.5"], german, 0,
         "133" + HEADING + DIVIDERS_133 + "CPU x4,5 = 598,5 Mhz\n", ""),
        ("4,5 in German", ["--bus", "133", "--multiplier", "4,5"], german, 0,
         "133" + HEADING + DIVIDERS_133 + "CPU x4,5 = 598,5 Mhz\n", ""),
        ("4.5 in French", ["--bus", "133", "--multiplier", "4.5"], french, 0,
         "133" + HEADING + DIVIDERS_133 + "CPU x4,5 = 598,5 Mhz\n", ""),
        ("4,5 in French", ["--bus", "133", "--multiplier", "4,5"], french, 0,
         "133" + HEADING + DIVIDERS_133 + "CPU x4,5 = 598,5 Mhz\n", ""),
        ("4.5 in Arabic", ["--bus", "133", "--multiplier", "4.5"], arabic, 0,
         "133" + HEADING + DIVIDERS_133 + "CPU x4\u066b5 = 598\u066b5 Mhz\n", ""),
        ("4\u066b5 in Arabic", ["--bus", "133", "--multiplier", "4\u066b5"], arabic, 0,
         "133" + HEADING + DIVIDERS_133 + "CPU x4\u066b5 = 598\u066b5 Mhz\n", ""),
        ("4,5 in Arabic is no number", ["--bus", "133", "--multiplier", "4,5"], arabic, 2, "",
         "ostrel: the multiplier must be one of " + listed.format("\u066b") + ", not 4,5 (see ostrel --help)\n"),
        ("4,5 in C is no number", ["--bus", "133", "--multiplier", "4,5"], c, 2, "",
         "ostrel: the multiplier must be one of " + listed.format(".") + ", not 4,5 (see ostrel --help)\n"),
        ("4.0, 04 and ' 4' name 4 in German", ["--bus", "66", "--multiplier", " 04.0"], german, 0,
         "66" + HEADING + "PCI 1/2 = 33\nPCI 1/3 = 22\nPCI 1/4 = 16\nAGP 1/1 = 66\nAGP 2/3 = 44\nAGP 1/2 = 33\n"
         "CPU x4 = 264 Mhz\n", ""),
        ("an empty multiplier in German", ["--bus", "133", "--multiplier", ""], german, 2, "",
         "ostrel: an empty multiplier; it must be one of " + listed.format(",") + " (see ostrel --help)\n"),
        ("11,5 is not listed in French", ["--bus", "133", "--multiplier", "11,5"], french, 2, "",
         "ostrel: the multiplier must be one of " + listed.format(",") + ", not 11,5 (see ostrel --help)\n"),
        ("a German bus text with a decimal comma reads as the field does: the number before the comma",
         ["--bus", "66,5", "--multiplier", "7,5"], german, 0,
         "66" + HEADING + "PCI 1/2 = 33\nPCI 1/3 = 22\nPCI 1/4 = 16\nAGP 1/1 = 66\nAGP 2/3 = 44\nAGP 1/2 = 33\n"
         "CPU x7,5 = 495 Mhz\n", ""),
        ("a German bus text with a decimal point", ["--bus", "66.5", "--multiplier", "7.5"], german, 0,
         "66,5" + HEADING + "PCI 1/2 = 33\nPCI 1/3 = 22\nPCI 1/4 = 17\nAGP 1/1 = 66\nAGP 2/3 = 44\nAGP 1/2 = 33\n"
         "CPU x7,5 = 498,75 Mhz\n", ""),
        ("an overflowing bus", ["--bus", "40000", "--multiplier", "11"], c, 1,
         "40000" + HEADING + "PCI 1/2 = 20000\nPCI 1/3 = 13200\nPCI 1/4 = 10000\nCPU x11 = 440000 Mhz\n",
         overflow),
        ("a large negative bus is out of range too", ["--bus", "-1e5"], german, 1, "-100000" + HEADING, overflow),
        ("a missing value", ["--bus", "133", "--multiplier"], c, 2, "",
         "ostrel: missing value after --multiplier (see ostrel --help)\n"),
        ("no display at all", [], c, 1, "", NO_DISPLAY),
        ("a display that refuses the connection", [], dict(c, DISPLAY=refused), 1, "",
         f"ostrel: cannot open a display: the X display {refused} refuses the connection (check DISPLAY, or "
         "start ostrel from a desktop session)\n"),
        ("QT_QPA_PLATFORM=xcb chosen without a display", [], dict(c, QT_QPA_PLATFORM="xcb"), 1, "", NO_DISPLAY),
        ("-display naming one that refuses", ["-display", refused], c, 1, "",
         f"ostrel: cannot open a display: the X display {refused} refuses the connection (check -display, or "
         "start ostrel from a desktop session)\n"),
        ("QT_QPA_PLATFORM=offscreen chosen by the user still starts", [],
         dict(c, QT_QPA_PLATFORM="offscreen", **offscreen_start), 0, None, ""),
        ("-platform offscreen still starts", ["-platform", "offscreen"], dict(c, **offscreen_start), 0, None,
         ""),
        # Options of Qt's that the program never names: beside --bus they change nothing, and the windows
        # open with them as Qt reads them (-widgetcount proves Qt had it: it counts the widgets at the end).
        ("Qt's options beside --bus", ["--bus", "133", "-platform", "offscreen", "-style", "fusion", "-reverse",
                                       "-widgetcount", "-style=fusion", "-qwindowtitle", "X"], c, 0,
         "133" + HEADING + DIVIDERS_133, ""),
        ("Qt's options, none of them the program's, open the windows",
         ["-platform", "offscreen", "-reverse", "-widgetcount", "-style=fusion", "-qwindowtitle", "X"],
         dict(c, **offscreen_start), 0, None, re.compile(r"Widgets left: \d+\s+Max widgets: \d+\s*\n")),
        # -display is the program's to read for the platform it chooses; a platform without displays leaves
        # it alone.
        ("-display beside -platform offscreen", ["-platform", "offscreen", "-display", refused],
         dict(c, **offscreen_start), 0, None, ""),
        # A word with one dash that Qt does not take either: beside an option answered in the terminal it
        # would only have shaped a window; for the windows the platform comes first, then Qt says what it
        # took, and no window opens.
        ("-frobnicate beside --version", ["-frobnicate", "--version"], c, 0, f"ostrel {VERSION}\n", ""),
        ("-frobnicate without a display", ["-frobnicate"], c, 1, "", NO_DISPLAY),
        ("-frobnicate where the windows can open", ["-platform", "offscreen", "-frobnicate"],
         dict(c, **offscreen_start), 2, "", "ostrel: unknown option -frobnicate (see ostrel --help)\n"),
        ("-frobnicate with a value where the windows can open", ["-frobnicate", "x", "-platform", "offscreen"],
         dict(c, **offscreen_start), 2, "", "ostrel: unknown option -frobnicate (see ostrel --help)\n"),
        ("-frobnicate= where the windows can open", ["-frobnicate=x"],
         dict(c, QT_QPA_PLATFORM="offscreen", **offscreen_start), 2, "",
         "ostrel: unknown option -frobnicate (see ostrel --help)\n"),
        ("a word after an option Qt took without a value", ["-platform", "offscreen", "-reverse", "133"],
         dict(c, **offscreen_start), 2, "", "ostrel: unexpected argument 133 (see ostrel --help)\n"),
    ]
    # A reader that stops early ends a program writing to it by SIGPIPE, quietly; a program that runs with
    # SIGPIPE ignored, as some services and shells start it, is told EPIPE instead, and says so.
    outputs = [
        ("--version to a full device", ["--version"], FULL, False, 1,
         "ostrel: write error: No space left on device\n"),
        ("--help to a full device", ["--help"], FULL, False, 1, "ostrel: write error: No space left on device\n"),
        ("--bus to a full device", ["--bus", "133"], FULL, False, 1,
         "ostrel: write error: No space left on device\n"),
        ("--bus with its output closed", ["--bus", "133", "--multiplier", "4.5"], CLOSED, False, 1,
         "ostrel: write error: Bad file descriptor\n"),
        ("--bus into a pipe whose reader has gone, SIGPIPE ignored", ["--bus", "133"], NO_READER, True, 1,
         "ostrel: write error: Broken pipe\n"),
        ("--bus into a pipe whose reader has gone ends quietly by SIGPIPE", ["--bus", "133"], NO_READER, False,
         -signal.SIGPIPE, ""),
        ("a usage error with its output closed says only that", ["--frobnicate"], CLOSED, False, 2,
         "ostrel: unknown option --frobnicate (see ostrel --help)\n"),
    ]
    # Platforms Qt itself cannot open, after the program's own check has let them through. Where Qt has no
    # Wayland plugin (a build system with only what the package needs), it goes on to X11, which has no
    # display here either.
    # Wayland's client library refuses a socket path longer than 108 bytes before it tries to connect, so
    # the stale socket lies in a runtime folder whose path is short wherever the build tree is.
    runtime = tempfile.mkdtemp(prefix="ostrel-", dir="/tmp")
    wayland = "wayland" in installed_platforms(program)
    no_xcb = "ostrel: cannot open a display: xcb: could not connect to display\n"
    cases += [
        ("a stale Wayland socket", [], dict(c, WAYLAND_DISPLAY="nothing-here", XDG_RUNTIME_DIR=runtime), 1, "",
         "ostrel: cannot open a display: wayland: Failed to create wl_display (No such file or directory)\n"
         if wayland else no_xcb),
        ("a Wayland display in a runtime folder that does not exist", [],
         dict(c, WAYLAND_DISPLAY="wayland-0", XDG_RUNTIME_DIR="/nonexistent"), 1, "",
         "ostrel: cannot open a display: wayland: Failed to create wl_display (No such file or directory)\n"
         if wayland else no_xcb),
        # Wayland's client library says why on standard error itself, before Qt does.
        ("a Wayland display without a runtime folder", [],
         dict(c, WAYLAND_DISPLAY="wayland-0", XDG_RUNTIME_DIR=None), 1, "",
         "ostrel: cannot open a display: wayland: XDG_RUNTIME_DIR is invalid or not set in the environment\n"
         if wayland else no_xcb),
        ("-platform naming none there is", ["-platform", "nonsense"], c, 1, "", NO_PLATFORM),
        ("-platform= naming none there is", ["-platform=nonsense"], c, 1, "", NO_PLATFORM),
        ("QT_QPA_PLATFORM naming none there is", [], dict(c, QT_QPA_PLATFORM="nonsense"), 1, "", NO_PLATFORM),
    ]
    # With QT_FATAL_WARNINGS=N, as Qt developers and packagers run programs, Qt ends the process at its Nth
    # warning: what it and its libraries said up to there reaches standard error first, in order.
    fatal = {"QT_FATAL_WARNINGS": "1"}
    cases += [
        ("QT_FATAL_WARNINGS with a style there is not", ["-platform", "offscreen"],
         dict(c, QT_STYLE_OVERRIDE="no-such-style", **fatal), ABORT, "", re.compile(BAD_STYLE)),
        ("QT_FATAL_WARNINGS with a rounding policy there is not", ["-platform", "offscreen"],
         dict(c, QT_SCALE_FACTOR_ROUNDING_POLICY="no-such-policy", **fatal), ABORT, "", re.compile(BAD_ROUNDING)),
        ("QT_FATAL_WARNINGS=2: the first warning, then the second", ["-platform", "offscreen"],
         dict(c, QT_FATAL_WARNINGS="2", QT_STYLE_OVERRIDE="no-such-style",
              QT_SCALE_FACTOR_ROUNDING_POLICY="no-such-policy"), ABORT, "", re.compile(BAD_ROUNDING + BAD_STYLE)),
        ("QT_FATAL_WARNINGS without a display: the program's own line", [], dict(c, **fatal), 1, "", NO_DISPLAY),
        ("QT_FATAL_WARNINGS with nothing to warn about starts", ["-platform", "offscreen"],
         dict(c, **fatal, **offscreen_start), 0, None, ""),
        # Without them the windows open, and Qt's warnings reach standard error once each, in the order said.
        ("Qt's warnings while the windows open", ["-platform", "offscreen"],
         dict(c, QT_STYLE_OVERRIDE="no-such-style", QT_SCALE_FACTOR_ROUNDING_POLICY="no-such-policy",
              **offscreen_start), 0, None, re.compile(BAD_ROUNDING + BAD_STYLE)),
    ]
    try:
        for what, arguments, extra, status, out, err in cases:
            failed += not check(program, what, arguments, extra, status, out, err)
    finally:
        os.rmdir(runtime)
    for what, arguments, output, ignore_sigpipe, status, err in outputs:
        failed += not check(program, what, arguments, c, status, "", err, output=output,
                            ignore_sigpipe=ignore_sigpipe)
    # The one line of a start that cannot open a display, into a standard error that cannot take it: the
    # program still ends, with the same status. Without a display the program says so itself; for a
    # platform there is not, Qt has started and the line goes to the standard error the program kept aside.
    for what, arguments, errors in [
            ("no display, standard error a full device", [], FULL),
            ("no display, standard error closed", [], CLOSED),
            ("-platform naming none there is, standard error a full device", ["-platform", "nonsense"], FULL),
            ("-platform naming none there is, standard error closed", ["-platform", "nonsense"], CLOSED)]:
        failed += not check(program, what, arguments, c, 1, "", "", errors=errors)
    # The help shows a multiplier with a fraction both ways it may be written in the user's locale.
    for locale, example in ((c, "(4.5)"), (german, "(4.5 or 4,5)"), (arabic, "(4.5 or 4\u066b5)")):
        env = dict(os.environ, **locale)
        run = subprocess.run([program, "--help"], env=env, capture_output=True, encoding="utf-8", timeout=WAIT)
        good = run.returncode == 0 and run.stdout.rstrip("\n").endswith("decimal separator " + example)
        print(("ok      " if good else "FAILED  ") + f"--help under {locale['LANG']} shows {example}"
              + ("" if good else f": {run.returncode} {run.stdout!r}"), flush=True)
        failed += not good
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
