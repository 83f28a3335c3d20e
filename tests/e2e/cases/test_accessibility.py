"""Every screen, sheet and dialog as a screen reader meets it, in English and in Chinese: each control
that takes a press has a role and a name in the language chosen, each dialog and sheet a name, and each
closes as a person closes it. One session per language walks a table of screens and lists every fault
it meets before it fails, so that one run names them all."""

import glob
import os
import re

from harness import BUTTON_ROLES, FIELD_ROLES, ClientCase, NotFound, eventually
from harness.screen import Atspi
from harness.session import SOURCE_DIR

_ENTRY = re.compile(r'\{"(\w+)",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}')
_LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
_ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


def _unescape(literal):
    return re.sub(r"\\(.)", lambda match: _ESCAPES.get(match.group(1), match.group(0)), literal)


def read_text_tables():
    """The client's own texts by key, per language, as its text tables hold them."""
    tables = {"en": {}, "zh": {}}
    for path in sorted(glob.glob(os.path.join(SOURCE_DIR, "app", "l10n", "texts", "*.cpp"))):
        with open(path, encoding="utf-8") as source_file:
            source = source_file.read()
        for language, array in (("en", "english"), ("zh", "chinese")):
            table = re.search(r"\b%s\[\]\s*=\s*\{(.*?)\n\};" % array, source, re.S)
            for key, literals in _ENTRY.findall(table.group(1) if table else ""):
                tables[language][key] = "".join(_unescape(part) for part in _LITERAL.findall(literals))
    return tables


class Texts:
    """The texts of one language, and what of the other language's texts must not show in it."""

    def __init__(self, tables, language):
        self.own = tables[language]
        self.keys = set(self.own)
        other = tables["zh" if language == "en" else "en"]
        # Only the Chinese walk looks for texts of the other language: English words (plan names, VIP)
        # stand in the Chinese texts too, where the two tables agree.
        foreign = set()
        if language == "zh":
            foreign = {text for key, text in other.items() if text.strip() and text != self.own.get(key)}
            foreign -= set(self.own.values())
        # A text with placeholders (%1) shows filled in.
        templates = {text for text in foreign if re.search(r"%\d", text)}
        self.foreign_texts = foreign - templates
        self.foreign_patterns = [re.compile(re.sub(r"%\d", lambda _: ".+", re.escape(text)) + "$", re.S) for text in templates]

    def __call__(self, key):
        return self.own[key]

    def foreign(self, shown):
        return shown in self.foreign_texts or any(pattern.match(shown) for pattern in self.foreign_patterns)


# A route is the steps from the shell to a screen: each step names its control by text key.
class Tab:
    def __init__(self, key):
        self.key = key

    def take(self, case, texts):
        case.screen.press(texts(self.key))
        case.screen.wait_for(texts(self.key), roles={"page tab"})


class Press:
    """The control named by the texts of these keys, one after another."""

    def __init__(self, *keys):
        self.keys = keys

    def take(self, case, texts):
        name = "".join(texts(key) for key in self.keys)
        # A longer text pushes a control further down in one language than in the other.
        case.screen.scroll_to(name, roles=BUTTON_ROLES)
        case.screen.press(name)


class PressContaining:
    """A control whose name holds one of these pieces of the demo backend's data (a ticket, a message,
    an announcement)."""

    def __init__(self, *pieces):
        self.pieces = pieces

    def take(self, case, texts):
        def showing():
            return next((control for piece in self.pieces for control in case.screen.find(contains=piece, roles=BUTTON_ROLES)
                         if control.enabled), None)

        eventually("a control holding one of %r" % (self.pieces,), showing).press()


class PressStartingWith(Press):
    """A control whose name begins with that text and goes on with data (the server card)."""

    def take(self, case, texts):
        start = "".join(texts(key) for key in self.keys)
        eventually("a control named %r..." % start, lambda: next(
            (control for control in case.screen.find(contains=start, roles=BUTTON_ROLES)
             if control.name.startswith(start) and control.enabled), None)).press()


class PressInDialog(Press):
    """The control of that name on the dialog, where the screen behind has one of the same name."""

    def take(self, case, texts):
        name = "".join(texts(key) for key in self.keys)
        eventually("%r on the dialog" % name, lambda: next(
            (control for control in case.screen.find(name, BUTTON_ROLES)
             if control.node.get_parent().get_role_name() == "dialog"), None)).press()


