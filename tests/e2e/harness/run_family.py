#!/usr/bin/python3
"""Runs one case file of the acceptance suite: each test in namespaces of its own.

    run_family.py <case file> [part]      every test of the file (whose id contains part), one after another
    run_family.py --one <case file> <id>  (inside) one test, in the namespaces made for it

Each test runs as scripts/run runs the client: in a private network and mount namespace
(scripts/private-network, its own /run/marvu), under a D-Bus session of its own. Where that cannot be
made (not root, no unshare, no Xvfb or accessibility bus), the file is skipped with the reason (exit 77).
"""

import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
SKIPPED = 77
# A case's watchdog ends it at its time limit; this is for one whose watchdog could not.
OUTER_GRACE_S = 120
DEFAULT_TIME_LIMIT_S = 300
SYSTEM_PYTHON = "/usr/bin/python3"


def load(case_file):
    sys.path.insert(0, os.path.dirname(HERE))
    location = importlib.util.spec_from_file_location(os.path.splitext(os.path.basename(case_file))[0], case_file)
    module = importlib.util.module_from_spec(location)
    location.loader.exec_module(module)
    return unittest.defaultTestLoader.loadTestsFromModule(module)


def missing_requirement():
    if os.geteuid() != 0:
        return "not running as root (the client's VPN session needs a private network namespace)"
    if subprocess.run(["unshare", "--net", "--mount", "true"], capture_output=True).returncode != 0:
        return "unshare --net --mount is not permitted here"
    for program in ("Xvfb", "xclip", "dbus-run-session", "dbus-send", "dbus-update-activation-environment"):
        if shutil.which(program) is None:
            return program + " is not installed (scripts/setup-deps)"
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        return "the accessibility bus (at-spi2-core) is not installed"
    probe = subprocess.run([SYSTEM_PYTHON, "-c", "import gi; gi.require_version('Atspi', '2.0')"],
                           capture_output=True)
    if probe.returncode != 0:
        return "python3-pyatspi is not installed"
    return None


def run_one(case_file, test_id):
    suite = load(case_file)
    from harness.session import own_x_server_folders
    own_x_server_folders()
    wanted = [test for test in _flatten(suite) if test.id() == test_id]
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(unittest.TestSuite(wanted))
    return 0 if result.wasSuccessful() and wanted else 1


def _flatten(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from _flatten(test)
        else:
            yield test


def run_in_namespaces(case_file, test, time_limit_s):
    """Runs one test in namespaces of its own; its exit status. Past the case's own limit (its watchdog
    should have ended it by then) the whole process group is ended here."""
    command = [os.path.join(SOURCE_DIR, "scripts", "private-network"), "dbus-run-session", "--",
               SYSTEM_PYTHON, os.path.abspath(__file__), "--one", os.path.abspath(case_file), test.id()]
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        return process.wait(timeout=time_limit_s + OUTER_GRACE_S)
    except subprocess.TimeoutExpired:
        print("FAIL: %s did not end within %d s of its time limit; ended from outside"
              % (test.id(), OUTER_GRACE_S), flush=True)
        return 1
    finally:
        # Whatever of the case is left (its client, its engines) ends with it.
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def run_family(case_file, part=""):
    reason = missing_requirement()
    if reason:
        print("skipped: " + reason)
        return SKIPPED
    tests = [test for test in _flatten(load(case_file)) if part in test.id()]
    ids = [test.id() for test in tests]
    failed = []
    started = time.monotonic()
    for test in tests:
        began = time.monotonic()
        status = run_in_namespaces(case_file, test, getattr(test, "time_limit_s", DEFAULT_TIME_LIMIT_S))
        print("%s %s (%.1f s)" % ("ok  " if status == 0 else "FAIL", test.id(), time.monotonic() - began),
              flush=True)
        if status != 0:
            failed.append(test.id())
    print("%d of %d passed in %.1f s" % (len(ids) - len(failed), len(ids), time.monotonic() - started))
    for test_id in failed:
        print("failed: " + test_id)
    return 1 if failed or not ids else 0


def main():
    if importlib.util.find_spec("gi") is None and os.path.exists(SYSTEM_PYTHON) and sys.executable != SYSTEM_PYTHON:
        # The accessibility bindings come with the system's Python; another one on PATH lacks them.
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__)] + sys.argv[1:])
    if sys.argv[1] == "--one":
        sys.exit(run_one(sys.argv[2], sys.argv[3]))
    sys.exit(run_family(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else ""))


if __name__ == "__main__":
    main()
