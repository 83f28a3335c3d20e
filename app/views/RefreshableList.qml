import QtQuick
import QtQuick.Controls
import Marvu

// A list that can always be pulled down to refresh: past `pullThreshold` the release emits
// `refreshRequested()` (the owner reloads; the pull ends at once). With no rows, `placeholder` is
// shown centred in an area of 70 % of the list's height, which can be pulled as well.
ListView {
    id: list

    property Component placeholder
    property real pullThreshold: 72

    signal refreshRequested()

    readonly property real pullDistance: Math.max(0, originY - topMargin - contentY)
    // The item in the list that last had the keyboard focus, other than the current row.
    property Item keptFocus: null

    function holds(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === list)
                return true
        }
        return false
    }

    // A new model makes its first row current, and the current row takes the keyboard focus from
    // whatever in the list had it (a header's search field while the user types): it goes back.
    Window.onActiveFocusItemChanged: {
        const focused = Window.activeFocusItem
        if (focused && focused !== list.currentItem && holds(focused))
            keptFocus = focused
        else if (focused !== list.currentItem)
            keptFocus = null
    }
    onCurrentItemChanged: {
        if (keptFocus && currentItem && Window.activeFocusItem === currentItem)
            keptFocus.forceActiveFocus()
    }

    boundsBehavior: Flickable.DragOverBounds
    spacing: 10
    clip: true

    onDragEnded: {
        if (list.pullDistance >= list.pullThreshold)
            list.refreshRequested()
    }

    footer: Item {
        width: list.width
        height: list.count === 0 ? list.height * 0.7 : 0
        visible: list.count === 0

        Loader {
            anchors.centerIn: parent
            width: parent.width
            sourceComponent: list.placeholder
        }
    }

    CircularProgress {
        objectName: "pullIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.min(list.pullDistance, list.pullThreshold) / 2 - height / 2
        size: 28
        strokeWidth: 3
        visible: list.pullDistance > 8
        opacity: Math.min(1, list.pullDistance / list.pullThreshold)
    }
}
