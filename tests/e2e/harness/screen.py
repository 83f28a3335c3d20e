"""What a person sees of the client's window and what they can do in it, over the accessibility bus.

Items are found by role and accessible name among the ones showing, always by polling with a deadline:
the tree changes as pages come and go, and the bus's cache is turned off for the client.
"""

import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from .tree import Tree  # noqa: E402

# Generous: a loaded two-core machine may take long; nothing here measures speed.
PATIENCE_S = 60
POLL_S = 0.2
# Every call over the bus ends by then, answered or not: a client that stopped answering makes a case
# fail with its reason instead of waiting for ever. An application still starting gets the longer one.
BUS_CALL_TIMEOUT_MS = 10000
BUS_STARTUP_TIMEOUT_MS = 30000
Atspi.set_timeout(BUS_CALL_TIMEOUT_MS, BUS_STARTUP_TIMEOUT_MS)
_TREE = Tree(BUS_CALL_TIMEOUT_MS)

BUTTON_ROLES = {"push button", "toggle button", "check box", "radio button", "link", "list item", "menu item",
                "page tab", "switch"}
FIELD_ROLES = {"text", "password text", "entry", "editbar"}
# A page sliding in and the one it covers show together for a moment, with controls of the same names.
SAME_NAME_PATIENCE_S = 2


class NotFound(AssertionError):
    pass


def eventually(what, probe, timeout=PATIENCE_S):
    """The first true value probe() returns, polled until the deadline."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # an item that went away while it was read
            last_error = error
        if time.monotonic() >= deadline:
            detail = " (last error: %s)" % last_error if last_error else ""
            raise NotFound("timed out after %d s waiting for %s%s" % (timeout, what, detail))
        time.sleep(POLL_S)


class OneOfTheName:
    """Picks the match to act on among those of one name: a person acts on the one that stays once the
    page that goes has gone. Where several still show after SAME_NAME_PATIENCE_S, the first."""

    def __init__(self):
        self.several_since = None

    def __call__(self, matches):
        if len(matches) <= 1:
            return matches[0] if matches else None
        if self.several_since is None:
            self.several_since = time.monotonic()
        return matches[0] if time.monotonic() - self.several_since >= SAME_NAME_PATIENCE_S else None


class Item:
    """One showing item of the window: its role and name as the window was read, the rest asked of the
    client when asked for here."""

    def __init__(self, shown, application):
        self._shown = shown
        self._application = application
        self._node = None

    @property
    def name(self):
        return self._shown.name

    @property
    def role(self):
        return self._shown.role

    @property
    def depth(self):
        return self._shown.depth

    @property
    def node(self):
        """The item as the accessibility library holds it, found by its path where it stands now; once that
        object has gone, the one showing item of its role and name, which a person takes for the same
        control."""
        if self._node is None:
            node = self._at(self._shown.path)
            if node is None:
                node = self._in_its_place()
            self._node = node
        return self._node

    def _at(self, path):
        route = _TREE.route(self._application, path)
        node = self._application if route is not None else None
        for index in route or ():
            node = node.get_child_at_index(index) if node is not None else None
        return node if node is not None and node.path == path else None

    def _in_its_place(self):
        like = [shown for shown in _TREE.showing(self._application)
                if shown.role == self.role and shown.name == self.name]
        node = self._at(like[0].path) if len(like) == 1 else None
        if node is None:
            raise NotFound("%s %r went away" % (self.role, self.name))
        self._shown = like[0]
        return node

    def _component(self):
        """The item's place on the screen; an object that died since it was found is looked for again at
        the next call."""
        component = self.node.get_component_iface()
        if component is None:
            self._node = None
            raise NotFound("%s %r went away" % (self.role, self.name))
        return component

    @property
    def description(self):
        return self.node.get_description() or ""

    def states(self):
        return self.node.get_state_set()

    @property
    def checked(self):
        return self.states().contains(Atspi.StateType.CHECKED)

    @property
    def selected(self):
        return self.states().contains(Atspi.StateType.SELECTED)

    @property
    def enabled(self):
        return self.states().contains(Atspi.StateType.ENABLED)

    @property
    def pressable(self):
        """Enabled and with an action: the controls of a page being taken down lose their actions first."""
        action = self.node.get_action_iface()
        return self.enabled and action is not None and action.get_n_actions() > 0

    def text(self):
        """The item's own text: its editable or static text, else its name."""
        interface = self.node.get_text_iface()
        if interface is not None:
            return interface.get_text(0, interface.get_character_count())
        return self.name

    def extents(self):
        """Where the item is on the screen: x, y, width and height."""
        return self._component().get_extents(Atspi.CoordType.SCREEN)

    def centre(self):
        extents = self.extents()
        return extents.x + extents.width // 2, extents.y + extents.height // 2

    def press(self):
        """The item's press action, as a screen reader presses it."""
        action = self.node.get_action_iface()
        if action is None or action.get_n_actions() == 0:
            raise AssertionError("%s %r has no action to press" % (self.role, self.name))
        names = [action.get_action_name(index) for index in range(action.get_n_actions())]
        index = names.index("Press") if "Press" in names else 0
        if not action.do_action(index):
            raise AssertionError("the %s action of %r failed" % (names[index], self.name))

    def settled_centre(self):
        """The centre once the item stands still: a page sliding in moves it, and a click aimed at
        where it was lands beside it."""
        last = [None]

        def still():
            now = self.centre()
            steady = now == last[0]
            last[0] = now
            return now if steady else None

        return eventually("%s %r to stand still" % (self.role, self.name), still)

    def click(self):
        """A left click at the item's centre, as a mouse gives it."""
        x, y = self.settled_centre()
        Atspi.generate_mouse_event(x, y, "b1c")

    def grab_focus(self):
        """Gives the item the keyboard focus as a screen reader does; False where it does not take it."""
        component = self.node.get_component_iface()
        return component is not None and component.grab_focus()

    def focus(self):
        if not self.grab_focus():
            self.click()

    def __repr__(self):
        return "%s %r" % (self.role, self.name)


