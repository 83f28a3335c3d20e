#!/usr/bin/python3
"""Drives the screen gallery from outside, as a screen reader would.

For each sheet it lists the controls that reach the accessibility bus with their roles and names,
checks the expected ones are there, and presses one through its accessible action. Run under a D-Bus
session on an X display (xvfb-run -a dbus-run-session -- gallery_accessibility_test.py GALLERY).
"""

import os
import subprocess
import sys
import threading
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import accessibility_bus  # noqa: E402
import atspi_press  # noqa: E402

# Generous: the machine may be loaded. Nothing here measures speed.
APPEAR_TIMEOUT_S = 60
CONTROL_ROLES = {"push button", "radio button", "check box", "toggle button", "list item"}

# sheet, controls that must be listed as (role, name), the one to press, and the line the press prints
# or the (role, name) control that the press brings onto the bus.
SHEETS = [
    ("brand_gradient_button",
     {("push button", "Connect"), ("push button", "Sign in first"), ("push button", "Connecting"),
      ("push button", "Upgrade")},
     "Connect", "clicked: Connect"),
    ("settings_group",
     {("push button", "Language"), ("push button", "Appearance"), ("push button", "Sign out")},
     "Language", "tapped: Language"),
    ("theme_components",
     {("push button", "Light"), ("push button", "Dark"), ("push button", "System")},
     None, None),
    ("login_screen",
     {("push button", "Show password"), ("check box", "Remember me"), ("push button", "Sign In"),
      ("push button", "Don't have an account? Register"), ("push button", "Browse as guest")},
     "Show password", ("push button", "Hide password")),
    ("register_screen",
     {("push button", "Show password"), ("push button", "Already have an account? Sign In")},
     None, None),
    ("plans_screen",
     {("radio button", "VIP"), ("radio button", "SVIP")},
     None, None),
    ("checkout_alipay",
     {("push button", "Close"), ("push button", "I've paid"), ("push button", "Not upgraded yet? Contact support")},
     None, None),
    ("help_center_screen",
     {("push button", "Back"), ("push button", "My Tickets"), ("push button", "Contact Us")},
     None, None),
    ("service_status_screen",
     {("push button", "Back"), ("push button", "Telegram"), ("push button", "GitHub Pages"),
      ("push button", "Paste recovery code"), ("push button", "Export diagnostic file")},
     None, None),
    ("feedback_screen", {("push button", "Back")}, None, None),
    ("ticket_list",
     {("list item", "Pages do not load once connected"), ("list item", "Cannot sign in")},
     None, None),
]


def controls(node, found):
    try:
        role = node.getRoleName()
        name = node.name
        if role in CONTROL_ROLES and name:
            found.append((role, name, node))
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                controls(child, found)
    except Exception:  # a node that went away while walking
        pass
    return found


def gallery_application():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "screen_gallery":
            return application
    return None


def listed_controls(expected):
    deadline = time.monotonic() + APPEAR_TIMEOUT_S
    listed = []
    while time.monotonic() < deadline:
        application = gallery_application()
        if application is not None:
            listed = controls(application, [])
            if expected <= {(role, name) for role, name, _ in listed}:
                return listed
        time.sleep(0.5)
    raise AssertionError("missing controls %s; listed %s"
                         % (sorted(expected - {(r, n) for r, n, _ in listed}), sorted((r, n) for r, n, _ in listed)))


def press(listed, name):
    atspi_press.press(next(node for role, each, node in listed if each == name and role == "push button"))


def check_sheet(gallery, sheet, expected, to_press, printed):
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                       QT_FORCE_STDERR_LOGGING="1")
    process = subprocess.Popen([gallery, "--show", sheet], env=environment, stderr=subprocess.PIPE, text=True)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(iter(process.stderr.readline, "")), daemon=True)
    reader.start()
    try:
        listed = listed_controls(expected)
        print("%s:" % sheet)
        for role, name, _ in sorted(listed, key=lambda entry: (entry[0], entry[1])):
            print("  %s: %s" % (role, name))
        if to_press and isinstance(printed, tuple):
            press(listed, to_press)
            listed_controls({printed})
            print("  pressed %s: %s %s is listed" % (to_press, printed[0], printed[1]))
        elif to_press:
            press(listed, to_press)
            deadline = time.monotonic() + APPEAR_TIMEOUT_S
            while time.monotonic() < deadline and not any(printed in line for line in lines):
                time.sleep(0.2)
            assert any(printed in line for line in lines), "pressing %s printed nothing; stderr: %s" % (to_press, lines)
            print("  pressed %s" % to_press)
    finally:
        process.terminate()
        process.wait(timeout=30)


def main():
    gallery = sys.argv[1]
    bus = accessibility_bus.start()
    try:
        for sheet in SHEETS:
            check_sheet(gallery, *sheet)
    finally:
        bus.terminate()
        bus.wait(timeout=30)


if __name__ == "__main__":
    main()
