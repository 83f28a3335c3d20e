"""Service status: the status channels, a recovery code pasted from the status page, and the diagnostic
file saved where the person picks."""

import gzip
import os

from harness import ClientCase, eventually


def saved_files(folder, suffix):
    return [os.path.join(root, name) for root, _, names in os.walk(folder) for name in names
            if name.endswith(suffix) and "/." not in root[len(folder):]]


class ServiceStatus(ClientCase):
    def open_service_status(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Me")
        self.screen.press("Service status")
        self.screen.button("Export diagnostic file")

    def save_in_the_file_dialog(self):
        """Accepts the save dialog as it comes: its folder and name are the ones suggested. Qt 6.4's own
        save dialog answers a click on its accept button, not its accessible press."""
        self.screen.wait_for("File name", roles={"label"})
        self.screen.wait_for("Save a copy")
        self.screen.wait_for(contains="*.json.gz")
        self.assertFalse(self.screen.shows(contains="*.png"), "the diagnostic file is offered as a picture")
        self.screen.wait_for("Save", roles={"push button"}).click()
        self.screen.wait_gone("File name", roles={"label"})

    def test_the_diagnostic_file_is_saved_where_the_dialog_suggests(self):
        self.open_service_status()
        self.screen.press("Export diagnostic file")
        self.save_in_the_file_dialog()
        [saved] = eventually("the diagnostic file in the home folder",
                             lambda: saved_files(self.client.home, ".json.gz"))
        with gzip.open(saved) as exported:
            self.assertIn(b"1.0.7", exported.read(), "the file does not name the version")
        self.screen.button("Export diagnostic file")
