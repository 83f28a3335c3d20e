"""Every screen, sheet and dialog as a screen reader meets it, in English and in Chinese: each control
that takes a press has a role and a name in the language chosen, each dialog and sheet a name, and each
closes as a person closes it. The controls a screen lists act exactly once when a screen reader presses
them and when Space or Enter does: one page, one dialog, one request. One session per language walks a
table of screens (signed in as each account whose screens differ, and signed out) and lists every fault
it meets before it fails, so that one run names them all; the update offers have sessions of their own."""

import glob
import os
import re
import time

from harness import BUTTON_ROLES, FIELD_ROLES, ClientCase, NotFound, eventually
from harness.flows import wait_for_pay_link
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

    def name(self, texts):
        return "".join(texts(key) for key in self.keys)

    def find(self, case, texts):
        name = self.name(texts)
        # A longer text pushes a control further down in one language than in the other; a press
        # further down the same screen left it above.
        try:
            case.screen.scroll_to(name, roles=BUTTON_ROLES, timeout=15)
        except NotFound:
            case.screen.scroll_to(name, roles=BUTTON_ROLES, upward=True)
        return eventually("%r to be pressable" % name, lambda: next(
            (control for control in case.screen.find(name, BUTTON_ROLES) if control.enabled), None))

    def take(self, case, texts):
        self.find(case, texts).press()

    def matches(self, item, texts):
        return item.name == self.name(texts)


class PressContaining(Press):
    """A control whose name holds one of these pieces of the demo backend's data (a ticket, a message,
    an announcement)."""

    def __init__(self, *pieces):
        self.pieces = pieces

    def pieces_in(self, texts):
        return self.pieces

    def name(self, texts):
        return "/".join(self.pieces_in(texts))

    def find(self, case, texts):
        pieces = self.pieces_in(texts)

        def showing():
            return next((control for piece in pieces for control in case.screen.find(contains=piece, roles=BUTTON_ROLES)
                         if control.enabled), None)

        return eventually("a control holding one of %r" % (pieces,), showing)

    def matches(self, item, texts):
        return any(piece in item.name for piece in self.pieces_in(texts))


class PressHolding(PressContaining):
    """A control whose name holds the text of that key among its data (a paid order)."""

    def __init__(self, key):
        self.key = key

    def pieces_in(self, texts):
        return (texts(self.key),)


class PressStartingWith(Press):
    """A control whose name begins with that text and goes on with data (the server card)."""

    def find(self, case, texts):
        start = self.name(texts)
        return eventually("a control named %r..." % start, lambda: next(
            (control for control in case.screen.find(contains=start, roles=BUTTON_ROLES)
             if control.name.startswith(start) and control.enabled), None))


class PressInDialog(Press):
    """The control of that name on the dialog, where the screen behind has one of the same name."""

    def find(self, case, texts):
        name = self.name(texts)
        return eventually("%r on the dialog" % name, lambda: next(
            (control for control in case.screen.find(name, BUTTON_ROLES)
             if control.node.get_parent().get_role_name() == "dialog"), None))


class SeeGone:
    """What a person waits to see before going on: the controls of that key gone (a ticket shown closed)."""

    def __init__(self, key):
        self.key = key

    def take(self, case, texts):
        case.screen.wait_gone(texts(self.key), roles=BUTTON_ROLES)


class TapTheVersion:
    """Seven taps on About's version, which opens the log viewer: a pointer's way in, kept from
    everyone else on purpose."""

    def take(self, case, texts):
        version = case.screen.wait_for(contains="1.0.", roles={"label", "static"})
        for _ in range(7):
            version.click()


class PaidOnThePhone:
    """The newest order paid, as the phone that scanned the checkout's code pays it; once."""

    def __init__(self):
        self.paid = set()

    def take(self, case, texts):
        _, _, link = wait_for_pay_link(case.backend)
        if link in self.paid:
            return
        status, page = case.backend.open_link(link)
        if status != 200:
            raise NotFound("the pay link answered %s: %s" % (status, page[:200]))
        self.paid.add(link)


