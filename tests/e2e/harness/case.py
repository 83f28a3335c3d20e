"""The base of every acceptance case: a fresh session per test, a screenshot and the logs on failure."""

import glob
import os
import re
import unittest

from .session import Session, build_dir, open_sessions
from .watchdog import Watchdog

# A case's whole run (its session's start, the flow and the teardown) on a loaded two-core machine.
CASE_TIME_LIMIT_S = 300


class ClientCase(unittest.TestCase):
    """Each test gets its own session (display, demo backend, installed client) and starts the client.

    Class attributes a case file may set: `update_offer` ("optional" or "force") for the demo backend,
    `start_client` False to start it later (after preparing its data), `time_limit_s` for a flow longer
    than most (past it the case fails with where it was, a screenshot and the logs).
    """

    update_offer = None
    start_client = True
    time_limit_s = CASE_TIME_LIMIT_S

    def setUp(self):
        name = re.sub(r"[^A-Za-z0-9]+", "-", self.id().split(".", 1)[-1]).strip("-")
        self.artifact_name = name
        watchdog = Watchdog(self.id(), self.time_limit_s, self._ran_over).start()
        self.addCleanup(watchdog.cancel)
        artifacts = os.environ.get("MARVU_E2E_ARTIFACTS") or os.path.join(build_dir(), "tests", "e2e", "artifacts")
        # What an earlier run of this test left belongs to that run.
        for stale in glob.glob(os.path.join(glob.escape(artifacts), glob.escape(name) + ".*")):
            os.remove(stale)
        self.session = Session(name, artifacts, self.update_offer)
        self.addCleanup(self.session.close)
        self.addCleanup(self._keep_evidence_on_failure)
        self.client = self.session.client
        self.screen = self.session.screen
        self.backend = self.session.backend
        if self.start_client:
            self.client.start()

    def _keep_evidence_on_failure(self):
        result = getattr(getattr(self, "_outcome", None), "result", None)
        if result is not None and any(test is self for test, _ in result.failures + result.errors):
            self.session.keep_evidence(self.artifact_name)

    def _ran_over(self, message):
        for session in reversed(open_sessions()):
            session.keep_evidence(self.artifact_name, message)
            session.abort()

    # Flows every family starts from.

    def skip_introduction(self):
        self.screen.press("Skip")

    def sign_in(self, username, password):
        """From the login screen: types the account and presses "Sign in"."""
        self.screen.type_into("Username", username)
        self.screen.type_into_password(password)
        self.screen.press("Sign In")

    def sign_in_to_home(self, username, password):
        self.skip_introduction()
        self.sign_in(username, password)
        self.wait_for_home()

    def wait_for_home(self):
        return self.screen.wait_for(roles={"page tab"}, name="Home")
