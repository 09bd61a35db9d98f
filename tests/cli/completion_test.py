#!/usr/bin/python3
"""Sources the bash completion of ostrel in a real bash, with bash-completion loaded as a login shell
loads it, and checks the words it offers against what the program itself says: the options its --help
lists and the multipliers it accepts. An interactive bash on a terminal then lists the multipliers as a
user sees them after Tab, in the order of the program's list.

Usage: completion_test.py PATH_TO_OSTREL PATH_TO_COMPLETION

Exit status: 0 every check passed, 1 a check failed.
"""

import os
import pty
import re
import select
import shlex
import signal
import subprocess
import sys
import time

WAIT = 20  # the longest one run may take, in seconds
FRAMEWORK = "/usr/share/bash-completion/bash_completion"


def bash_words(line):
    """The words bash hands a completion for `line`: split at blanks, and "=" a word of its own."""
    words = []
    for blank_separated in line.split(" "):
        parts = blank_separated.split("=")
        for i, part in enumerate(parts):
            if i:
                words.append("=")
            if part or i == len(parts) - 1:
                words.append(part)
    return words


def offered(completion, line):
    """The words the completion offers for the command line `line`, the cursor at its end."""
    words = bash_words(line)
    script = f"""
        source {FRAMEWORK}
        source {shlex.quote(completion)}
        registered=$(complete -p ostrel) || exit 3
        function=$(sed -n 's/.* -F \\([^ ]*\\) .*/\\1/p' <<<"$registered")
        COMP_LINE={shlex.quote(line)}
        COMP_POINT=${{#COMP_LINE}}
        COMP_WORDS=({" ".join(shlex.quote(word) for word in words)})
        COMP_CWORD={len(words) - 1}
        COMPREPLY=()
        "$function" ostrel "${{COMP_WORDS[COMP_CWORD]}}" "${{COMP_WORDS[COMP_CWORD-1]}}"
        printf '%s\\n' "${{COMPREPLY[@]}}"
    """
    run = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], capture_output=True, text=True,
                         timeout=WAIT, env=dict(os.environ, LC_ALL="C"))
    if run.returncode != 0:
        raise RuntimeError(f"bash said {run.returncode}: {run.stderr}")
    return sorted(word for word in run.stdout.split("\n") if word)


def listed_on_terminal(completion, line):
    """The completions an interactive bash on a terminal lists, top to bottom, when Tab is pressed at the end
    of `line`. Readline lists one a line here, so that the order on the screen is the order of the list."""
    prompt = "ostrel-completion-test> "
    setup = (f"PS1={shlex.quote(prompt)}; source {FRAMEWORK}; source {shlex.quote(completion)}; "
             "bind 'set show-all-if-ambiguous on'; bind 'set completion-display-width 0'; "
             "bind 'set page-completions off'; bind 'set completion-query-items 0'\n")
    pid, terminal = pty.fork()
    if pid == 0:
        os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"],
                  dict(os.environ, LC_ALL="C", TERM="dumb", INPUTRC="/dev/null"))
    seen = b""
    deadline = time.monotonic() + WAIT

    def read_until(pattern, start):
        nonlocal seen
        while not re.search(pattern, seen[start:]):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([terminal], [], [], left)[0]:
                raise RuntimeError(f"bash did not show {pattern!r}: {seen!r}")
            try:
                data = os.read(terminal, 65536)
            except OSError:  # bash has gone
                data = b""
            if not data:
                raise RuntimeError(f"bash ended before {pattern!r}: {seen!r}")
            seen += data
        return re.search(pattern, seen[start:]).end() + start

    try:
        os.write(terminal, setup.encode())
        ready = read_until(re.escape(prompt.encode()) + rb"$", 0)
        os.write(terminal, line.encode() + b"\t")
        typed = read_until(re.escape(line.encode()), ready)
        # After the list, readline draws the prompt and the line again.
        shown = read_until(re.escape(prompt.encode() + line.encode()), typed)
        listing = seen[typed:shown - len(prompt) - len(line)].decode()
        return [word for word in re.split(r"\s+", listing) if word]
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(terminal)


def main():
    program, completion = sys.argv[1], sys.argv[2]
    env = dict(os.environ, LC_ALL="C")
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=WAIT, env=env,
                               check=True).stdout
    options = sorted(set(re.findall(r"--[a-z]+", help_text)))
    refusal = subprocess.run([program, "--bus", "1", "--multiplier", "x"], capture_output=True, text=True,
                             timeout=WAIT, env=env).stderr
    listed = re.search(r"must be one of ([0-9. ]+), not", refusal)
    if not options or not listed:
        print(f"FAILED  the program lists no options or multipliers: {help_text!r} {refusal!r}")
        return 1
    in_order = listed.group(1).split()
    multipliers = sorted(in_order)

    registered = subprocess.run(["bash", "--norc", "--noprofile", "-c",
                           f"source {FRAMEWORK}; source {shlex.quote(completion)}; complete -p ostrel"],
                          capture_output=True, text=True, timeout=WAIT)
    # (what, command line, words offered)
    cases = [
        ("every option of --help after --", "ostrel --", options),
        ("every option of --help after -", "ostrel -", options),
        ("the options that begin so", "ostrel --b", ["--bus"]),
        ("every accepted multiplier after --multiplier", "ostrel --bus 133 --multiplier ", multipliers),
        ("the multipliers that begin so", "ostrel --bus 133 --multiplier 1", ["10", "10.5", "11"]),
        ("the multipliers after --multiplier=", "ostrel --bus 133 --multiplier=", multipliers),
        ("nothing for a bus speed", "ostrel --bus ", []),
        ("no file names where no argument belongs", "ostrel ", []),
    ]
    failed = 0
    good = registered.returncode == 0 and registered.stdout.strip().endswith(" ostrel")
    print(("ok      " if good else "FAILED  ") + f"complete -p ostrel: {registered.stdout.strip()!r}", flush=True)
    failed += not good
    for what, line, expected in cases:
        got = offered(completion, line)
        good = got == sorted(expected)
        print(("ok      " if good else "FAILED  ") + what + ("" if good else f": {got}, not {sorted(expected)}"),
              flush=True)
        failed += not good
    got = listed_on_terminal(completion, "ostrel --bus 133 --multiplier ")
    good = got == in_order
    what = "Tab lists the multipliers in the order of the program's list"
    print(("ok      " if good else "FAILED  ") + what + ("" if good else f": {got}, not {in_order}"), flush=True)
    failed += not good
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
