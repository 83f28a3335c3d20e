"""Pressing a control found on the accessibility bus, as a screen reader does."""


def press(node):
    action = node.queryAction()
    names = [action.getName(index) for index in range(action.nActions)]
    index = names.index("Press") if "Press" in names else 0
    assert action.doAction(index), "the %s action of %s failed" % (names[index], node.name)
