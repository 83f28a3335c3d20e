import QtQuick
import QtQuick.Controls
import Marvu

// The page stack that carries out a QmlNavigator's requests.
StackView {
    id: stack

    property QmlNavigator navigator

    Connections {
        target: stack.navigator

        function onPushRequested(page, properties) {
            stack.push(page, properties)
        }

        function onPopRequested() {
            if (stack.depth > 1)
                stack.pop()
        }

        function onPopToRootRequested() {
            stack.pop(null)
        }

        function onReplaceRequested(page, properties) {
            stack.replace(page, properties)
        }
    }
}
