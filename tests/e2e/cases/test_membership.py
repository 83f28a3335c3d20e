"""Membership: the tier choice on the bus, a plan bought through the checkout and its pay link, the success sheet,
the purchase history with its receipts, and an unpaid order paid after all."""

from harness import ClientCase, eventually
from harness.flows import wait_for_pay_link

ORDERS = "/api/v1/payments/orders"


class Membership(ClientCase):
    def open_purchase_history(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Me")
        self.screen.press("Purchase History")

    def pay_on_the_phone(self, count=1):
        """Opens the newest order's pay link, as the phone that scanned the checkout's code does."""
        order_id, account, link = wait_for_pay_link(self.backend, count)
        self.assertEqual(account, "demo")
        status, page = self.backend.open_link(link)
        self.assertEqual(status, 200, page)
        return order_id

    def wait_for_the_success_sheet(self, order_id):
        """The success sheet's Done, once the checkout has read the order as paid."""
        done = self.screen.wait_for("Done", roles={"push button"})
        self.assertEqual(done.node.get_parent().get_role_name(), "dialog", "Done is not on a sheet")
        self.assertTrue(self.backend.requests("GET", "%s/%s/status" % (ORDERS, order_id)))
        return done

    def test_a_plan_is_paid_through_the_pay_link_with_one_order_per_tap(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Plans")
        # The tier selector says which tier's plans show: a free account is offered VIP first.
        vip, svip = (self.screen.wait_for(tier, roles={"radio button"}) for tier in ("VIP", "SVIP"))
        self.assertEqual((vip.checked, svip.checked), (True, False))
        self.screen.wait_for(contains="30 Days", roles={"push button"}).press()
        self.screen.press("Alipay")
        order_id = self.pay_on_the_phone()
        [order] = self.backend.requests("POST", ORDERS)
        self.assertEqual((order["status"], order["body"]["planCode"], order["body"]["method"]),
                         (201, "vip_30", "alipay"))

        done = self.wait_for_the_success_sheet(order_id)
        done.press()
        self.screen.wait_gone("Done")
        self.assertEqual(len(self.backend.requests("POST", ORDERS)), 1, "one tap made more than one order")

    def test_an_unpaid_order_is_continued_paid_and_the_success_sheet_stays_until_done(self):
        self.open_purchase_history()
        self.screen.press("Continue payment")
        order_id = self.pay_on_the_phone()
        # The pending sample order is for SVIP Monthly: continuing it orders that plan again.
        [order] = self.backend.requests("POST", ORDERS)
        self.assertEqual((order["status"], order["body"]["planCode"]), (201, "svip_30"))

        done = self.wait_for_the_success_sheet(order_id)
        self.session.screenshot("membership-success-sheet")
        # Nothing but Done closes the success sheet.
        self.screen.key("Escape")
        self.assertTrue(self.screen.shows("Done"), "Escape closed the success sheet")
        done.press()
        self.screen.wait_gone("Done")
        # The checkout is gone with the sheet: the purchase history is on top again.
        self.screen.wait_for("Continue payment")
        self.assertEqual(len(self.backend.requests("POST", ORDERS)), 1)

    def test_a_paid_order_opens_its_receipt(self):
        self.open_purchase_history()
        self.screen.wait_for("Continue payment")
        record = self.screen.wait_for(contains="SVIP 季卡", roles={"push button"})
        self.assertIn("Paid", record.name, "the record does not say it is paid")
        record.press()
        self.screen.wait_for(contains="Order details", roles={"dialog", "label"})
        self.screen.press("Done")
        self.screen.wait_gone("Done")
        eventually("the purchase history back", lambda: self.screen.shows("Continue payment"))
        self.assertEqual(self.backend.requests("POST", ORDERS), [], "a receipt made an order")


class Tiers(ClientCase):
    def test_the_chosen_tier_is_told_to_a_screen_reader_and_shows_its_prices(self):
        self.sign_in_to_home("demo", "demo-pass")
        self.screen.press("Plans")

        def tier(name):
            return self.screen.wait_for(name, roles={"radio button"})

        eventually("VIP chosen first", lambda: tier("VIP").checked and not tier("SVIP").checked)
        self.screen.press("SVIP")
        eventually("SVIP chosen", lambda: tier("SVIP").checked and not tier("VIP").checked)
        self.screen.wait_for(contains="¥45")
        # A second press on the chosen tier leaves it chosen.
        self.screen.press("SVIP")
        eventually("SVIP still chosen", lambda: tier("SVIP").checked)
        self.assertFalse(tier("VIP").checked)
