#!/usr/bin/python3
"""An update from the running client's window to the relaunched host, driven as a person would.

marvu runs from a temporary install folder against the demo backend, which offers a forced update
to version 9 packed from that folder. Over the accessibility bus the test skips the introduction and
presses "Update Now" in the dialog the login screen opens. The module downloads the package
(completing a partial leftover with one range request), checks it and asks the host to launch the
installer; the host leaves, the installer mirrors the package into the folder and starts the new
host, which runs as version 9, is offered nothing more, and keeps the handing-over session's log.

Run under a D-Bus session on an X display:
  xvfb-run -a dbus-run-session -- update_cycle_window_test.py MARVU APP UPDATER DEMO_BACKEND
"""

import glob
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request
import zipfile

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import accessibility_bus  # noqa: E402
from atspi_press import press  # noqa: E402

# Generous: the machine may be loaded. Nothing here measures speed.
PATIENCE_S = 180
ALTERED_ENGINE = b"an engine changed after packing"


def wait_for(what, probe, timeout=PATIENCE_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.5)
    raise AssertionError("timed out waiting for " + what)


def install(folder, host, module, updater):
    os.makedirs(os.path.join(folder, "data"))
    for source, name in ((host, "marvu"), (module, "data/app.so"), (updater, "updater")):
        shutil.copy2(source, os.path.join(folder, name))
    # The VPN channel is the recording fake: the engines are never started, only installed.
    for name in ("xray", "tun2socks"):
        with open(os.path.join(folder, name), "w") as engine:
            engine.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(folder, name), 0o755)


def start_demo_backend(program, folder, log):
    demo = subprocess.Popen([program, "--host", "127.0.0.1", "--update-offer", "force", "--update-from", folder],
                            stdout=subprocess.PIPE, stderr=log, text=True)
    variables = {}
    for line in demo.stdout:
        line = line.strip()
        if line == "# ready":
            return demo, variables
        name, separator, value = line.partition("=")
        if separator and name.startswith("MARVU_"):
            variables[name] = value
    raise AssertionError("the demo backend ended before it was ready")


def applications(pid=None):
    found = []
    for application in pyatspi.Registry.getDesktop(0):
        try:
            if application is not None and application.name == "marvu":
                if pid is None or application.get_process_id() != pid:
                    found.append(application)
        except Exception:  # an application that went away while listing
            pass
    return found


def find_button(node, name):
    try:
        if node.getRoleName() == "push button" and node.name == name and node.getState().contains(pyatspi.STATE_SHOWING):
            return node
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                found = find_button(child, name)
                if found is not None:
                    return found
    except Exception:  # a node that went away while walking
        pass
    return None


def button_of(name, other_than=None):
    for application in applications(other_than):
        button = find_button(application, name)
        if button is not None:
            return application, button
    return None


def running_from(program):
    pids = []
    for entry in glob.glob("/proc/[0-9]*/exe"):
        try:
            if os.readlink(entry) == program:
                pids.append(int(entry.split("/")[2]))
        except OSError:
            pass
    return pids


def tree_digests(folder):
    digests = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder)
            if not relative.startswith(".updates/"):
                with open(path, "rb") as file:
                    digests[relative] = hashlib.sha256(file.read()).hexdigest()
    return digests


