"""An accessibility bus of the test's own, up and answering before any program asks for it.

A program that asks for the bus before its launcher holds its name makes the session bus start a second
launcher with a bus of its own: the test and the program under test may then meet on different buses,
and a Qt program that finds no registry at its start stays off the bus for good."""

import subprocess
import time


def _ask(bus, destination, path, method, *arguments):
    """A call with dbus-send, bounded; its printed reply, or None."""
    asked = subprocess.run(["dbus-send", bus, "--print-reply", "--reply-timeout=5000", "--dest=" + destination, path,
                            method, *arguments], capture_output=True, text=True, timeout=30)
    return asked.stdout if asked.returncode == 0 else None


def problem():
    """Why the bus is not ready yet, or None once the launcher holds its name (asked without starting
    one) and its bus's registry answers."""
    owned = _ask("--session", "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                 "string:org.a11y.Bus")
    if owned is None or "boolean true" not in owned:
        return "the launcher does not hold its name on the session bus"
    reply = _ask("--session", "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
    if not reply or reply.count('"') < 2:
        return "the launcher gives no address: %r" % reply
    address = reply.split('"')[1]
    if _ask("--bus=" + address, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
            "org.freedesktop.DBus.Peer.Ping") is None:
        return "the registry does not answer on " + address
    return None


def ready():
    return problem() is None


def start(timeout_s=60):
    """Starts the launcher and returns it once its bus and registry answer."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    deadline = time.monotonic() + timeout_s
    while not ready():
        if launcher.poll() is not None:
            raise AssertionError("the accessibility bus launcher ended with %s" % launcher.returncode)
        if time.monotonic() > deadline:
            launcher.terminate()
            raise AssertionError("the accessibility bus and its registry did not answer within %d s" % timeout_s)
        time.sleep(0.2)
    return launcher
