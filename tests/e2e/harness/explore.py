#!/usr/bin/python3
"""For writing cases: starts a session like a case does and prints the showing items with their roles.

    scripts/private-network dbus-run-session -- /usr/bin/python3 tests/e2e/harness/explore.py [steps...]

Each step is "press:<name>", "type:<field>=<text>", "wait:<name>", "shot:<file>" or "dump"; the build
folder comes from MARVU_E2E_BUILD.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness.session import Session, own_x_server_folders  # noqa: E402


def dump(session):
    for item in session.screen.items():
        print("%s%s %r" % ("  " * item.depth, item.role, item.name))


def main():
    own_x_server_folders()
    session = Session("explore", os.environ.get("MARVU_E2E_ARTIFACTS", "/tmp"))
    try:
        session.client.start()
        for step in sys.argv[1:] or ["dump"]:
            kind, _, value = step.partition(":")
            if kind == "press":
                session.screen.press(value)
            elif kind == "type":
                field, _, text = value.partition("=")
                session.screen.type_into(field, text)
            elif kind == "wait":
                session.screen.wait_for(value)
            elif kind == "shot":
                print("screenshot:", session.screenshot(value))
            elif kind == "dump":
                dump(session)
            print("-- done", step, flush=True)
    finally:
        session.keep_logs("explore")
        session.close()


if __name__ == "__main__":
    main()