class SignInAs:
    """From the login screen: the account typed in and "Sign In" pressed."""

    def __init__(self, username):
        self.username = username

    def take(self, case, texts):
        case.screen.type_into(texts("loginUsername"), self.username)
        case.screen.type_into_password(self.username + "-pass")
        case.screen.press(texts("loginButton"))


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


# What one press of a control must do, exactly once, whether a screen reader presses it or Space or
# Enter does once Tab has brought the focus to it.
ACTION, SPACE, ENTER = "its press action", "Space", "Enter"
EVERY_WAY = (ACTION, SPACE, ENTER)
# How long a control that acts twice is given to show its second act.
SETTLE_S = 1.0


class Act:
    """`reopen`: where the press took the screen away, the walk goes back to it for the next way."""

    reopen = True

    def __init__(self, control, ways=EVERY_WAY):
        self.control = Press(control) if isinstance(control, str) else control
        self.ways = ways

    def what(self, texts):
        return "%r (%s)" % (self.control.name(texts), type(self).__name__)


class Pushes(Act):
    """A page: exactly one, so that one step back returns to the screen pressed from."""

    def __init__(self, control, back=Back(), ways=EVERY_WAY):
        super().__init__(control, ways)
        self.back = back

    def act(self, case, texts, way):
        before = case.headings()
        case.press_by(self.control.find(case, texts), way)
        eventually("a page to open", lambda: case.headings() != before, timeout=20)
        time.sleep(SETTLE_S)
        self.back.leave(case, texts)
        try:
            eventually("the screen pressed from", lambda: case.headings() == before, timeout=10)
        except NotFound:
            raise NotFound("one step back shows %r, not the screen pressed from %r: more than one page opened"
                           % (case.headings(), before)) from None


class OncePushes(Pushes):
    """A page, from a screen that shows once (a note that goes by itself): pressed once, by a screen reader."""

    reopen = False

    def __init__(self, control):
        super().__init__(control, ways=(ACTION,))


DIALOG_ROLES = {"dialog", "alert"}
MENU_ROLES = {"popup menu", "menu"}


class Opens(Act):
    """A dialog or sheet (or a menu, by its roles): exactly one, which one close (Escape unless told)
    takes away again."""

    def __init__(self, control, close=Escape(), ways=EVERY_WAY, roles=DIALOG_ROLES):
        super().__init__(control, ways)
        self.close, self.roles = close, roles

    def act(self, case, texts, way):
        def count():
            return len(case.screen.find(roles=self.roles))

        before = count()
        case.press_by(self.control.find(case, texts), way)
        eventually("a %s to open" % "/".join(sorted(self.roles)), lambda: count() > before, timeout=20)
        time.sleep(SETTLE_S)
        opened = count() - before
        self.close.leave(case, texts)
        eventually("it to close", lambda: count() < before + opened, timeout=10)
        if opened != 1:
            raise NotFound("%d dialogs opened" % opened)


class Closes(Act):
    """The dialog it stands on goes: the walk opens it again for the next way."""

    def act(self, case, texts, way):
        before = len(case.dialogs())
        case.press_by(self.control.find(case, texts), way)
        eventually("the dialog to close", lambda: len(case.dialogs()) < before, timeout=10)


class Sends(Act):
    """Exactly one request to the demo backend; `then` are the steps back to the screen pressed from."""

    def __init__(self, control, method, path, then=(), ways=EVERY_WAY):
        super().__init__(control, ways)
        self.method, self.path, self.then = method, re.compile(path), then

    def act(self, case, texts, way):
        mark = case.backend.mark()

        def sent():
            return [each for each in case.backend.requests_since(mark, self.method) if self.path.fullmatch(each["path"])]

        case.press_by(self.control.find(case, texts), way)
        eventually("%s %s at the demo backend" % (self.method, self.path.pattern), sent, timeout=20)
        time.sleep(SETTLE_S)
        count = len(sent())
        for step in self.then:
            step.leave(case, texts)
        if count != 1:
            raise NotFound("%d requests %s %s went out" % (count, self.method, self.path.pattern))


