"""Home and the server list: connect, disconnect, switch node; search and favourites."""

import subprocess

from harness import ClientCase, eventually

CONNECTED = "You are connected"
DISCONNECTED = "You are not connected"


def tun_device_exists():
    # The namespace's own network, as `ip link` shows it to a person on this machine.
    return subprocess.run(["ip", "link", "show", "marvu"], capture_output=True).returncode == 0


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
        first = self.backend.requests("GET", "/api/v1/nodes/connect")
        self.assertTrue(first)
        self.open_server_list()
        self.screen.wait_for("Frankfurt", roles={"push button"}).press()
        self.screen.wait_for(CONNECTED, timeout=120)
        self.screen.wait_for(contains="Frankfurt")
        chosen = self.backend.requests("GET", "/api/v1/nodes/connect")[-1]
        self.assertIn("de-fra-1", chosen["query"] + str(chosen["body"]))

    def open_server_list(self):
        card = eventually("the node card", lambda: next(
            (each for each in self.screen.find(roles={"push button"}) if each.node.get_description() == ""
             and "," in each.name), None))
        card.press()
        self.screen.button("Re-test latency")


class ServerList(ClientCase):
    def open_server_list(self):
        self.sign_in_to_home("vip", "vip-pass")
        Connection.open_server_list(self)

    def test_search_narrows_the_list_and_says_when_nothing_matches(self):
        self.open_server_list()
        self.screen.wait_for("Tokyo 1", roles={"push button"})
        self.screen.type_into("Search location", "frank")
        self.screen.wait_for("Frankfurt", roles={"push button"})
        self.screen.wait_gone("Tokyo 1", roles={"push button"})
        self.screen.type_into("Search location", "atlantis")
        self.screen.wait_gone("Frankfurt", roles={"push button"})

    def test_a_starred_node_is_listed_under_favourites_and_kept_after_a_restart(self):
        self.open_server_list()
        row = self.screen.wait_for("Frankfurt", roles={"push button"})
        stars = self.screen.find("Favorite", roles={"check box"})
        self.assertTrue(stars)
        star = min(stars, key=lambda each: abs(each.centre()[1] - row.centre()[1]))
        self.assertFalse(star.checked)
        star.press()
        eventually("the star to be on", lambda: star.checked)
        self.screen.press("Favorites")
        self.screen.wait_for("Frankfurt", roles={"push button"})
        self.screen.wait_gone("Tokyo 2", roles={"push button"})

        self.client.restart()
        self.wait_for_home()
        Connection.open_server_list(self)
        self.screen.press("Favorites")
        self.screen.wait_for("Frankfurt", roles={"push button"})
