"""The first start and the starts after it: the introduction, and a stored sign-in."""

from harness import ClientCase


class FirstStart(ClientCase):
    def test_the_introduction_shows_once_and_not_after_a_restart(self):
        self.screen.wait_for("Next")
        self.skip_introduction()
        self.screen.wait_for("Sign In")
        self.screen.wait_gone("Skip")

        self.client.restart()
        self.screen.wait_for("Sign In")
        self.assertFalse(self.screen.shows("Skip"), "the introduction came back: " + self.screen.describe())
        self.assertFalse(self.screen.shows("Next"))


class StoredSignIn(ClientCase):
    def test_a_start_with_a_stored_sign_in_opens_home_and_runs_the_post_login_flow(self):
        self.sign_in_to_home("demo", "demo-pass")
        logins = len(self.backend.requests("POST", "/api/v1/auth/login"))

        self.client.stop()
        restart = self.backend.mark()
        self.client.start()
        self.wait_for_home()
        self.assertFalse(self.screen.shows("Sign In"))
        # The post-login flow of the stored sign-in: the account is read again and updates are looked for.
        self.backend.wait_for_request("GET", "/api/v1/users/me", since=restart)
        self.backend.wait_for_request("GET", "/api/v1/app-version/manifest", since=restart)
        self.assertEqual(len(self.backend.requests("POST", "/api/v1/auth/login")), logins,
                         "the restart signed in again instead of using the stored sign-in")