# How a person leaves the screen again.
class Back:
    def leave(self, case, texts):
        case.screen.press(texts("backAction"))

    take = leave


class Escape:
    def leave(self, case, texts):
        case.screen.key("Escape")


class PressToClose(Press):
    def leave(self, case, texts):
        self.take(case, texts)


class Visit:
    """A screen, sheet or dialog: how it is reached from the shell, the controls it must show (by text
    key), whether it is a dialog or sheet (which then must carry a name), and the steps back to the
    shell (the first closes it)."""

    def __init__(self, what, route, named, leave=(Back(),), dialog=False):
        self.what = what
        self.route = route
        self.named = named
        self.leave = leave
        self.dialog = dialog


HOME, PLANS, ME = Tab("shellHome"), Tab("shellPlans"), Tab("shellMe")
OPEN_TICKET = "Pages do not load once connected"
# The titles the home's announcement chip turns through, in both languages.
ANNOUNCEMENTS = ("Maintenance tonight", "New nodes in Tokyo", "Member-only routes", "今晚 23:00", "新增东京节点", "春季优惠",
                 "会员专属线路")
OWN_MESSAGE = "Nothing loads, see example.com"

SIGNED_IN_SCREENS = [
    Visit("home", [HOME], ["homeInviteFriends", "homeSupport", "homeFullScreenMap", "homeConnect"], leave=()),
    Visit("server list", [HOME, PressStartingWith("nodeFastestTitle")], ["serverListTabVip", "serverListTabSvip"]),
    Visit("full-screen map", [HOME, Press("homeFullScreenMap")], ["worldMapClose"], leave=(Escape(),)),
    Visit("announcements", [HOME, PressContaining(*ANNOUNCEMENTS)], ["backAction"]),
    Visit("app mode from home", [HOME, Press("homeModeGlobal")], ["backAction"]),
    Visit("invite friends", [HOME, Press("homeInviteFriends")], ["referralCopyCode", "referralShareQr"]),
    Visit("share QR sheet", [HOME, Press("homeInviteFriends"), Press("referralShareQr")], [], leave=(Escape(), Back()),
          dialog=True),
    Visit("reward rules", [HOME, Press("homeInviteFriends"), Press("rewardRulesTitle")], ["backAction"],
          leave=(Back(), Back())),
    Visit("redeem VIP", [HOME, Press("homeInviteFriends"), Press("referralRedeemVip")], ["backAction"],
          leave=(Back(), Back())),
    Visit("credit history", [HOME, Press("homeInviteFriends"), Press("creditHistoryAction")], ["backAction"],
          leave=(Back(), Back())),
    Visit("help center", [HOME, Press("homeSupport")], ["helpCenterMyTickets", "helpCenterContactUs"]),
    Visit("open ticket question", [HOME, Press("homeSupport"), Press("helpCenterContactUs")], ["ticketActiveDialogView"],
          leave=(Escape(), Back()), dialog=True),
    Visit("ticket list", [HOME, Press("homeSupport"), Press("helpCenterMyTickets")], ["ticketCreateTitle"],
          leave=(Back(), Back())),
    Visit("ticket detail", [HOME, Press("homeSupport"), Press("helpCenterMyTickets"), PressContaining(OPEN_TICKET)],
          ["ticketDetailCloseTooltip", "ticketDetailAttachImages", "ticketDetailSend"], leave=(Back(), Back(), Back())),
    Visit("message actions", [HOME, Press("homeSupport"), Press("helpCenterMyTickets"), PressContaining(OPEN_TICKET),
                              PressContaining(OWN_MESSAGE)], ["ticketMessageQuoteReply"], leave=(Escape(), Back(), Back(), Back()), dialog=True),
    Visit("close ticket question", [HOME, Press("homeSupport"), Press("helpCenterMyTickets"),
                                    PressContaining(OPEN_TICKET), Press("ticketDetailCloseTooltip")],
          ["ticketDetailCloseDialogCancel"], leave=(PressToClose("ticketDetailCloseDialogCancel"), Back(), Back(), Back()), dialog=True),
    # Once the open ticket is closed, a new one may be written.
    Visit("new ticket", [HOME, Press("homeSupport"), Press("helpCenterMyTickets"), PressContaining(OPEN_TICKET),
                         Press("ticketDetailCloseTooltip"), PressInDialog("ticketDetailCloseTooltip"), Back(), Back(),
                         Press("helpCenterContactUs")], ["ticketCreateTitleLabel"], leave=(Back(), Back())),
    Visit("plans", [PLANS], ["serverListTabVip", "serverListTabSvip"], leave=()),
    Visit("payment methods", [PLANS, PressContaining("30")], ["paymentAlipay"], leave=(Escape(),), dialog=True),
    Visit("checkout", [PLANS, PressContaining("30"), Press("paymentAlipay")], ["closeAction", "checkoutSupportLink"],
          leave=(PressToClose("closeAction"),)),
    Visit("me", [ME], ["profileMembership", "profileSettings"], leave=()),
    Visit("membership", [ME, Press("profileMembership")], ["backAction"]),
    Visit("invite friends from me", [ME, Press("profileInvite")], ["referralCopyCode"]),
    Visit("purchase history", [ME, Press("profilePurchases")], ["backAction"]),
    Visit("devices", [ME, Press("profileDevices")], ["devicesMenu"]),
    Visit("device actions", [ME, Press("profileDevices"), Press("devicesMenu")], ["devicesRename"], leave=(Escape(), Back())),
    Visit("rename device dialog", [ME, Press("profileDevices"), Press("devicesMenu"), Press("devicesRename")],
          ["devicesCancel"], leave=(Escape(), Back()), dialog=True),
    Visit("app mode", [ME, Press("profileAppMode")], ["backAction"]),
    Visit("settings", [ME, Press("profileSettings")], ["settingsThemeLight", "settingsThemeDark"]),
    Visit("service status", [ME, Press("profileServiceStatus")], ["serviceStatusExportRow", "serviceStatusRestoreRow"]),
    Visit("recovery code dialog", [ME, Press("profileServiceStatus"), Press("serviceStatusRestoreRow")],
          ["serviceStatusRestoreCancel", "serviceStatusRestoreConfirm"], leave=(Escape(), Back()), dialog=True),
    Visit("rate and suggest", [ME, Press("profileRate")], ["backAction"]),
    Visit("about", [ME, Press("profileAbout")], ["backAction"]),
]