class Toggles(Act):
    """Its check turns over once (twice would leave it as it was); pressed again, it turns back. Space
    turns a check box over; Enter is the dialog's, as on the desktop."""

    def __init__(self, control, ways=(ACTION, SPACE)):
        super().__init__(control, ways)

    def act(self, case, texts, way):
        was = self.control.find(case, texts).checked
        case.press_by(self.control.find(case, texts), way)
        eventually("the check to turn over", lambda: self.control.find(case, texts).checked != was, timeout=10)
        time.sleep(SETTLE_S)
        if self.control.find(case, texts).checked == was:
            raise NotFound("the check turned over and back")
        self.control.find(case, texts).press()
        eventually("the check to turn back", lambda: self.control.find(case, texts).checked == was, timeout=10)


class Renames(Act):
    """It turns into the control of the other name (the password's eye), and back when pressed again."""

    def __init__(self, control, into, ways=EVERY_WAY):
        super().__init__(control, ways)
        self.into = Press(into)

    def act(self, case, texts, way):
        case.press_by(self.control.find(case, texts), way)
        turned = eventually("%r" % self.into.name(texts), lambda: case.screen.find(self.into.name(texts), BUTTON_ROLES),
                            timeout=10)
        time.sleep(SETTLE_S)
        if not case.screen.find(self.into.name(texts), BUTTON_ROLES):
            raise NotFound("it turned into %r and back" % self.into.name(texts))
        turned[0].press()
        eventually("%r again" % self.control.name(texts), lambda: case.screen.find(self.control.name(texts), BUTTON_ROLES),
                   timeout=10)


class TurnsPanels(Act):
    """The introduction's Next: one panel further per press, the last showing its own button."""

    reopen = False

    def __init__(self, control, panels, last):
        super().__init__(control)
        self.panels, self.last = panels, last

    def act(self, case, texts, way):
        before = case.panel_showing(texts, self.panels)
        case.press_by(self.control.find(case, texts), way)
        expected = before + 1
        if expected == len(self.panels) - 1:
            case.screen.wait_for(texts(self.last), roles=BUTTON_ROLES, timeout=10)
        eventually("panel %d" % (expected + 1), lambda: case.panel_showing(texts, self.panels) != before, timeout=10)
        time.sleep(SETTLE_S)
        showing = case.panel_showing(texts, self.panels)
        if showing != expected:
            raise NotFound("it went from panel %d to panel %d" % (before + 1, showing + 1))


class LeavesTheRoad(Act):
    """Not pressed by the walk: where it leads, its own family follows it (log out, pay, update)."""

    def __init__(self, control, why):
        super().__init__(control, ways=())
        self.why = why

    def check(self, case, texts):
        self.control.find(case, texts)


class Visit:
    """A screen, sheet or dialog: how it is reached from the shell, the controls it must show (by text
    key), whether it is a dialog or sheet (which then must carry a name), the steps back to the shell
    (the first closes it), and what its controls must do when pressed. `shown` are pieces of data
    that controls must be named with (the devices a check box signs out); `disabled` are the controls
    that show as disabled there and must say so (by text key, or a control holding data)."""

    def __init__(self, what, route, named, leave=(Back(),), dialog=False, presses=(), shown=(), disabled=()):
        self.what = what
        self.disabled = disabled
        self.route = route
        self.named = named
        self.leave = leave
        self.dialog = dialog
        self.presses = presses
        self.shown = shown


HOME, PLANS, ME = Tab("shellHome"), Tab("shellPlans"), Tab("shellMe")
OPEN_TICKET = "Pages do not load once connected"
TICKET_WITH_AN_IMAGE = "Slow speed in the evening"
# The titles the home's announcement chip turns through, in both languages.
ANNOUNCEMENTS = ("Maintenance tonight", "New nodes in Tokyo", "Member-only routes", "今晚 23:00", "新增东京节点", "春季优惠",
                 "会员专属线路")
