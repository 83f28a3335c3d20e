"""Updates: an optional update declined, an optional and a forced one taken through the installer, and
the relaunched client read back."""

import os

from harness import BUTTON_ROLES, ClientCase, eventually
from harness.flows import RelaunchedClient

PACKAGE = "/downloads/marvu-9.zip"
MANIFESTS = ("/api/v1/app-version/manifest", "/api/v1/app-version/manifest/anonymous")


class UpdateCase(ClientCase):
    def wait_for_the_offer(self):
        return self.screen.wait_for("Update Now", roles={"push button"})

    def take_the_update(self):
        """Presses "Update Now" and returns the client the installer started again."""
        handed_over = self.backend.mark()
        self.screen.press("Update Now")
        self.backend.wait_for_request("GET", PACKAGE, since=handed_over, timeout=180)
        relaunched = RelaunchedClient(self.client)
        self.addCleanup(relaunched.stop)
        return relaunched, handed_over

    def read_back(self, relaunched, since):
        """The relaunched client runs version 9: it asks for updates as version 9, is offered nothing,
        reports its health once signed in, logs its version, and says 1.0.9 on About."""
        screen = relaunched.screen
        eventually("an update check by version 9", lambda: [
            each for each in self.backend.requests_since(since, "GET")
            if each["path"] in MANIFESTS and "versionCode=9" in each["query"]])
        eventually("the login screen or Home", lambda: screen.shows("Sign In") or screen.shows("Home", {"page tab"}))
        if screen.shows("Sign In"):
            screen.type_into("Username", "demo")
            screen.type_into_password("demo-pass")
            screen.press("Sign In")
        screen.wait_for("Home", roles={"page tab"})
        self.backend.wait_for_request("POST", "/api/v1/app-version/health-ping", since=since)
        self.assertFalse(screen.shows("Update Now"), "version 9 is offered version 9 again")
        log = os.path.join(self.client.data_home, "marvu", "app.log")
        eventually("the relaunched session's log naming version 1.0.9",
                   lambda: "version 1.0.9 (9)" in open(log, errors="replace").read())
        screen.press("Me")
        # About is below the fold of Me: the wheel brings it up, as it does for a person.
        screen.scroll_to("About", roles=BUTTON_ROLES).press()
        screen.wait_for(contains="1.0.9", roles={"label", "static"})
        self.session.screenshot("update-%s-about" % self.update_offer)


class OptionalUpdate(UpdateCase):
    update_offer = "optional"

    def decline_with(self, decline):
        self.sign_in_to_home("demo", "demo-pass")
        self.wait_for_the_offer()
        self.screen.button("Later")
        decline()
        self.screen.wait_gone("Update Now")
        self.wait_for_home()
        self.assertEqual(self.backend.requests("GET", PACKAGE), [], "a declined update was downloaded")
        self.assertEqual(self.backend.requests("POST", "/api/v1/crash-reports/bundle"), [],
                         "declining uploaded crash reports")

    def test_later_declines_without_a_download_or_a_crash_report(self):
        self.decline_with(lambda: self.screen.press("Later"))

    def test_escape_declines_without_a_download_or_a_crash_report(self):
        self.decline_with(lambda: self.screen.key("Escape"))

    def test_taken_it_installs_and_relaunches_version_nine_signed_in(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.wait_for_the_offer()
        self.read_back(*self.take_the_update())


class ForcedUpdate(UpdateCase):
    update_offer = "force"

    def test_it_cannot_be_dismissed_and_relaunches_version_nine(self):
        self.skip_introduction()
        self.wait_for_the_offer()
        self.session.screenshot("update-force-offer")
        self.assertFalse(self.screen.shows("Later"), "a forced update offers Later")
        self.screen.key("Escape")
        self.assertTrue(self.screen.shows("Update Now"), "Escape closed a forced update")
        self.read_back(*self.take_the_update())
