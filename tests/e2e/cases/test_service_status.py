"""Service status: the status channels, a recovery code pasted from the status page, and the diagnostic
file saved where the person picks."""

import base64
import gzip
import json
import os
import re

from harness import FIELD_ROLES, ClientCase, eventually
from harness.flows import copy_to_clipboard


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

    def recovery_code_of_the_status_page(self):
        """The code the demo backend's status page shows, as a person reads it in a browser."""
        status, page = self.backend.open_link(self.backend.origin + "/demo/status")
        self.assertEqual(status, 200, page)
        return re.search(r'<pre id="recovery-code">([^<]+)</pre>', page).group(1).strip()

    def restore_with(self, code):
        """Copies code, opens "Paste recovery code" (which takes the clipboard's text) and presses Restore."""
        copy_to_clipboard(self.client, code)
        self.screen.press("Paste recovery code")
        field = self.screen.wait_for("Paste the recovery code here", roles=FIELD_ROLES)
        eventually("the copied code in the field", lambda: field.text() == code)
        self.screen.press("Restore")
        self.screen.wait_gone("Restore")

    def test_the_status_pages_recovery_code_restores_access_and_a_forged_one_does_not(self):
        self.open_service_status()
        code = self.recovery_code_of_the_status_page()
        forged = json.loads(base64.b64decode(code))
        forged["mirrors"] = ["https://forged.invalid"]
        forged_code = base64.b64encode(json.dumps(forged).encode()).decode()
        for pasted, answer in ((forged_code, "Invalid or unverified recovery code."), (code, "Access restored.")):
            with self.subTest(answer=answer):
                self.restore_with(pasted)
                self.screen.wait_for(answer)