OWN_MESSAGE = "Nothing loads, see example.com"
SUPPORT_TICKETS = [HOME, Press("homeSupport"), Press("helpCenterMyTickets")]
ORDERS = r"/api/v1/payments/orders"
# The devices of the account over its device limit.
CROWDED_DEVICES = ("Office PC", "Home laptop", "Living room", "Old desktop", "Chrome on a Mac")

SIGNED_IN_SCREENS = [
    Visit("home", [HOME], ["homeInviteFriends", "homeSupport", "homeFullScreenMap", "homeConnect"], leave=(),
          presses=[Pushes("homeInviteFriends"), Pushes("homeSupport"), Pushes("homeFullScreenMap", back=Escape()),
                   Pushes("homeModeGlobal"), Pushes(PressStartingWith("nodeFastestTitle")),
                   LeavesTheRoad("homeConnect", "brings the tunnel up: the connection family")]),
    Visit("server list", [HOME, PressStartingWith("nodeFastestTitle")], ["serverListTabVip", "serverListTabSvip"]),
    Visit("full-screen map", [HOME, Press("homeFullScreenMap")], ["worldMapClose"], leave=(Escape(),)),
    Visit("announcements", [HOME, PressContaining(*ANNOUNCEMENTS)], ["backAction"]),
    Visit("app mode from home", [HOME, Press("homeModeGlobal")], ["backAction"]),
    Visit("invite friends", [HOME, Press("homeInviteFriends")], ["referralCopyCode", "referralShareQr"],
          presses=[Opens("referralShareQr"), Pushes("rewardRulesTitle"), Pushes("referralRedeemVip"),
                   Pushes("creditHistoryAction")]),
    Visit("share QR sheet", [HOME, Press("homeInviteFriends"), Press("referralShareQr")], [], leave=(Escape(), Back()),
          dialog=True),
    Visit("reward rules", [HOME, Press("homeInviteFriends"), Press("rewardRulesTitle")], ["backAction"],
          leave=(Back(), Back())),
    Visit("redeem VIP", [HOME, Press("homeInviteFriends"), Press("referralRedeemVip")], ["backAction"],
          leave=(Back(), Back())),
    Visit("credit history", [HOME, Press("homeInviteFriends"), Press("creditHistoryAction")], ["backAction"],
          leave=(Back(), Back())),
    Visit("help center", [HOME, Press("homeSupport")], ["helpCenterMyTickets", "helpCenterContactUs"],
          presses=[Pushes("helpCenterMyTickets"), Opens("helpCenterContactUs")]),
    Visit("open ticket question", [HOME, Press("homeSupport"), Press("helpCenterContactUs")], ["ticketActiveDialogView"],
          leave=(Escape(), Back()), dialog=True),
    Visit("ticket list", SUPPORT_TICKETS, ["ticketCreateTitle"], leave=(Back(), Back()),
          presses=[Pushes(PressContaining(OPEN_TICKET))]),
    Visit("ticket detail", SUPPORT_TICKETS + [PressContaining(OPEN_TICKET)],
          ["ticketDetailCloseTooltip", "ticketDetailAttachImages", "ticketDetailSend"], leave=(Back(), Back(), Back()),
          presses=[Opens("ticketDetailCloseTooltip", close=PressToClose("ticketDetailCloseDialogCancel")),
                   Opens(PressContaining(OWN_MESSAGE))]),
    Visit("message actions", SUPPORT_TICKETS + [PressContaining(OPEN_TICKET), PressContaining(OWN_MESSAGE)],
          ["ticketMessageQuoteReply"], leave=(Escape(), Back(), Back(), Back()), dialog=True),
    Visit("close ticket question", SUPPORT_TICKETS + [PressContaining(OPEN_TICKET), Press("ticketDetailCloseTooltip")],
          ["ticketDetailCloseDialogCancel"], leave=(PressToClose("ticketDetailCloseDialogCancel"), Back(), Back(), Back()),
          dialog=True, presses=[Closes("ticketDetailCloseDialogCancel")]),
    Visit("ticket with an image", SUPPORT_TICKETS + [PressContaining(TICKET_WITH_AN_IMAGE)], ["imageFallback"],
          leave=(Back(), Back(), Back()), presses=[Opens("imageFallback")]),
    Visit("image viewer", SUPPORT_TICKETS + [PressContaining(TICKET_WITH_AN_IMAGE), Press("imageFallback")],
          ["closeAction"], leave=(Escape(), Back(), Back(), Back()), dialog=True, presses=[Closes("closeAction")]),
    # Once the open ticket is closed, a new one may be written.
    Visit("new ticket", SUPPORT_TICKETS + [PressContaining(OPEN_TICKET), Press("ticketDetailCloseTooltip"),
                                           PressInDialog("ticketDetailCloseTooltip"), SeeGone("ticketDetailCloseTooltip"),
                                           Back(), Back(), Press("helpCenterContactUs")], ["ticketCreateTitleLabel"],
          leave=(Back(), Back())),
    Visit("plans", [PLANS], ["serverListTabVip", "serverListTabSvip"], leave=(),
          presses=[Opens(PressContaining("30"))]),
    Visit("payment methods", [PLANS, PressContaining("30")], ["paymentAlipay"], leave=(Escape(),), dialog=True,
          presses=[Sends("paymentAlipay", "POST", ORDERS, then=(PressToClose("closeAction"),))]),
    Visit("checkout", [PLANS, PressContaining("30"), Press("paymentAlipay")], ["closeAction", "checkoutSupportLink"],
          leave=(PressToClose("closeAction"),), presses=[LeavesTheRoad("checkoutIvePaid", "asks for the order's state, which the checkout polls as well")]),
    Visit("me", [ME], ["profileMembership", "profileSettings"], leave=(),
          presses=[Pushes(key) for key in ("profileMembership", "profileInvite", "profilePurchases", "profileDevices",
                                           "profileAppMode", "profileSettings", "profileServiceStatus", "profileRate",
                                           "profileAbout")]
          + [LeavesTheRoad("profileLogOut", "signs out: the walk's last step")]),
    Visit("membership", [ME, Press("profileMembership")], ["backAction"]),
    Visit("invite friends from me", [ME, Press("profileInvite")], ["referralCopyCode"]),
    Visit("purchase history", [ME, Press("profilePurchases")], ["backAction"]),
    Visit("receipt", [ME, PaidOnThePhone(), Press("profilePurchases"), PressHolding("recordsStatusPaid")], ["paymentDone"],
          leave=(PressToClose("paymentDone"), Back()), dialog=True, presses=[Closes("paymentDone")]),
    Visit("devices", [ME, Press("profileDevices")], ["devicesMenu"], presses=[Opens("devicesMenu", roles=MENU_ROLES)]),
    Visit("device actions", [ME, Press("profileDevices"), Press("devicesMenu")], ["devicesRename"], leave=(Escape(), Back()),
          presses=[Opens("devicesRename")]),
    Visit("rename device dialog", [ME, Press("profileDevices"), Press("devicesMenu"), Press("devicesRename")],
          ["devicesCancel"], leave=(Escape(), Back()), dialog=True, presses=[Closes("devicesCancel")]),
    Visit("app mode", [ME, Press("profileAppMode")], ["backAction"]),
    Visit("settings", [ME, Press("profileSettings")], ["settingsThemeLight", "settingsThemeDark"]),
    Visit("service status", [ME, Press("profileServiceStatus")], ["serviceStatusExportRow", "serviceStatusRestoreRow"],
          presses=[Opens("serviceStatusRestoreRow")]),
    Visit("recovery code dialog", [ME, Press("profileServiceStatus"), Press("serviceStatusRestoreRow")],
          ["serviceStatusRestoreCancel", "serviceStatusRestoreConfirm"], leave=(Escape(), Back()), dialog=True,
          presses=[Closes("serviceStatusRestoreCancel")]),
    Visit("rate and suggest", [ME, Press("profileRate")], ["backAction"]),
    Visit("about", [ME, Press("profileAbout")], ["backAction"]),
    # Without a connection there are no lines to copy.
    Visit("log viewer", [ME, Press("profileAbout"), TapTheVersion()], ["xrayLogCopy"], leave=(Back(), Back()),
          disabled=["xrayLogCopy"]),
]

