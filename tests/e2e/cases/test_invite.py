"""Invite and credits: the invite code copied and shared as a QR card, credits redeemed for VIP days,
the credit history and the reward rules."""

import os

from harness import ClientCase, eventually
from harness.flows import clipboard_text

INVITE_CODE = "J224T8"


class Invite(ClientCase):
    def open_invite(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Invite friends")
        self.screen.button("Copy code only")

    def test_the_code_and_the_invite_message_reach_the_clipboard(self):
        self.open_invite()
        cases = [("Copy code only", lambda text: text == INVITE_CODE),
                 ("Copy invite message", lambda text: "Invite code: %s" % INVITE_CODE in text and "https://" in text)]
        for button, holds in cases:
            with self.subTest(button=button):
                self.screen.press(button)
                eventually("the clipboard after %r" % button, lambda: holds(clipboard_text(self.client)))

    def test_the_qr_card_is_shared_as_a_picture_saved_where_the_dialog_suggests(self):
        self.open_invite()
        self.screen.press("Share QR card")
        self.screen.press("Share")
        self.screen.wait_for("File name", roles={"label"})
        self.session.screenshot("invite-share-save-dialog")
        self.screen.wait_for(contains="*.png")
        # Qt 6.4's save dialog takes a click on its accept button, not its accessible press.
        self.screen.wait_for("Save", roles={"push button"}).click()
        picture = os.path.join(self.client.home, "marvu_invite.png")
        eventually("the card saved in the home folder", lambda: os.path.exists(picture) and os.path.getsize(picture))
        with open(picture, "rb") as saved:
            self.assertEqual(saved.read(8), b"\x89PNG\r\n\x1a\n")
        # The sheet is usable again: its button no longer spins.
        self.screen.button("Share")


class Credits(ClientCase):
    def test_redeeming_seven_days_spends_seventy_credits_and_the_history_shows_it(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Invite friends")
        self.screen.press("Redeem VIP")
        self.screen.button("Redeem now")
        self.screen.press("7 days, 70 credits")
        redeemed = self.backend.mark()
        self.screen.press("Redeem now")
        [redemption] = self.backend.wait_for_request("POST", "/api/v1/credits/redeem")
        self.assertEqual((redemption["status"], redemption["body"]), (201, {"packageId": "vip_7d"}))
        # The balance shown is read again after the redemption.
        self.backend.wait_for_request("GET", "/api/v1/referrals/stats", since=redeemed)
        self.assertEqual(len(self.backend.requests("POST", "/api/v1/credits/redeem")), 1)

        self.screen.press("Credit history")
        self.backend.wait_for_request("GET", "/api/v1/credits/history")
        entry = self.screen.wait_for(contains="Redeemed VIP", roles={"label"})
        self.assertIn("-70", entry.name, "the entry does not say seventy credits went")

    def test_the_reward_rules_name_each_reward(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Invite friends")
        self.screen.press("Reward rules")
        self.backend.wait_for_request("GET", "/api/v1/referrals/config/public")
        self.screen.wait_for(contains="Your friend signs up with your code", roles={"label"})
        # Back is a button a screen reader finds, and it leads to the invite page.
        self.screen.press("Back")
        self.screen.button("Reward rules")
