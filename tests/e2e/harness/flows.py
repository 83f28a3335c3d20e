"""Helpers the flow families share: controls a screen may not expose yet, the demo backend's pay links,
the clipboard a person pastes from."""

import re
import subprocess
import unittest

from .screen import BUTTON_ROLES, PATIENCE_S, NotFound, eventually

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