INTRODUCTION = Visit("introduction", [], ["onboardingSkip", "onboardingNext"], leave=(),
                     presses=[TurnsPanels("onboardingNext", ["onboarding%dTitle" % number for number in range(1, 5)],
                                          last="onboardingStart")])

SIGNED_OUT_SCREENS = [
    Visit("login", [], ["loginButton", "loginGuest", "loginRemember", "loginShowPassword"], leave=(),
          presses=[Toggles("loginRemember"), Renames("loginShowPassword", into="loginHidePassword"),
                   Pushes(Press("loginRegisterPrompt", "loginRegisterLink"),
                          back=PressToClose("registerSignInPrompt", "registerSignInLink")),
                   LeavesTheRoad("loginGuest", "enters as a guest: the sign-in family")]),
    Visit("register", [Press("loginRegisterPrompt", "loginRegisterLink")], ["registerButton"],
          leave=(PressToClose("registerSignInPrompt", "registerSignInLink"),)),
    # The free account's one other device: its box is ticked and fixed.
    Visit("device conflict, free account", [SignInAs("full")], ["conflictCancel", "conflictConfirmFree"],
          leave=(PressToClose("conflictCancel"),), dialog=True, shown=["Old laptop"],
          disabled=[PressContaining("Old laptop")],
          presses=[Closes("conflictCancel"), LeavesTheRoad("conflictConfirmFree", "signs the other device out")]),
    Visit("device conflict, over the limit", [SignInAs("crowded")], ["conflictCancel", "conflictConfirm"],
          leave=(PressToClose("conflictCancel"),), dialog=True, shown=CROWDED_DEVICES,
          presses=[Toggles(PressContaining("Office PC"))]),
]