class Screen:
    """The client's window as the accessibility bus shows it."""

    def __init__(self, application_name="marvu", pid=None):
        self.application_name = application_name
        self.pid = pid

    def application(self):
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            try:
                if application is None or application.get_name() != self.application_name:
                    continue
                if self.pid is not None and application.get_process_id() != self.pid:
                    continue
            except Exception:  # an application that went away while listing
                continue
            application.set_cache_mask(Atspi.Cache.NONE)
            return application
        return None

    def window_extents(self):
        """Where the client's window is on the screen: x, y, width and height."""
        def frame():
            application = self.application()
            return application.get_child_at_index(0) if application is not None else None

        return eventually("the client's window", frame).get_component_iface().get_extents(Atspi.CoordType.SCREEN)

    def items(self):
        application = self.application()
        if application is None:
            return []
        return [Item(shown, application) for shown in _TREE.showing(application)]

    def find(self, name=None, roles=None, contains=None):
        """The showing items matching every criterion given (exact name, role set, name substring)."""
        found = []
        for item in self.items():
            if roles is not None and item.role not in roles:
                continue
            if name is not None and item.name != name:
                continue
            if contains is not None and contains not in item.name:
                continue
            found.append(item)
        return found

    def wait_for(self, name=None, roles=None, contains=None, timeout=PATIENCE_S, alone=None):
        """The first showing item matching, polled until the deadline; with `alone` (the default where a
        name is given), the one left of its name (OneOfTheName)."""
        what = "%s%s%s" % (repr(name) if name is not None else "", " containing %r" % contains if contains else "",
                           " (%s)" % "/".join(sorted(roles)) if roles else "")
        if alone is None:
            alone = name is not None
        pick = OneOfTheName() if alone else lambda found: next(iter(found), None)
        try:
            return eventually(what, lambda: pick(self.find(name, roles, contains)), timeout)
        except NotFound as error:
            raise NotFound("%s; showing: %s" % (error, self.describe())) from None

    def wait_gone(self, name=None, roles=None, contains=None, timeout=PATIENCE_S):
        eventually("%r to go" % (name or contains), lambda: not self.find(name, roles, contains), timeout)

    def shows(self, name=None, roles=None, contains=None):
        return bool(self.find(name, roles, contains))

    def button(self, name, timeout=PATIENCE_S):
        return self.wait_for(name, BUTTON_ROLES, timeout=timeout)

    def press(self, name, timeout=PATIENCE_S):
        """Presses the showing control of that name once it is there, enabled and pressable."""
        pick = OneOfTheName()
        try:
            item = eventually("%r to be pressable" % name,
                              lambda: pick([each for each in self.find(name, BUTTON_ROLES) if each.pressable]), timeout)
        except NotFound as error:
            raise NotFound("%s; showing: %s" % (error, self.describe())) from None
        item.press()
        return item

    def scroll_to(self, name=None, roles=None, contains=None, timeout=PATIENCE_S, upward=False):
        """Turns the mouse wheel over the middle of the window, down (or up), until the item shows; the
        item."""
        extents = self.window_extents()
        x, y = extents.x + extents.width // 2, extents.y + extents.height // 2

        def shown_after_a_turn():
            found = next(iter(self.find(name, roles, contains)), None)
            if found is None:
                Atspi.generate_mouse_event(x, y, "b4c" if upward else "b5c")
            return found

        what = repr(name) if name is not None else "containing %r" % contains
        try:
            return eventually("%s to show by scrolling %s" % (what, "up" if upward else "down"), shown_after_a_turn,
                              timeout)
        except NotFound as error:
            raise NotFound("%s; showing: %s" % (error, self.describe())) from None

    def field(self, name, timeout=PATIENCE_S):
        return self.wait_for(name, FIELD_ROLES, timeout=timeout)

    def type_into(self, name, text, timeout=PATIENCE_S):
        """Focuses the field of that name, clears it and types text key by key."""
        return self._type_into(self.field(name, timeout), repr(name), text, timeout,
                               lambda field: field.text() == text)

    def _type_into(self, field, what, text, timeout, typed):
        field.focus()
        eventually(what + " to take the keyboard focus",
                   lambda: field.states().contains(Atspi.StateType.FOCUSED), timeout)
        self.key("ctrl+a")
        self.key("BackSpace")
        self.type_text(text)
        eventually(what + " to hold what was typed", lambda: typed(field), timeout)
        return field

    def type_into_password(self, text, timeout=PATIENCE_S):
        """Types into the screen's password field, found by its role: Qt leaves a password field's
        name empty on the bus."""
        field = self.wait_for(roles={"password text"}, timeout=timeout, alone=True)
        return self._type_into(field, "the password field", text, timeout, lambda field: len(field.text()) == len(text))

    def type_text(self, text):
        """Types text into whatever has the keyboard focus."""
        Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)

    def key(self, combination):
        """Presses a key, possibly with modifiers: "Escape", "Tab", "ctrl+a". Keys go to the window that
        has the keyboard: a press through the bus does not give it that, a click into the window does."""
        *modifiers, key = combination.split("+")
        codes = [_keycode(name) for name in modifiers]
        for code in codes:
            Atspi.generate_keyboard_event(code, None, Atspi.KeySynthType.PRESS)
        Atspi.generate_keyboard_event(_keysym(key), None, Atspi.KeySynthType.SYM)
        for code in reversed(codes):
            Atspi.generate_keyboard_event(code, None, Atspi.KeySynthType.RELEASE)

    def texts(self):
        """The names and static texts of every showing item, in tree order."""
        seen = []
        for item in self.items():
            try:
                for value in (item.name, item.text() if item.role in ("label", "static") else ""):
                    if value and value not in seen:
                        seen.append(value)
            except Exception:
                continue
        return seen

    def describe(self):
        listed = ["%s %r" % (item.role, item.name) for item in self.items() if item.name]
        return "; ".join(listed) or "nothing"


_MODIFIER_KEYCODES = {"ctrl": 37, "shift": 50, "alt": 64}


def _keycode(name):
    return _MODIFIER_KEYCODES[name.lower()]


def _keysym(name):
    keysyms = {"Escape": 0xFF1B, "Tab": 0xFF09, "Return": 0xFF0D, "BackSpace": 0xFF08, "space": 0x20,
               "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54, "Delete": 0xFFFF}
    if name in keysyms:
        return keysyms[name]
    if len(name) == 1:
        return ord(name)
    raise ValueError("no keysym known for %r" % name)
