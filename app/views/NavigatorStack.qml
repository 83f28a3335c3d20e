import QtQuick
import QtQuick.Controls
import Marvu

// The page stack that carries out a QmlNavigator's requests. A page shown again by a pop gets the
// keyboard back where it was when the page was covered.
StackView {
    id: stack

    property QmlNavigator navigator
    // Pages taken off the stack from under others: they are never shown again and go with the page
    // above them.
    property var removedPages: []

    CoveredPageFocus {
        id: coveredFocus
    }

    Connections {
        target: stack.navigator

        function onPushRequested(page, properties) {
            coveredFocus.covering(stack.currentItem)
            stack.navigator.shown(stack.push(page, properties))
        }

        function onPopRequested() {
            if (stack.depth <= 1)
                return
            let revealed = stack.depth - 2
            while (revealed > 0 && stack.removedPages.includes(stack.get(revealed)))
                --revealed
            stack.pop(stack.get(revealed))
            stack.removedPages = stack.removedPages.filter(page => page !== null)
            coveredFocus.revealed(stack.currentItem)
        }

        function onRemoveRequested(page) {
            stack.removedPages = stack.removedPages.concat([page])
        }

        function onPopToRootRequested() {
            stack.pop(null)
            stack.removedPages = []
            coveredFocus.revealed(stack.currentItem)
        }

        function onReplaceRequested(page, properties) {
            stack.navigator.shown(stack.replace(page, properties))
        }
    }
}
