#!/usr/bin/python3
"""The program and the windows' library it loads, as installed into a prefix of one's own and as built:
what the loader maps for the answers of the command line, where the program finds the library, and what
a user reads when the library is missing or broken.

Usage: windows_library_test.py BUILD_DIR PROGRAM PLAYER_PLUGIN_DIR LIBRARY_IN_PREFIX, the last the
library's path relative to the prefix, as CMakeLists.txt sets it.

Every run has a timeout; a run that ends by a signal fails, as a loader's crash would.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

WAIT = 20  # the longest one run may take, in seconds
HEADING = ("133Mhz bus will run at the following speeds with the corresponding multipliers "
           "(select multiplier):\nPCI 1/2 = 66\nPCI 1/3 = 44\nPCI 1/4 = 33\nAGP 1/1 = 133\nAGP 2/3 = 88\n"
           "AGP 1/2 = 66\n")
# Libraries of the toolkit's GUI and of the desktop below it; none may be mapped to answer in a terminal.
GUI = re.compile(r"libQt6(Gui|Widgets|DBus|OpenGL|XcbQpa)|libxcb|libX11|libfontconfig|libfreetype|libharfbuzz"
                 r"|libEGL|libGL|libxkbcommon|libdbus-1|libpng|/ostrel/windows\.so")
ANSWERS = [["--bus", "133"], ["--bus", "133", "--multiplier", "4.5"], ["--help"], ["--version"],
           ["--frobnicate"], ["--bus", "133", "-platform", "offscreen"]]

failed = 0


def report(good, what, why=""):
    global failed
    failed += not good
    print(("ok      " if good else "FAILED  ") + what + ("" if good else ": " + why), flush=True)


def run(program, arguments, extra=None, cwd=None):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LD_DEBUG", "LD_LIBRARY_PATH")}
    env.update(LANG="C", LC_ALL="C", **(extra or {}))
    with tempfile.TemporaryDirectory() as folder:
        return subprocess.run([program] + arguments, cwd=cwd or folder, env=env, capture_output=True,
                              encoding="utf-8", errors="replace", timeout=WAIT)


def loaded(program, arguments, extra=None):
    """The files the loader mapped for one run, by its own account (LD_DEBUG=files), dlopen's included."""
    done = run(program, arguments, dict(extra or {}, LD_DEBUG="files"))
    return done, set(re.findall(r"^\s*\d+:\s+file=(\S+)\s", done.stderr, re.MULTILINE))


def ldd(path):
    """The shared libraries the loader finds for `path`, by name and path."""
    lines = subprocess.run(["ldd", path], capture_output=True, encoding="utf-8", timeout=WAIT).stdout
    return dict(re.findall(r"^\s*(\S+) => (\S+)", lines, re.MULTILINE))


def qtcore_closure(program):
    """What a program linking QtCore alone maps: QtCore and what the loader says QtCore needs."""
    return {"libQt6Core.so.6"} | set(ldd(ldd(program)["libQt6Core.so.6"]))


def answers_map_qtcore_alone(program, where):
    allowed = qtcore_closure(program) | {"libstdc++.so.6", "libm.so.6", "libgcc_s.so.1", "libc.so.6"}
    # The sanitizers' runtimes, in the sanitizer build.
    allowed |= {f for f in ldd(program) if re.fullmatch(r"lib(a|ub|l|t)san\.so\.\d+", f)}
    for arguments in ANSWERS:
        done, files = loaded(program, arguments)
        gui = sorted(f for f in files if GUI.search(f))
        extra = sorted(f for f in files if os.path.basename(f) not in allowed)
        report(done.returncode in (0, 2) and not gui and not extra and "libQt6Core.so.6" in files,
               f"{where}: {' '.join(arguments)} maps QtCore and what it needs alone",
               f"status {done.returncode}, GUI {gui}, beyond QtCore {extra}, mapped {sorted(files)}")