INTRODUCTION = Visit("introduction", [], ["onboardingSkip", "onboardingNext"], leave=())

SIGNED_OUT_SCREENS = [
    Visit("login", [], ["loginButton", "loginGuest", "loginRemember", "loginShowPassword"], leave=()),
    Visit("register", [Press("loginRegisterPrompt", "loginRegisterLink")], ["registerButton"],
          leave=(PressToClose("registerSignInPrompt", "registerSignInLink"),)),
]


class ScreenWalk(ClientCase):
    time_limit_s = 900

    def setUp(self):
        super().setUp()
        self.faults = []

    # What a screen reader would meet on the screen showing now.

    def fault(self, visit, text):
        self.faults.append("%s: %s" % (visit.what, text))

    def check(self, visit, texts):
        items = self.screen.items()
        for key in visit.named:
            if not any(item.name == texts(key) and item.role in BUTTON_ROLES | FIELD_ROLES for item in items):
                self.fault(visit, "no control named %r (%s)" % (texts(key), key))
        dialogs = [item for item in items if item.role in ("dialog", "alert")]
        if visit.dialog and not dialogs:
            self.fault(visit, "no dialog on the bus")
        for item in items:
            try:
                self.check_item(visit, texts, item)
            except Exception:  # an item that went away while it was read
                continue

    def check_item(self, visit, texts, item):
        name, role = item.name, item.role
        action = item.node.get_action_iface()
        presses = action is not None and action.get_n_actions() > 0
        if role in ("dialog", "alert") and not name.strip():
            self.fault(visit, "a %s without a name" % role)
        # A scroll bar is named by what it scrolls, which Qt Quick does not tell.
        # A combo box shows its choice in a text of its own, which the box's name already carries.
        carried = role == "text" and item.node.get_parent().get_role_name() == "combo box"
        if (role in BUTTON_ROLES | FIELD_ROLES or presses and role != "scroll bar") and not carried:
            if not name.strip():
                self.fault(visit, "a %s without a name" % role)
            elif role in BUTTON_ROLES | FIELD_ROLES and not item.states().contains(Atspi.StateType.FOCUSABLE):
                self.fault(visit, "%s %r is not reached by Tab" % (role, name))
        for shown in (name, item.description):
            if shown in texts.keys or shown in ("undefined", "null"):
                self.fault(visit, "%s shows the raw %r" % (role, shown))
            elif shown and texts.foreign(shown):
                self.fault(visit, "%s %r is in the other language" % (role, shown))

    # The walk.

    def visit(self, visit, texts, back_to):
        try:
            for step in visit.route:
                step.take(self, texts)
            if visit.named:
                eventually("%r (%s) on %s" % (texts(visit.named[0]), visit.named[0], visit.what),
                           lambda: self.screen.find(texts(visit.named[0]), BUTTON_ROLES | FIELD_ROLES), timeout=20)
        except NotFound as error:
            self.fault(visit, "not reached, or without its control: %s; showing: %s"
                       % (str(error)[:200], self.screen.describe()[:300]))
            self.start_over(back_to)
            return
        self.check(visit, texts)
        if not visit.leave:
            return
        first, *rest = visit.leave
        headings = self.headings()
        try:
            first.leave(self, texts)
            if visit.dialog:
                eventually("the dialog to close", lambda: not self.screen.find(roles={"dialog"}), timeout=10)
            else:
                # The page underneath has a title of its own, or its own controls.
                eventually("%s to close" % visit.what, lambda: self.headings() != headings or not self.screen.find(
                    texts(visit.named[0]), BUTTON_ROLES | FIELD_ROLES), timeout=10)
        except NotFound as error:
            self.fault(visit, "does not close by %s: %s" % (type(first).__name__, str(error)[:300]))
            self.start_over(back_to)
            return
        try:
            for step in rest:
                step.leave(self, texts)
            back_to()
        except NotFound as error:
            self.fault(visit, "no way back to the shell: %s" % str(error)[:300])
            self.start_over(back_to)

    def headings(self):
        return [item.name for item in self.screen.find(roles={"heading", "page tab"})]

    def start_over(self, back_to):
        """After a fault that left the client somewhere unknown: started again, on the same data."""
        ended = self.client.process.poll()
        if ended is not None:
            self.faults.append("the client ended with status %s; its output ends: %s"
                               % (ended, open(self.client.output_path).read()[-300:]))
        self.client.restart()
        back_to()
        self.give_the_keyboard()

    def give_the_keyboard(self):
        """Keys go to the window that has the keyboard, which a click on a plain text gives it."""
        for tab in self.screen.find(self.texts("shellHome"), {"page tab"}):
            tab.press()
            self.screen.wait_for(self.texts("homeConnectedTime")).click()
            return
        self.screen.wait_for(roles={"heading"}).click()

    def walk(self, texts):
        self.texts = texts

        def at_the_shell():
            self.screen.wait_for(texts("shellHome"), roles={"page tab"}, timeout=20)

        self.give_the_keyboard()

        for visit in SIGNED_IN_SCREENS:
            self.visit(visit, texts, at_the_shell)
        self.screen.press(texts("shellMe"))
        self.screen.scroll_to(texts("profileLogOut"), roles=BUTTON_ROLES)
        self.screen.press(texts("profileLogOut"))

        def at_the_login():
            self.screen.wait_for(texts("loginButton"), roles=BUTTON_ROLES, timeout=20)

        at_the_login()
        for visit in SIGNED_OUT_SCREENS:
            self.visit(visit, texts, at_the_login)
        self.assertEqual(self.faults, [], "\n" + "\n".join(self.faults))

    def test_every_screen_in_english(self):
        self.texts = Texts(read_text_tables(), "en")
        self.visit(INTRODUCTION, self.texts, lambda: None)
        self.sign_in_to_home("vip", "vip-pass")
        self.walk(self.texts)

    def test_every_screen_in_chinese(self):
        self.sign_in_to_home("vip", "vip-pass")
        self.screen.press("Me")
        self.screen.press("Settings")
        self.screen.press("中文")
        self.screen.wait_for("浅色")
        self.screen.press("返回")
        self.walk(Texts(read_text_tables(), "zh"))
