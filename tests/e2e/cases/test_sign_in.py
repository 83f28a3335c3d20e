"""The login screen: refused sign-ins, registration, guest browsing and the device choice."""

import subprocess

from harness import ClientCase


class RefusedSignIn(ClientCase):
    def test_a_wrong_password_is_refused_and_the_form_stays(self):
        self.skip_introduction()
        self.sign_in("demo", "not-the-password")
        self.screen.wait_for(contains="Wrong username or password")
        self.assertTrue(self.screen.shows("Sign In"))
        self.assertFalse(self.screen.shows(name="Home", roles={"page tab"}))
        [attempt] = self.backend.requests("POST", "/api/v1/auth/login")
        self.assertEqual((attempt["status"], attempt["body"]["username"]), (401, "demo"))

    def test_a_blocked_account_is_refused(self):
        self.skip_introduction()
        self.sign_in("blocked", "blocked-pass")
        # The blocked account's message is the same Chinese text in both languages.
        self.screen.wait_for(contains="此账号已被封禁")
        self.assertTrue(self.screen.shows("Sign In"))
        self.assertEqual([each["status"] for each in self.backend.requests("POST", "/api/v1/auth/login")], [403])


class Registration(ClientCase):
    start_client = False

    def test_registration_takes_the_invite_code_found_on_the_clipboard(self):
        # A person copied an invitation before installing; xclip keeps the selection until it is taken.
        invitation = "Join me on the VPN! Invite code: K7PQ2X src: spring-promo"
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=invitation.encode(), check=True,
                       env=self.client.environment)
        self.client.start()
        self.skip_introduction()
        self.screen.press("Don't have an account? Register")
        self.assertEqual(self.screen.field("Referral Code (optional)").text(), "K7PQ2X")
        self.screen.type_into("Username", "newperson1")
        self.screen.type_into_password("a-good-password")
        self.screen.press("Create Account")
        self.wait_for_home()
        [registration] = self.backend.requests("POST", "/api/v1/auth/register")
        self.assertEqual(registration["status"], 201)
        self.assertEqual(registration["body"]["username"], "newperson1")
        self.assertIn("K7PQ2X", str(registration["body"]), registration["body"])


class Guest(ClientCase):
    def test_a_guest_browses_the_shell_without_an_account(self):
        self.skip_introduction()
        self.screen.press("Browse as guest")
        self.wait_for_home()
        self.assertEqual(self.backend.requests("POST", "/api/v1/auth/login"), [])
        self.assertEqual(self.backend.requests("POST", "/api/v1/auth/register"), [])


class DeviceChoice(ClientCase):
    def device_box(self, device):
        """The device's check box, named by the device and then its details."""
        return self.screen.wait_for(roles={"check box"}, contains=device + ", ")

    def test_a_full_free_account_signs_the_old_device_out(self):
        self.skip_introduction()
        self.sign_in("full", "full-pass")
        self.screen.button("Sign out other device")
        self.device_box("Old laptop")
        self.screen.press("Sign out other device")
        self.wait_for_home()
        [kick] = self.backend.requests("POST", "/api/v1/auth/kick-and-login")
        self.assertEqual(kick["status"], 200)
        self.assertIn("dev-full-old", str(kick["body"]))

    def test_a_crowded_account_picks_which_devices_to_sign_out(self):
        self.skip_introduction()
        self.sign_in("crowded", "crowded-pass")
        # Five devices on a limit of three: three must go before the sign-in goes on.
        for count, label in enumerate(("Old desktop", "Living room", "Chrome on a Mac")):
            self.assertFalse(self.screen.button("Sign out selected").enabled,
                             "sign-out offered with %d of 3 devices picked" % count)
            self.device_box(label).press()
        self.screen.press("Sign out selected")
        self.wait_for_home()
        [kick] = self.backend.requests("POST", "/api/v1/auth/kick-and-login")
        self.assertEqual(kick["status"], 200)
        body = str(kick["body"])
        for picked in ("dev-crowded-3", "dev-crowded-4", "dev-crowded-5"):
            self.assertIn(picked, body)
        self.assertNotIn("dev-crowded-1", body)
