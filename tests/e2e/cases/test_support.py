"""Support: the help center and its FAQ search, the ticket list, a new ticket with its diagnostic
bundle, and a ticket's conversation: a reply by polling, quote, recall, an image, closing it."""

from harness import FIELD_ROLES, ClientCase, eventually
from harness.flows import exposed, press_exposed

TICKETS = "/api/v1/tickets"
OPEN_TICKET = "Pages do not load once connected"
# The demo desk numbers tickets and messages from one counter: the open ticket, seeded last, is ticket-7.
OPEN_TICKET_PATH = TICKETS + "/ticket-7"


def part_names(request):
    return [part["name"] for part in (request["body"] or {}).get("parts", [])]


class HelpCenter(ClientCase):
    def test_the_faq_search_keeps_the_questions_that_match(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Support")
        self.screen.button("Contact Us")
        self.backend.wait_for_request("GET", "/api/v1/faq")
        search = exposed(self.screen, 'the FAQ search field "Search FAQ" in Help Center', name="Search FAQ",
                         roles=FIELD_ROLES)
        question = 'the FAQ entry "What if I cannot connect?"'
        exposed(self.screen, question, contains="What if I cannot connect?", roles=None)
        self.screen.type_into(search.name, "speed")
        self.screen.wait_gone(contains="What if I cannot connect?")
        self.screen.type_into(search.name, "CONNECT")
        exposed(self.screen, question, contains="What if I cannot connect?", roles=None)


class Tickets(ClientCase):
    def open_my_tickets(self, username, password):
        self.sign_in_to_home(username, password)
        self.screen.press("Support")
        self.screen.press("My Tickets")
        self.backend.wait_for_request("GET", TICKETS)

    def test_the_ticket_list_shows_the_accounts_four_tickets(self):
        self.open_my_tickets("vip", "vip-pass")
        self.screen.wait_for(roles={"list item"})
        self.assertEqual(len(self.screen.find(roles={"list item"})), 4, self.screen.describe())
        press_exposed(self.screen, 'the ticket "%s" in Support Tickets' % OPEN_TICKET, contains=OPEN_TICKET)
        self.backend.wait_for_request("GET", OPEN_TICKET_PATH)

    def test_a_new_ticket_goes_out_with_its_diagnostic_bundle(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Support")
        self.screen.press("Contact Us")
        bundle = self.screen.wait_for("Include diagnostic bundle (recommended)", roles={"check box"})
        self.assertTrue(bundle.checked, "the bundle is not offered by default")
        title = exposed(self.screen, 'the ticket title field "Title" in New Ticket', name="Title", roles=FIELD_ROLES)
        description = exposed(self.screen, 'the ticket description field "Description" in New Ticket',
                              name="Description", roles=FIELD_ROLES)
        self.screen.type_into(title.name, "Nothing loads in the evening")
        self.screen.type_into(description.name, "Since Monday no page loads after 20:00.")
        self.screen.press("Submit Ticket")
        [created] = self.backend.wait_for_request("POST", TICKETS)
        self.assertEqual(created["status"], 201)
        # The bundle follows the new ticket as a message of its own.
        [upload] = eventually("the diagnostic bundle at the demo backend", lambda: [
            each for each in self.backend.requests("POST") if each["path"].endswith("/messages/diagnostic")])
        self.assertEqual(upload["status"], 201)
        self.assertIn("bundle", part_names(upload), upload["body"])

    def test_a_reply_comes_by_polling_and_a_message_is_quoted_recalled_and_the_ticket_closed(self):
        self.open_my_tickets("vip", "vip-pass")
        press_exposed(self.screen, 'the ticket "%s" in Support Tickets' % OPEN_TICKET, contains=OPEN_TICKET)
        composer = exposed(self.screen, 'the message field "Type a message..." of a ticket', name="Type a message...",
                           roles=FIELD_ROLES)
        self.screen.type_into(composer.name, "I use the Tokyo node.")
        press_exposed(self.screen, 'the send button "Send" of a ticket', name="Send")
        [sent] = self.backend.wait_for_request("POST", OPEN_TICKET_PATH + "/messages")
        self.assertIn("I use the Tokyo node.", str(sent["body"]))
        # The demo desk answers a few seconds after each message; the open ticket polls for it.
        self.backend.wait_for_request("GET", OPEN_TICKET_PATH + "/messages/poll", since=self.backend.mark())
        exposed(self.screen, "the support reply in the conversation", contains="Thanks", roles=None, timeout=60)

        press_exposed(self.screen, 'the own message "I use the Tokyo node." (long press for its actions)',
                      contains="I use the Tokyo node.")
        self.screen.press("Quote reply")
        self.screen.type_into(composer.name, "Still the same.")
        press_exposed(self.screen, 'the send button "Send" of a ticket', name="Send")

        press_exposed(self.screen, 'the own message "Still the same."', contains="Still the same.")
        self.screen.press("Recall")
        eventually("the recall at the demo backend", lambda: [each for each in self.backend.requests("POST")
                                                               if each["path"].endswith("/recall")])
        self.screen.wait_for(contains="This message was recalled", roles=None)

        press_exposed(self.screen, 'the close button "Close Ticket" of a ticket', name="Close Ticket")
        # The question's confirm button carries the same words.
        self.screen.wait_for("Cancel", roles={"push button"})
        [confirm] = [each for each in self.screen.find("Close Ticket", roles={"push button"})
                     if each.node.get_parent().get_role_name() == "dialog"]
        confirm.press()
        [closed] = self.backend.wait_for_request("PATCH", OPEN_TICKET_PATH + "/close")
        self.assertEqual(closed["status"], 200)

    def test_the_image_picker_opens_and_cancelling_it_leaves_the_ticket_usable(self):
        self.open_my_tickets("vip", "vip-pass")
        press_exposed(self.screen, 'the ticket "%s" in Support Tickets' % OPEN_TICKET, contains=OPEN_TICKET)
        press_exposed(self.screen, 'the image button "Attach images" of a ticket', name="Attach images")
        # The picker opens (it once crashed the client) and cancelling it leaves the ticket usable.
        self.screen.wait_for("Cancel", roles={"push button"})
        self.session.screenshot("support-image-picker")
        # Qt 6.4's file dialog takes a click on its buttons, not their accessible press.
        self.screen.wait_for("Cancel", roles={"push button"}).click()
        self.screen.wait_gone("Cancel")
        self.screen.button("Attach images")
        self.assertIsNone(self.client.process.poll(), "the client ended at the image picker")