def windows_open(program, players, where):
    """The windows start off screen; the player closes the notice, and the run ends by itself."""
    done, files = loaded(program, ["-platform", "offscreen"],
                         {"QT_PLUGIN_PATH": players, "QT_QPA_GENERIC_PLUGINS": "ostrelplayer:closenote"})
    widgets = any("libQt6Widgets" in f for f in files)
    library = any(f.endswith("/windows.so") for f in files)
    errors = "\n".join(line for line in done.stderr.splitlines() if not re.match(r"^\s*\d+:", line))
    report(done.returncode == 0 and "shown frmNote" in done.stdout and widgets and library
           and errors == "",
           f"{where}: the windows open, from their library",
           f"status {done.returncode}, output {done.stdout!r}, errors {errors!r}, QtWidgets mapped {widgets}, "
           f"the library {library}")


def broken(good, plugin):
    """A library file as it may be found broken: (what, its bytes or None for none at all)."""
    return [
        ("missing", None),
        ("not a shared object", b"#!/bin/sh\n" + bytes(range(256)) * 8),
        ("cut short", good[:4096]),
        ("cut short by one byte of what the loader maps", good[:loaded_end(good) - 1]),
        ("cut short in its headers", good[:100]),
        ("empty", b""),
        ("a shared object without the entry", open(plugin, "rb").read()),
    ]


def put(library, content):
    if os.path.exists(library):
        os.remove(library)
    if content is not None:
        with open(library, "wb") as out:
            out.write(content)


def loaded_end(image):
    """Where the last part the loader maps from a 64-bit ELF file ends, read from its program headers."""
    phoff, = struct.unpack_from("<Q", image, 32)
    phentsize, phnum = struct.unpack_from("<HH", image, 54)
    ends = []
    for i in range(phnum):
        kind, _, offset, _, _, size = struct.unpack_from("<IIQQQQ", image, phoff + i * phentsize)
        if kind == 1:  # PT_LOAD
            ends.append(offset + size)
    return max(ends)


def main():
    build, program, players, in_prefix = sys.argv[1:5]
    answers_map_qtcore_alone(program, "built")
    windows_open(program, players, "built")
    with tempfile.TemporaryDirectory() as scratch:
        prefix = os.path.join(scratch, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, capture_output=True,
                       timeout=120)
        installed = os.path.join(prefix, "bin", "ostrel")
        answers_map_qtcore_alone(installed, "installed")
        windows_open(installed, players, "installed")
        # Started through a link elsewhere, as from ~/bin, the program still finds its own folder.
        link = os.path.join(scratch, "link")
        os.symlink(installed, link)
        windows_open(link, players, "through a link")

        plugin = os.path.join(players, "generic", "libostrel_player.so")
        # A start that opened its windows after all would end by itself.
        player = {"QT_PLUGIN_PATH": players, "QT_QPA_GENERIC_PLUGINS": "ostrelplayer:closenote"}
        library = os.path.join(prefix, in_prefix)
        good = open(library, "rb").read()
        at = re.escape(library)
        reasons = {"missing": f"{at}: cannot open shared object file: No such file or directory",
                   "cut short": f"{at}: the file is cut short",
                   "cut short by one byte of what the loader maps": f"{at}: the file is cut short",
                   "a shared object without the entry": f"{at}: undefined symbol: OpenWindows"}
        for what, content in broken(good, plugin):
            put(library, content)
            line = re.compile(r"ostrel: cannot load the windows: " + reasons.get(what, f"{at}: .+") + r"\n")
            done = run(installed, ["-platform", "offscreen"], player)
            report(done.returncode == 1 and done.stdout == "" and line.fullmatch(done.stderr) is not None,
                   f"the library {what}: one line, status 1",
                   f"status {done.returncode}, output {done.stdout!r}, errors {done.stderr!r}")
            # The answers of the command line never need the library.
            done = run(installed, ["--bus", "133"])
            report(done.returncode == 0 and done.stdout == HEADING and done.stderr == "",
                   f"the library {what}: --bus answers as ever",
                   f"status {done.returncode}, output {done.stdout!r}, errors {done.stderr!r}")
        put(library, good)
        windows_open(installed, players, "the library put back")

        shutil.rmtree(prefix)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
