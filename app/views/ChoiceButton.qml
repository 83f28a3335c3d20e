import QtQuick
import QtQuick.Controls

// One option of a choice held by a view model (`selected`): a radio button, so a screen reader is
// told which option holds; Space or Enter takes it. A tap, a key or a screen reader's press or toggle
// sets `checked` without a click, so the choice is reported by `chosen`; only the view model's choice
// stays checked, and a press on the chosen option leaves it chosen. Draws nothing of its own: users
// give the background and the content.
RadioButton {
    id: option

    property bool selected: false

    signal chosen

    checked: selected
    autoExclusive: false
    padding: 0
    verticalPadding: 0
    indicator: null
    Accessible.name: text
    Keys.onReturnPressed: toggle()
    Keys.onEnterPressed: toggle()
    onCheckedChanged: {
        if (checked === selected)
            return
        if (checked)
            chosen()
        else
            checked = Qt.binding(() => option.selected)
    }
}