def main():
    host, module, updater, demo_program = sys.argv[1:5]
    work = tempfile.mkdtemp(prefix="marvu-update-cycle-")
    folder = os.path.join(work, "install")
    install(folder, host, module, updater)
    demo_log_path = os.path.join(work, "demo.log")
    demo_log = open(demo_log_path, "w")
    demo, variables = start_demo_backend(demo_program, folder, demo_log)
    bus = accessibility_bus.start()
    program = os.path.join(folder, "marvu")
    try:
        origin = variables["MARVU_API_BASE"][: -len("/api/v1")]
        direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with direct.open(origin + "/downloads/marvu-9.zip") as answer:
            package = answer.read()
        package_digest = hashlib.sha256(package).hexdigest()
        with open(os.path.join(work, "package.zip"), "wb") as file:
            file.write(package)
        with zipfile.ZipFile(os.path.join(work, "package.zip")) as archive:
            expected = {info.filename: hashlib.sha256(archive.read(info)).hexdigest()
                        for info in archive.infolist() if not info.is_dir()}

        # After packing: the update must bring the packed engine back and drop what the package lacks.
        with open(os.path.join(folder, "xray"), "wb") as engine:
            engine.write(ALTERED_ENGINE)
        with open(os.path.join(folder, "left-over.txt"), "w") as extra:
            extra.write("not in the package")

        # Half the package from an earlier, broken download.
        cache = os.path.join(work, "cache", "marvu", "updates")
        os.makedirs(cache, mode=0o700)
        os.chmod(os.path.join(work, "cache"), 0o700)
        with open(os.path.join(cache, "marvu-9.zip"), "wb") as leftover:
            leftover.write(package[: len(package) // 2])
        os.chmod(os.path.join(cache, "marvu-9.zip"), 0o600)

        # The secrets go to the file store: a desktop keyring would ask for its password on screen.
        secure = os.path.join(work, "data", "marvu", "secure")
        os.makedirs(secure, mode=0o700)
        with open(os.path.join(secure, "secure-store.choice"), "w") as choice:
            choice.write("file")

        runtime = os.path.join(work, "run")
        os.makedirs(runtime, mode=0o700)
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                           QT_QUICK_CONTROLS_STYLE="Material", MARVU_FAKE_VPN="1", MARVU_RUNTIME_DIR=runtime,
                           XDG_DATA_HOME=os.path.join(work, "data"), XDG_CACHE_HOME=os.path.join(work, "cache"),
                           XDG_CONFIG_HOME=os.path.join(work, "config"), HOME=work, LANG="en_US.UTF-8",
                           LANGUAGE="en", **variables)
        first = subprocess.Popen([program], env=environment, cwd=folder)

        _, skip = wait_for("the introduction's Skip", lambda: button_of("Skip"))
        press(skip)
        _, update_now = wait_for("the forced update dialog", lambda: button_of("Update Now"))
        press(update_now)

        assert first.wait(timeout=PATIENCE_S) == 0, "the host did not leave for the update with exit 0"
        verdict_path = os.path.join(folder, ".updates", "last-result.json")
        wait_for("the installer's verdict", lambda: os.path.exists(verdict_path))
        relaunched, _ = wait_for("the relaunched host's login screen", lambda: button_of("Sign In", first.pid))
        relaunched_pid = relaunched.get_process_id()
        assert os.readlink("/proc/%d/exe" % relaunched_pid) == program, "the new host runs from the install folder"

        with open(verdict_path) as file:
            verdict = json.load(file)
        assert verdict["ok"] is True and verdict["stage"] == "done" and verdict["exitCode"] == 0, verdict
        with open(os.path.join(folder, ".updates", "updater.log")) as file:
            assert "updater finished successfully" in file.read()
        installed = tree_digests(folder)
        assert installed == expected, "installed %s, packed %s" % (sorted(installed), sorted(expected))

        with open(demo_log_path) as file:
            downloads = [line.rstrip("\n").split("] ", 1)[-1] for line in file if "GET /downloads/marvu-9.zip" in line]
        # The test's own full copy, then the client's completion of the leftover.
        assert downloads == ["GET /downloads/marvu-9.zip -> 200", "GET /downloads/marvu-9.zip -> 206"], downloads

        preferences = glob.glob(os.path.join(work, "data", "**", "preferences.json"), recursive=True)
        assert len(preferences) == 1, preferences
        support = os.path.dirname(preferences[0])

        # The new host runs the packed version: it says so in its log and is offered nothing more.
        def relaunched_log():
            with open(os.path.join(support, "app.log")) as file:
                return file.read()
        wait_for("the relaunched session's log naming version 1.0.9",
                 lambda: os.path.exists(os.path.join(support, "app.log")) and "version 1.0.9 (9)" in relaunched_log())
        # The forced offer's dialog would open within moments of the login screen.
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            assert button_of("Update Now", first.pid) is None, "version 9 is offered version 9 again"
            time.sleep(0.5)

        # The session that handed over kept its log.
        with open(os.path.join(support, "app_prev.log")) as file:
            previous_log = file.read()
        assert "handing over to the installer" in previous_log, previous_log[-2000:]
        with open(preferences[0]) as file:
            stored = json.load(file)
        pending = (stored.get("update_pending_expected_version"), stored.get("update_pending_from_version"),
                   stored.get("update_pending_expected_sha"))
        assert pending == (9, 8, package_digest), pending
        print("update cycle: host %d handed over, installer verdict %s, host %d relaunched"
              % (first.pid, verdict["stage"], relaunched_pid))
    finally:
        for pid in running_from(program) + running_from(os.path.join(folder, "updater")):
            os.kill(pid, signal.SIGKILL)
        bus.terminate()
        bus.wait(timeout=30)
        demo.terminate()
        demo.wait(timeout=30)
        demo_log.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