# The free account whose data is used up: Connect meets the quota wall.
DATA_USED_UP_SCREENS = [
    Visit("home, data used up", [HOME], ["homeConnect"], leave=(), presses=[Opens("homeConnect")]),
    Visit("quota wall", [HOME, Press("homeConnect")], ["gateViewMembership", "gateWallLater"], leave=(Escape(),),
          dialog=True, presses=[Pushes("gateViewMembership"), Closes("gateWallLater")]),
]

# The free account whose data runs low: a note after signing in, for a few seconds.
DATA_RUNNING_LOW_SCREENS = [
    Visit("data running low", [], ["gateViewMembership"], leave=(), presses=[OncePushes("gateViewMembership")]),
]

# Each account the walk signs in as, and what it visits signed in; signed out in between.
ACCOUNTS = [("vip", SIGNED_IN_SCREENS), ("usedup", DATA_USED_UP_SCREENS), ("nearly", DATA_RUNNING_LOW_SCREENS)]

UPDATE_OFFER = Visit("update offer", [], ["updateLater", "updateNow"], leave=(PressToClose("updateLater"),), dialog=True,
                     presses=[LeavesTheRoad("updateNow", "downloads and installs: the update family")])
FORCED_UPDATE = Visit("forced update", [], ["updateNow"], leave=(), dialog=True,
                      presses=[LeavesTheRoad("updateNow", "downloads and installs: the update family")])

# The system language a client meets at its first start, which picks the language it starts in.
SYSTEM_LANGUAGES = {"en": "en_US.UTF-8", "zh": "zh_CN.UTF-8"}


