"""Home and the server list: connect, disconnect, switch node; search and favourites; the full-screen map,
the app mode while connected, and the announcements behind Home's pill."""

import subprocess
import time

from harness import ClientCase, eventually
from gi.repository import Atspi  # noqa: E402 (after the harness, which picks its version)

CONNECTED = "You are connected"
DISCONNECTED = "You are not connected"
# The mode chip on Home; smart routing is not offered on this system.
MODE_CHIP = "Global proxy"


def tun_device_exists():
    # The namespace's own network, as `ip link` shows it to a person on this machine.
    return subprocess.run(["ip", "link", "show", "marvu"], capture_output=True).returncode == 0


def session_node_ids(backend):
    """The node of every VPN session started at the backend, in order."""
    return [each["body"]["nodeId"] for each in backend.requests("POST", "/api/v1/sessions/start")]


def first_session_id(backend):
    connected = [each for each in backend.requests("PATCH") if each["path"].endswith("/connected")]
    return connected[0]["path"].split("/")[-2]


class Connection(ClientCase):
    def connect(self):
        self.screen.press("Connect")
        self.screen.wait_for(CONNECTED, timeout=120)

    def test_connect_then_disconnect_brings_the_tunnel_up_and_down(self):
        self.sign_in_to_home("vip", "vip-pass")
        self.screen.wait_for(DISCONNECTED)
        self.assertFalse(tun_device_exists())
        self.connect()
        self.assertTrue(tun_device_exists(), "connected without the TUN device")
        self.backend.wait_for_request("POST", "/api/v1/sessions/start")
        self.screen.wait_for("Disconnect")

        self.screen.press("Disconnect")
        # The question before the tunnel goes down.
        self.screen.button("Cancel")
        buttons = [each for each in self.screen.find("Disconnect") if each.role == "push button"]
        buttons[-1].press()
        self.screen.wait_for(DISCONNECTED, timeout=120)
        eventually("the TUN device to go", lambda: not tun_device_exists())

    def test_choosing_another_node_while_connected_switches_to_it(self):
        self.sign_in_to_home("vip", "vip-pass")
        self.connect()
        [first] = self.backend.wait_for_request("POST", "/api/v1/sessions/start")
        self.assertNotEqual(first["body"]["nodeId"], "de-fra-1")
        self.open_server_list()
        self.screen.scroll_to("Frankfurt", roles={"push button"}).press()
        self.screen.wait_for(CONNECTED, timeout=120)
        self.screen.wait_for("Frankfurt", roles={"push button"})
        self.assertEqual(session_node_ids(self.backend), [first["body"]["nodeId"], "de-fra-1"])
        # The old session's end is reported on its own road: it may come after the new one is up.
        [ended] = self.backend.wait_for_request("PATCH", "/api/v1/sessions/%s/end" % first_session_id(self.backend))
        self.assertEqual(ended["body"]["disconnectReason"], "NODE_SWITCH")

    def open_server_list(self):
        # The node card is named by its node, so it is found by where it is: right above the mode chip.
        chip = self.screen.button(MODE_CHIP)
        above = [each for each in self.screen.find(roles={"push button"}) if each.centre()[1] < chip.centre()[1]]
        max(above, key=lambda each: each.centre()[1]).press()
        self.screen.button("Re-test latency")


class ServerList(ClientCase):
    def open_server_list(self):
        self.sign_in_to_home("vip", "vip-pass")
        Connection.open_server_list(self)

    def test_search_narrows_the_list_and_says_when_nothing_matches(self):
        self.open_server_list()
        self.screen.wait_for("Tokyo 2", roles={"push button"})
        self.screen.type_into("Search location", "frank")
        self.screen.wait_for("Frankfurt", roles={"push button"})
        self.screen.wait_gone("Tokyo 2", roles={"push button"})
        self.screen.type_into("Search location", "atlantis")
        self.screen.wait_gone("Frankfurt", roles={"push button"})

    def first_listed_node(self):
        """The top row of the list under the fastest-server tile; the expand button beside a row is
        named after it and left out."""
        rows = [each for each in self.screen.find(roles={"push button"})
                if each.name not in ("Back", "Re-test latency")
                and not each.name.startswith(("Fastest Server", "Expand, ", "Collapse, "))]
        return min(rows, key=lambda each: each.centre()[1]).name if rows else None

    def frankfurt_starred(self):
        """Whether a screen reader hears Frankfurt's star as checked: the star is a check box."""
        star = next(iter(self.screen.find("Favorite, Frankfurt", roles={"check box"})), None)
        return star is not None and star.checked

    def test_a_starred_node_is_listed_under_favourites_and_kept_after_a_restart(self):
        self.open_server_list()
        self.screen.wait_for("Tokyo 2", roles={"push button"})
        self.assertNotEqual(self.first_listed_node(), "Frankfurt")
        star = self.screen.scroll_to("Favorite, Frankfurt", roles={"check box"})
        self.assertFalse(star.checked, "Frankfurt is starred before its star was pressed")
        star.press()
        # The favourites come first, under their own heading, above the rest of the list.
        eventually("Frankfurt at the top of the list", lambda: self.first_listed_node() == "Frankfurt")
        eventually("Frankfurt's star to be checked", self.frankfurt_starred)

        self.client.restart()
        self.wait_for_home()
        Connection.open_server_list(self)
        self.screen.wait_for("Frankfurt", roles={"push button"})
        eventually("Frankfurt at the top of the list after the restart",
                   lambda: self.first_listed_node() == "Frankfurt")
        self.assertTrue(self.frankfurt_starred(), "Frankfurt's star is not checked after the restart")

