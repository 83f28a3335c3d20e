import QtQuick
import QtQuick.Controls

// A modal popup over a dimmed window that holds the keyboard: it takes focus when it opens, Tab
// stays within it, and once it has closed the focus goes back to the item that had it before,
// unless another popup took it meanwhile.
Popup {
    id: popup

    property Item focusBeforeOpening: null
    // What a screen reader says of the popup: its title and its body.
    property string accessibleName
    property string accessibleDescription

    function isInAPopup(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === Overlay.overlay)
                return true
        }
        return false
    }

    parent: Overlay.overlay
    modal: true
    focus: true

    // A popup is no item: its name and description go on the item that shows it.
    Binding {
        target: popup.contentItem ? popup.contentItem.parent : null
        property: "Accessible.name"
        value: popup.accessibleName
    }

    Binding {
        target: popup.contentItem ? popup.contentItem.parent : null
        property: "Accessible.description"
        value: popup.accessibleDescription
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    onAboutToShow: focusBeforeOpening = parent ? parent.Window.activeFocusItem : null
    onClosed: {
        const current = parent ? parent.Window.activeFocusItem : null
        if (focusBeforeOpening && focusBeforeOpening.visible && !isInAPopup(current))
            focusBeforeOpening.forceActiveFocus()
        focusBeforeOpening = null
    }
}