class ScreenWalk(ClientCase):
    time_limit_s = 1800
    start_client = False

    def setUp(self):
        super().setUp()
        self.faults = []
        self.pressing = False

    def start(self, language):
        """The client's first start on a system in that language; the texts it shows."""
        locale = SYSTEM_LANGUAGES[language]
        self.client.environment.update(LANG=locale, LC_ALL=locale, LANGUAGE=language)
        self.client.start()
        self.texts = Texts(read_text_tables(), language)
        return self.texts

    # What a screen reader would meet on the screen showing now.

    def fault(self, visit, text):
        # Told at once as well: the whole walk takes a while.
        self.faults.append("%s: %s" % (visit.what, text))
        print("fault: " + self.faults[-1], flush=True)

    def check(self, visit, texts):
        items = self.screen.items()
        for key in visit.named:
            if not any(item.name == texts(key) and item.role in BUTTON_ROLES | FIELD_ROLES for item in items):
                self.fault(visit, "no control named %r (%s)" % (texts(key), key))
        for piece in visit.shown:
            if not any(piece in item.name and item.role in BUTTON_ROLES for item in items):
                self.fault(visit, "no control named with %r" % piece)
        for control in visit.disabled:
            control = Press(control) if isinstance(control, str) else control
            if any(control.matches(item, texts) and item.enabled for item in items if item.role in BUTTON_ROLES):
                self.fault(visit, "%r shows disabled but is reported enabled" % control.name(texts))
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

    # Pressing.

    def press_by(self, item, way):
        """Presses the control as a screen reader does, or gives it the focus and presses the key."""
        if way == ACTION:
            item.press()
            return
        # A dialog still opening gives the focus to its own first field once it stands: the key would go there.
        item.settled_centre()
        if not item.grab_focus():
            raise NotFound("%r does not take the keyboard focus" % item)
        eventually("%r to have the keyboard focus" % item, lambda: item.states().contains(Atspi.StateType.FOCUSED),
                   timeout=10)
        self.screen.key("space" if way == SPACE else "Return")

    def press_each(self, visit, texts, back_to):
        for press in visit.presses:
            if isinstance(press, LeavesTheRoad):
                try:
                    press.check(self, texts)
                except NotFound as error:
                    self.fault(visit, "%s: %s" % (press.what(texts), error))
            for way in press.ways:
                try:
                    press.act(self, texts, way)
                    if press.reopen and not self.showing(visit, texts):
                        self.return_to(visit, texts, back_to, visit.leave[1:])
                except Exception as error:  # the press's fault, or an item gone while it was read
                    self.fault(visit, "%s by %s: %s" % (press.what(texts), way, str(error)[:300]))
                    try:
                        self.start_over(back_to)
                        self.reach(visit, texts)
                    except NotFound as lost:
                        self.fault(visit, "not reached again after a press: %s" % str(lost)[:200])
                        return

    def showing(self, visit, texts):
        return not visit.named or self.screen.find(texts(visit.named[0]), BUTTON_ROLES | FIELD_ROLES)

    def return_to(self, visit, texts, back_to, steps):
        for step in steps:
            step.leave(self, texts)
        back_to()
        self.reach(visit, texts)

    def dialogs(self):
        return self.screen.find(roles=DIALOG_ROLES)

    def panel_showing(self, texts, panels):
        """Which of the introduction's panels stands in the window now."""
        extents = self.screen.window_extents()
        for index, key in enumerate(panels):
            for heading in self.screen.find(texts(key), {"heading"}):
                x, _ = heading.centre()
                if extents.x <= x < extents.x + extents.width:
                    return index
        raise NotFound("no panel of the introduction in the window")

    # The walk.

    def reach(self, visit, texts):
        for step in visit.route:
            step.take(self, texts)
        if visit.named:
            eventually("%r (%s) on %s" % (texts(visit.named[0]), visit.named[0], visit.what),
                       lambda: self.screen.find(texts(visit.named[0]), BUTTON_ROLES | FIELD_ROLES), timeout=20)
        elif visit.dialog:
            eventually("a dialog or sheet for %s" % visit.what, self.dialogs, timeout=20)

    def visit(self, visit, texts, back_to):
        try:
            self.reach(visit, texts)
        except NotFound as error:
            self.fault(visit, "not reached, or without its control: %s; showing: %s"
                       % (str(error)[:200], self.screen.describe()[:300]))
            self.start_over(back_to)
            return
        self.check(visit, texts)
        # Where the walk stood, to be looked at beside the faults it lists.
        self.session.screenshot("%s.%s" % (self.artifact_name, re.sub(r"\W+", "-", visit.what)))
        if self.pressing:
            self.press_each(visit, texts, back_to)
        if not visit.leave:
            return
        first, *rest = visit.leave
        headings = self.headings()
        try:
            first.leave(self, texts)
            if visit.dialog:
                eventually("the dialog to close", lambda: not self.dialogs(), timeout=10)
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
        if self.screen.find(self.texts("shellHome"), {"page tab"}):
            self.screen.press(self.texts("shellHome"))
            self.screen.wait_for(self.texts("homeConnectedTime")).click()
            return
        self.screen.wait_for(roles={"heading"}).click()

    def at_the_login(self):
        self.screen.wait_for(self.texts("loginButton"), roles=BUTTON_ROLES, timeout=20)

    def at_the_shell(self):
        self.screen.wait_for(self.texts("shellHome"), roles={"page tab"}, timeout=20)

    def sign_in(self, username, password=None):
        SignInAs(username).take(self, self.texts)
        self.at_the_shell()

    def log_out(self):
        self.screen.press(self.texts("shellMe"))
        self.screen.scroll_to(self.texts("profileLogOut"), roles=BUTTON_ROLES)
        self.screen.press(self.texts("profileLogOut"))
        self.at_the_login()

    def pass_the_introduction(self):
        """Skip, or Get started where the walk has turned to the last panel."""
        texts = self.texts
        finish = eventually("Skip or Get started", lambda: next(
            (control for key in ("onboardingStart", "onboardingSkip") for control in self.screen.find(texts(key), BUTTON_ROLES)
             if control.enabled), None))
        finish.press()
        self.at_the_login()

    def walk(self, language, pressing=False):
        texts = self.start(language)
        self.pressing = pressing
        self.give_the_keyboard()
        self.visit(INTRODUCTION, texts, lambda: None)
        self.pass_the_introduction()
        for number, (account, screens) in enumerate(ACCOUNTS):
            self.sign_in(account)
            if number == 0:
                self.give_the_keyboard()
            for visit in screens:
                self.visit(visit, texts, self.at_the_shell)
            self.log_out()
            if number == 0:
                for visit in SIGNED_OUT_SCREENS:
                    self.visit(visit, texts, self.at_the_login)
        self.assertEqual(self.faults, [], "\n" + "\n".join(self.faults))

    # The presses act the same in either language: the English walk presses, the Chinese one reads.
    def test_every_screen_in_english(self):
        self.walk("en", pressing=True)

    def test_every_screen_in_chinese(self):
        self.walk("zh")


class UpdateOffer(ScreenWalk):
    update_offer = "optional"

    def walk(self, language, pressing=False):
        texts = self.start(language)
        self.pressing = pressing
        self.pass_the_introduction()
        self.sign_in("demo")
        self.visit(UPDATE_OFFER, texts, self.at_the_shell)
        self.assertEqual(self.faults, [], "\n" + "\n".join(self.faults))


class ForcedUpdate(ScreenWalk):
    update_offer = "force"

    def walk(self, language, pressing=False):
        texts = self.start(language)
        self.pass_the_introduction()
        self.visit(FORCED_UPDATE, texts, lambda: None)
        self.assertEqual(self.faults, [], "\n" + "\n".join(self.faults))
