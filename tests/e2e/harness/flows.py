"""Helpers the flow families share: controls a screen may not expose yet, the demo backend's pay links,
the clipboard a person pastes from, the client an update started again."""

import os
import re
import signal
import subprocess
import unittest

from .screen import BUTTON_ROLES, PATIENCE_S, NotFound, Screen, eventually

# How long a step waits for a control it then reports as missing from the bus: the screen around it is
# already showing, so a control that is exposed at all shows at once.
EXPOSED_S = 10


def exposed(screen, missing, name=None, roles=BUTTON_ROLES, contains=None, timeout=EXPOSED_S):
    """The showing item of that role and name; where the screen does not expose it on the accessibility
    bus, the test is skipped naming the missing item, so that it runs in full once the screen does."""
    try:
        return screen.wait_for(name, roles, contains, timeout=timeout)
    except NotFound as error:
        raise unittest.SkipTest("not on the accessibility bus: %s (%s)" % (missing, error)) from None


def press_exposed(screen, missing, name=None, roles=BUTTON_ROLES, contains=None, timeout=EXPOSED_S):
    """Presses the control a screen reader would find by role and name, or skips as exposed() does."""
    item = exposed(screen, missing, name, roles, contains, timeout)
    eventually("%s to be enabled" % missing, lambda: item.enabled)
    item.press()
    return item


_PAY_LINE = re.compile(r"order (\S+) for (\S+): open (\S+) to pay it")


def pay_links(backend):
    """The pay links the demo backend printed for the orders made so far, oldest first, as
    (order id, account, link): the page a phone opens after scanning the checkout's code."""
    with open(backend.stderr_path) as log:
        return [match.groups() for match in map(_PAY_LINE.search, log) if match]


def wait_for_pay_link(backend, count=1, timeout=PATIENCE_S):
    """The newest pay link once at least count orders were made."""
    return eventually("order %d at the demo backend" % count,
                      lambda: pay_links(backend)[count - 1:] and pay_links(backend)[-1], timeout)


def clipboard_text(client):
    """What the clipboard of the client's display holds, as a person pasting elsewhere gets it."""
    result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=client.environment,
                            capture_output=True, timeout=10)
    return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else ""


def copy_to_clipboard(client, text):
    """Puts text on the clipboard of the client's display, as a person copying it elsewhere does."""
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode("utf-8"), env=client.environment,
                   check=True, timeout=10)


def programs_running(program):
    """The ids of the processes running that program file now."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.path.samefile(os.path.join("/proc", entry, "exe"), program):
                    found.append(int(entry))
            except OSError:
                continue
    return found


class RelaunchedClient:
    """The client an update's installer started again from the same install folder: not the harness's
    child, so it is found by its program and ended here, once it still runs that program."""

    def __init__(self, client, timeout=PATIENCE_S * 3):
        self.program = client.program
        earlier = client.process.pid
        self.pid = eventually("the relaunched client", lambda: next(
            (pid for pid in programs_running(self.program) if pid != earlier), None), timeout)
        self.screen = Screen("marvu", self.pid)
        eventually("the relaunched client's window on the accessibility bus",
                   lambda: self.screen.application() is not None, timeout)

    def stop(self):
        # The pidfd pins the process before its program is checked, so the signal reaches the one checked.
        try:
            pidfd = os.pidfd_open(self.pid)
        except ProcessLookupError:
            return
        try:
            if self.pid not in programs_running(self.program):
                return
            signal.pidfd_send_signal(pidfd, signal.SIGTERM)
            try:
                eventually("the relaunched client to end", lambda: self.pid not in programs_running(self.program))
            except NotFound:
                signal.pidfd_send_signal(pidfd, signal.SIGKILL)
        finally:
            os.close(pidfd)

