#!/usr/bin/python3
"""Runs the real program from a terminal's point of view: its answers to the command line and a start
without a display, with their exact standard output, standard error and exit status.

Usage: program_test.py PATH_TO_OSTREL PLAYER_PLUGIN_DIR

No run of the program here has a display. The player plugin (tests/ui/program) closes the notice of a
start that does open its windows, off screen, so that the run ends by itself.

Exit status: 0 every check passed, 1 a check failed.
"""

import os
import subprocess
import sys
import tempfile

WAIT = 20  # the longest one run may take, in seconds

HEADING = ("Mhz bus will run at the following speeds with the corresponding multipliers "
           "(select multiplier):\n")
DIVIDERS_133 = "PCI 1/2 = 66\nPCI 1/3 = 44\nPCI 1/4 = 33\nAGP 1/1 = 133\nAGP 2/3 = 88\nAGP 1/2 = 66\n"
NO_DISPLAY = "ostrel: cannot open a display: DISPLAY is not set (start ostrel from a desktop session)\n"


def refused_display():
    """A display number no X server listens on."""
    for number in range(170, 400):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise RuntimeError("no free display number")


def main():
    program, players = sys.argv[1], sys.argv[2]
    failed = 0
    refused = refused_display()
    german = {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"}
    c = {"LANG": "C", "LC_ALL": "C"}
    offscreen_start = {"QT_PLUGIN_PATH": players, "QT_QPA_GENERIC_PLUGINS": "ostrelplayer:closenote"}
    # (what, arguments, environment, status, standard output, standard error); None: not compared, but
    # then the output must hold the player's report that the notice was shown.
    cases = [
        ("--version", ["--version"], c, 0, "ostrel 1.0.3\n", ""),
        ("--frobnicate", ["--frobnicate"], c, 2, "", "ostrel: unknown option --frobnicate (see ostrel --help)\n"),
        ("--bus 133 --multiplier 4.5, C locale", ["--bus", "133", "--multiplier", "4.5"], c, 0,
         "133" + HEADING + DIVIDERS_133 + "CPU x4.5 = 598.5 Mhz\n", ""),
        ("--bus 133 --multiplier 4,5, German locale", ["--bus", "133", "--multiplier", "4,5"], german, 0,
         "133" + HEADING + DIVIDERS_133 + "CPU x4,5 = 598,5 Mhz\n", ""),
        ("a German bus text with a decimal comma reads as the field does: the number before the comma",
         ["--bus", "66,5", "--multiplier", "7,5"], german, 0,
         "66" + HEADING + "PCI 1/2 = 33\nPCI 1/3 = 22\nPCI 1/4 = 16\nAGP 1/1 = 66\nAGP 2/3 = 44\nAGP 1/2 = 33\n"
         "CPU x7,5 = 495 Mhz\n", ""),
        ("a German bus text with a decimal point", ["--bus", "66.5", "--multiplier", "7,5"], german, 0,
         "66,5" + HEADING + "PCI 1/2 = 33\nPCI 1/3 = 22\nPCI 1/4 = 17\nAGP 1/1 = 66\nAGP 2/3 = 44\nAGP 1/2 = 33\n"
         "CPU x7,5 = 498,75 Mhz\n", ""),
        ("4.5 is not a listed multiplier in German", ["--bus", "133", "--multiplier", "4.5"], german, 2, "",
         "ostrel: the multiplier must be one of 3 3,5 4 4,5 5 5,5 6 6,5 7 7,5 8 8,5 9 9,5 10 10,5 11, not 4.5 "
         "(see ostrel --help)\n"),
        ("an overflowing bus", ["--bus", "40000", "--multiplier", "11"], c, 1,
         "40000" + HEADING + "PCI 1/2 = 20000\nPCI 1/3 = 13200\nPCI 1/4 = 10000\nCPU x11 = 440000 Mhz\n",
         "ostrel: The bus speed is too large to calculate its bus divider speeds.\n"),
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
    ]
    for what, arguments, extra, status, out, err in cases:
        with tempfile.TemporaryDirectory() as folder:
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE")
                   and not k.startswith("LC_")}
            env.update(extra)
            run = subprocess.run([program] + arguments, cwd=folder, env=env, capture_output=True, text=True,
                                 timeout=WAIT)
            left = os.listdir(folder)
        problems = []
        if run.returncode != status:
            problems.append(f"status {run.returncode}, not {status}")
        if out is None:
            if "shown frmNote" not in run.stdout:
                problems.append(f"no notice shown: {run.stdout!r}")
        elif run.stdout != out:
            problems.append(f"standard output {run.stdout!r}, not {out!r}")
        if run.stderr != err and not (out is None and "cannot open" not in run.stderr):
            problems.append(f"standard error {run.stderr!r}, not {err!r}")
        # Only the windows may touch the preference file, and only a person's OK writes it.
        if left:
            problems.append(f"left {left} in its folder")
        print(("ok      " if not problems else "FAILED  ") + what + ("" if not problems else ": " +
                                                                        "; ".join(problems)), flush=True)
        failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
