"""The showing part of an application's accessibility tree, read in a few round trips.

A screen reader's library asks for one child, one state, one name at a time, and every question waits for
its answer: a screen of a hundred items (the hidden pages of the other tabs among them) took a few hundred
round trips for each look. Here each level of the tree is asked at once, the questions going out
together over a connection of our own to the same bus, so a look costs two round trips per level.
"""

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"
# The parent of an item taken out of the tree.
NO_OBJECT = "/org/a11y/atspi/null"
_SHOWING, _VISIBLE = int(Atspi.StateType.SHOWING), int(Atspi.StateType.VISIBLE)


class Shown:
    """One showing item as it was when read: its parent (a Shown, or None below the application), its
    object path, role and name, and its showing children."""

    def __init__(self, parent, path, role, name):
        self.parent, self.path = parent, path
        self.role, self.name = role, name
        self.depth = parent.depth + 1 if parent else 0
        self.children = []

    def with_descendants(self):
        yield self
        for child in self.children:
            yield from child.with_descendants()


class Tree:
    """Reads the showing items of applications on the accessibility bus."""

    def __init__(self, call_timeout_ms):
        self.call_timeout_ms = call_timeout_ms
        self._connection = None

    def showing(self, application):
        """Every showing item below the application, depth first, as Shown."""
        bus_name = application.app.bus_name
        top = []
        level = [(None, application.path)]
        while level:
            listed = self._ask_all(bus_name, [(path, ACCESSIBLE, "GetChildren", None) for _, path in level])
            candidates = []
            for (parent, _), answer in zip(level, listed):
                if not isinstance(answer, Exception):
                    candidates += [(parent, path) for _, path in answer[0]]
            states = self._ask_all(bus_name, [(path, ACCESSIBLE, "GetState", None) for _, path in candidates])
            shown = [candidate for candidate, state in zip(candidates, states)
                     if not isinstance(state, Exception) and _is_showing(state[0])]
            details = self._ask_all(bus_name, [(path, ACCESSIBLE, "GetRole", None) for _, path in shown]
                                    + [(path, PROPERTIES, "Get", _property("Name")) for _, path in shown])
            level = []
            for number, (parent, path) in enumerate(shown):
                role, name = details[number], details[len(shown) + number]
                if isinstance(role, Exception) or isinstance(name, Exception):
                    continue  # gone while it was read
                item = Shown(parent, path, _role_name(role[0]), name[0] or "")
                (parent.children if parent else top).append(item)
                level.append((item, path))
        return [item for each in top for item in each.with_descendants()]

    def route(self, application, path):
        """The child indexes from the application down to the object at path as the tree stands now
        (items come, go and move between reads); None once it has left the tree."""
        bus_name = application.app.bus_name
        indexes = []
        while path != application.path:
            index, parent = self._ask_all(bus_name, [(path, ACCESSIBLE, "GetIndexInParent", None),
                                                     (path, PROPERTIES, "Get", _property("Parent"))])
            if isinstance(index, Exception) or isinstance(parent, Exception) or index[0] < 0:
                return None
            indexes.append(index[0])
            path = parent[0][1]
            if path == NO_OBJECT:
                return None
        return indexes[::-1]

    def _bus(self):
        if self._connection is None or self._connection.is_closed():
            session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                        GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, self.call_timeout_ms,
                                        None).unpack()[0]
            self._connection = Gio.DBusConnection.new_for_address_sync(
                address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                None, None)
        return self._connection

    def _ask_all(self, bus_name, questions):
        """The answers (unpacked tuples, or the error) to every question, sent together."""
        answers = [None] * len(questions)
        waiting = [len(questions)]
        bus = self._bus()

        def answered(connection, result, number):
            try:
                answers[number] = connection.call_finish(result).unpack()
            except GLib.Error as error:
                answers[number] = error
            waiting[0] -= 1

        for number, (path, interface, method, arguments) in enumerate(questions):
            bus.call(bus_name, path, interface, method, arguments, None, Gio.DBusCallFlags.NONE, self.call_timeout_ms,
                     None, answered, number)
        context = GLib.MainContext.default()
        while waiting[0]:
            context.iteration(True)
        return answers


def _property(name):
    return GLib.Variant("(ss)", (ACCESSIBLE, name))


def _role_name(role):
    # As the library names roles (a password field is "password text"; the toolkit says "text").
    return Atspi.role_get_name(Atspi.Role(role))


def _is_showing(words):
    def has(state):
        return state // 32 < len(words) and words[state // 32] >> (state % 32) & 1

    return has(_SHOWING) and has(_VISIBLE)