def map_point(latitude, longitude):
    """A place in the map's own units: the whole earth is 2000 × 1000, equirectangular."""
    return (longitude + 180) * 2000 / 360, (90 - latitude) * 1000 / 180


def clamp(value, low, high):
    return max(low, min(high, value))


class FullScreenMap(ClientCase):
    # Where the demo backend says the person is (the Netherlands), and Germany, whose dot is Frankfurt.
    PIN = map_point(52.374, 4.8897)
    GERMANY = map_point(52.5244, 13.4105)

    def open_map(self):
        """Opens the map from Home with a click, as a person does (which also gives the window the
        keyboard); its close button, the one item of the page on the bus."""
        self.screen.button("Full-screen map").click()
        close = self.screen.button("Close")
        self.screen.wait_gone("Connect", roles={"push button"})
        return close

    def wait_for_the_map_to_close(self):
        self.screen.wait_gone("Close", roles={"push button"})
        self.screen.button("Connect")

    def test_the_map_closes_by_its_button_and_by_escape(self):
        self.sign_in_to_home("vip", "vip-pass")
        self.open_map().press()
        self.wait_for_the_map_to_close()
        self.open_map()
        self.screen.key("Escape")
        self.wait_for_the_map_to_close()

    def test_a_tap_on_a_countrys_dot_connects_to_its_node_and_closes_the_map(self):
        self.sign_in_to_home("vip", "vip-pass")
        close = self.open_map()
        x, y = self.screen_point(close, self.GERMANY)
        # The map settles on its start view after its first frame.
        time.sleep(1)
        Atspi.generate_mouse_event(int(x), int(y), "b1c")
        self.screen.wait_gone("Close", roles={"push button"})
        self.screen.wait_for(CONNECTED, timeout=120)
        self.screen.wait_for("Frankfurt", roles={"push button"})
        self.assertEqual(session_node_ids(self.backend), ["de-fra-1"])

    def screen_point(self, close_button, place):
        """Where a map place shows on the screen in the map's start view: zoomed to 1.8 times the
        smallest scale that covers the page, centred on the person's pin within the map's edges. The map
        fills the page; the close button sits 12 from its right edge and 8 below its top."""
        extents = self.screen.window_extents()
        button = close_button.extents()
        right, top = button.x + button.width + 12, button.y - 8
        left = extents.x
        width, height = right - left, extents.y + extents.height - top
        zoom = 1.8 * max(width / 2000, height / 1000)
        shift_x = clamp(width / 2 - self.PIN[0] * zoom, width - 2000 * zoom, 0)
        shift_y = clamp(height / 2 - self.PIN[1] * zoom, height - 1000 * zoom, 0)
        return left + shift_x + place[0] * zoom, top + shift_y + place[1] * zoom


class AppModeWhileConnected(ClientCase):
    def test_a_mode_change_while_connected_offers_a_reconnect_that_starts_a_new_session(self):
        self.sign_in_to_home("vip", "vip-pass")
        Connection.connect(self)
        self.backend.wait_for_request("POST", "/api/v1/sessions/start")
        self.screen.press(MODE_CHIP)
        guard = self.screen.wait_for("Privacy guard", roles={"switch", "toggle button", "check box"})
        was_on = guard.checked
        before = self.backend.mark()
        guard.press()
        eventually("the privacy guard to change", lambda: guard.checked != was_on)
        # The hint "Reconnect to apply the change." with its action, for a few seconds.
        self.screen.press("Reconnect", timeout=5)
        self.backend.wait_for_request("POST", "/api/v1/sessions/start", since=before, timeout=120)
        self.screen.press("Back")
        self.screen.wait_for(CONNECTED, timeout=120)
        self.assertTrue(tun_device_exists())


class Announcements(ClientCase):
    # What the demo backend announces to a VIP account; the last of them to members only.
    MAINTENANCE = "Maintenance tonight at 23:00"
    TOKYO = "New nodes in Tokyo"
    MEMBERS = "Member-only routes are live"

    def test_the_pill_opens_the_accounts_announcements_a_filter_narrows_them_and_a_card_opens(self):
        self.sign_in_to_home("vip", "vip-pass")
        # The pill shows one title at a time, moving on every few seconds.
        pill = eventually("the announcement pill on Home", lambda: next(
            (each for each in self.screen.find(roles={"push button"})
             if each.name in (self.MAINTENANCE, self.TOKYO, self.MEMBERS)), None))
        pill.press()
        for title in (self.MAINTENANCE, self.TOKYO, self.MEMBERS):
            self.screen.wait_for(title, roles={"push button"})
        self.assertTrue([each for each in self.backend.requests("GET", "/api/v1/announcements")
                         if "role=vip" in each["query"]], "the announcements were not asked for the account's role")

        maintenance = self.screen.wait_for("Maintenance", roles={"radio button"})
        self.assertFalse(maintenance.checked, "a category is chosen before any was pressed")
        maintenance.press()
        self.screen.wait_gone(self.TOKYO, roles={"push button"})
        self.assertTrue(self.screen.wait_for("Maintenance", roles={"radio button"}).checked)
        self.assertFalse(self.screen.wait_for("All", roles={"radio button"}).checked)

        # A card opens to its whole text and its link, and closes again.
        self.screen.press(self.MAINTENANCE)
        self.screen.button("View details")
        self.screen.press(self.MAINTENANCE)
        self.screen.wait_gone("View details")
        self.screen.press("Back")
        self.wait_for_home()
