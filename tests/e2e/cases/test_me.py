"""The Me tab: the current tab on the bus, settings (language and theme redraw), about with the hidden log
viewer, log out, and the feedback form (a rating and a feature wish)."""

from harness import BUTTON_ROLES, ClientCase, eventually
from harness.screen import Atspi


class Settings(ClientCase):
    def open_settings(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Me")
        self.screen.press("Settings")
        self.screen.wait_for("English")

    def chosen(self, option):
        return self.screen.wait_for(option, roles={"radio button"}).checked

    def test_the_language_redraws_every_text_in_chinese_and_back(self):
        self.open_settings()
        self.screen.press("中文")
        self.screen.wait_for("浅色")
        self.screen.wait_for("深色")
        self.assertFalse(self.screen.shows("Light"), "English texts remain: " + self.screen.describe())
        self.screen.press("返回")
        self.screen.wait_for("主页", roles={"page tab"})
        self.screen.scroll_to("退出登录", roles=BUTTON_ROLES)

        self.screen.scroll_to("设置", roles=BUTTON_ROLES, upward=True)
        self.screen.press("设置")
        self.screen.press("English")
        self.screen.wait_for("Light")
        self.assertFalse(self.screen.shows("浅色"))

    def test_the_dark_theme_redraws_the_window_and_stays_after_a_restart(self):
        self.open_settings()
        self.screen.press("Light")
        eventually("a light window", lambda: self.session.display.brightness() > 150)
        self.screen.press("Dark")
        eventually("a dark window", lambda: self.session.display.brightness() < 100)
        self.session.screenshot("dark-settings")
        # A screen reader is told which choice holds.
        eventually("Dark chosen on the bus", lambda: self.chosen("Dark") and not self.chosen("Light"))
        self.assertTrue(self.chosen("English"))

        self.client.restart()
        self.wait_for_home()
        eventually("the dark window after the restart", lambda: self.session.display.brightness() < 100)


class Tabs(ClientCase):
    def test_a_screen_reader_is_told_the_current_tab(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Me")
        eventually("Me as the current tab", lambda: self.screen.wait_for("Me", roles={"page tab"}).selected)
        self.assertFalse(self.screen.wait_for("Home", roles={"page tab"}).selected)


class About(ClientCase):
    def test_seven_taps_on_the_version_open_the_log_viewer(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Me")
        self.screen.scroll_to("About", roles=BUTTON_ROLES)
        self.screen.press("About")
        version = self.screen.wait_for(contains="1.0.7", roles={"label", "static"})
        for _ in range(6):
            version.click()
        self.assertFalse(self.screen.shows("Copy all logs"), "fewer than seven taps opened the log")
        version.click()
        self.screen.wait_for("Copy all logs")
        self.screen.press("Back")
        self.screen.wait_for(contains="1.0.7")


class LogOut(ClientCase):
    def test_log_out_ends_the_session_and_a_restart_stays_signed_out(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Me")
        self.screen.scroll_to("Log Out", roles=BUTTON_ROLES)
        self.screen.press("Log Out")
        self.screen.wait_for("Sign In")
        self.backend.wait_for_request("POST", "/api/v1/auth/logout")

        self.client.restart()
        self.screen.wait_for("Sign In")
        self.assertFalse(self.screen.shows(name="Home", roles={"page tab"}))

    def test_enter_on_log_out_ends_the_session(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Me")
        log_out = self.screen.scroll_to("Log Out", roles=BUTTON_ROLES)
        # A plain button of one screen: Enter presses it, as Space does.
        log_out.focus()
        eventually("Log Out to have the keyboard focus", lambda: log_out.states().contains(Atspi.StateType.FOCUSED))
        self.screen.key("Return")
        self.screen.wait_for("Sign In")
        self.backend.wait_for_request("POST", "/api/v1/auth/logout")


class Feedback(ClientCase):
    def open_feedback(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Me")
        self.screen.scroll_to("Rate & suggest", roles=BUTTON_ROLES).press()
        self.screen.button("Submit rating")

    def sent(self, path, keys):
        """The one body posted to path, as the backend logged it, cut to the keys the form fills."""
        [posted] = self.backend.wait_for_request("POST", path)
        self.assertEqual(posted["status"], 201, posted)
        return {key: posted["body"].get(key) for key in keys}

    def test_a_rating_and_a_wish_reach_the_backend_as_typed_and_the_wish_is_listed(self):
        self.open_feedback()
        self.screen.press("4 ★")
        self.screen.type_into("Tell us more (optional)", "Fast in Tokyo")
        self.screen.press("Submit rating")
        self.assertEqual(self.sent("/api/v1/feedback/rating", ("rating", "comment", "appVersionName", "userRole")),
                         {"rating": 4, "comment": "Fast in Tokyo", "appVersionName": "1.0.7", "userRole": "free"})
        self.screen.wait_for("Thanks for your rating!")

        self.screen.type_into("One-line summary (required)", "A dark map")
        self.screen.type_into("More detail (optional)", "For the night")
        self.screen.press("Submit request")
        self.assertEqual(self.sent("/api/v1/feedback/requests", ("title", "detail", "appVersionName")),
                         {"title": "A dark map", "detail": "For the night", "appVersionName": "1.0.7"})
        self.screen.scroll_to(contains="A dark map", roles={"label"})
