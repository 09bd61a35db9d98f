"""What a test does when Debian packages it needs are missing.

Run by hand, it is skipped (exit status 77, which CTest reports as "Skipped"), naming the packages. In the
full check, which installs every package the tests need (scripts/deps.sh --test) and sets
OSTREL_FULL_CHECK=1, a missing package is a fault of that list, and the test fails instead.

    missing = [...]
    if missing:
        return skip.missing("the screen reader test", missing)

tests/skip.sh does the same for shell scripts.
"""

import os

SKIP = 77


def missing(test, packages):
    """Prints what `test` lacks and answers its exit status: 1 in the full check, 77 otherwise."""
    names = " ".join(sorted(set(packages)))
    if os.environ.get("OSTREL_FULL_CHECK") == "1":
        print(f"FAILED: {test}: missing Debian packages {names}, which scripts/deps.sh --test installs",
              flush=True)
        return 1
    print(f"SKIP: {test}: missing Debian packages {names} (scripts/deps.sh --test installs them)", flush=True)
    return SKIP
