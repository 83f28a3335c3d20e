import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The new-ticket form.
Page {
    id: screen

    title: L10n.texts.ticketCreateTitle

    property string initialCategory
    property string initialTitle
    property string initialDescription
    property alias viewModel: model
    // What the page shows and calls: the view model, or sample data in the gallery.
    property var vm: model

    CreateTicketViewModel {
        id: model

        initialCategory: screen.initialCategory
        initialTitle: screen.initialTitle
        initialDescription: screen.initialDescription
    }

    component SectionLabel: Text {
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        font.capitalization: Font.AllUppercase
        color: AppThemeX.colors.onSurfaceVariant
    }

    component InfoChip: Rectangle {
        property alias text: chipText.text

        implicitWidth: chipText.implicitWidth + 16
        implicitHeight: 24
        radius: 12
        color: AppThemeX.colors.surfaceContainerHighest

        Text {
            id: chipText

            anchors.centerIn: parent
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: AppThemeX.colors.onSurfaceVariant
        }
    }

    component FormCard: Rectangle {
        default property alias items: column.data

        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 32
        radius: 14
        color: AppThemeX.colors.surface
        border.color: AppThemeX.palette.divider
        border.width: 0.5

        ColumnLayout {
            id: column

            anchors.fill: parent
            anchors.margins: 16
            spacing: 8
        }
    }

    background: Rectangle {
        color: AppThemeX.pageBackground
    }

    header: AppBar {
        title: screen.title
        leading: BackButton {
            onClicked: screen.vm.back()
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 12

            Item { implicitHeight: 4 }

            FormCard {
                Layout.leftMargin: 16
                Layout.rightMargin: 16

                SectionLabel {
                    text: L10n.texts.ticketCreateCategoryLabel
                }

                ComboBox {
                    objectName: "categoryChoice"
                    Layout.fillWidth: true
                    model: screen.vm ? screen.vm.categories : []
                    textRole: "label"
                    valueRole: "name"
                    displayText: currentIndex < 0 ? L10n.texts.ticketCreateCategoryHint : currentText
                    currentIndex: screen.vm ? indexOfValue(screen.vm.category) : -1
                    onActivated: screen.vm.category = currentValue
                }

                SectionLabel {
                    text: L10n.texts.ticketCreateTitleLabel
                }

                TextField {
                    id: titleField

                    objectName: "titleField"
                    Accessible.name: L10n.texts.ticketCreateTitleLabel
                    Layout.fillWidth: true
                    placeholderText: L10n.texts.ticketCreateTitleHint
                    maximumLength: 200
                    text: screen.vm ? screen.vm.title : ""
                    onTextEdited: screen.vm.editTitle(text)
                }

                RowLayout {
                    Layout.fillWidth: true

                    Text {
                        Layout.fillWidth: true
                        visible: screen.vm && screen.vm.titleError !== ""
                        text: screen.vm ? screen.vm.titleError : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: AppThemeX.statusText.danger
                    }

                    Text {
                        Layout.alignment: Qt.AlignRight
                        text: titleField.length + "/200"
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: AppThemeX.colors.onSurfaceVariant
                    }
                }

                Rectangle {
                    objectName: "faqSuggestions"
                    Layout.fillWidth: true
                    visible: screen.vm && screen.vm.suggestions.length > 0
                    implicitHeight: faqColumn.implicitHeight + 16
                    radius: 10
                    color: Qt.rgba(AppThemeX.colors.primary.r, AppThemeX.colors.primary.g, AppThemeX.colors.primary.b, 0.08)

                    ColumnLayout {
                        id: faqColumn

                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 0

                        Text {
                            Layout.fillWidth: true
                            text: L10n.texts.ticketCreateFaqHeading
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: AppThemeX.colors.primary
                        }

                        Repeater {
                            model: screen.vm ? screen.vm.suggestions : []

                            ExpandableTile {
                                required property var modelData

                                Layout.fillWidth: true
                                title: modelData.title
                                content: Component {
                                    MarkdownView {
                                        markdown: modelData.content
                                    }
                                }
                            }
                        }
                    }
                }

                SectionLabel {
                    text: L10n.texts.ticketCreateDescriptionLabel
                }

                TextArea {
                    objectName: "descriptionField"
                    Accessible.name: L10n.texts.ticketCreateDescriptionLabel
                    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    Layout.fillWidth: true
                    Layout.preferredHeight: 5 * font.pixelSize * 1.5 + topPadding + bottomPadding
                    placeholderText: L10n.texts.ticketCreateDescriptionHint
                    wrapMode: TextArea.Wrap
                    text: screen.vm ? screen.vm.description : ""
                    onTextChanged: if (screen.vm && text !== screen.vm.description) screen.vm.description = text
                }

                RowLayout {
                    Layout.fillWidth: true

                    Text {
                        Layout.fillWidth: true
                        text: screen.vm ? screen.vm.descriptionError : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: AppThemeX.statusText.danger
                    }

                    Text {
                        objectName: "descriptionCounter"
                        Layout.alignment: Qt.AlignRight
                        text: (screen.vm ? screen.vm.description.length : 0) + "/5000"
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: AppThemeX.colors.onSurfaceVariant
                    }
                }
            }

            FormCard {
                Layout.leftMargin: 16
                Layout.rightMargin: 16

                SectionLabel {
                    text: L10n.texts.ticketCreateDeviceInfoLabel
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 6

                    Repeater {
                        model: screen.vm ? screen.vm.deviceChips : []

                        InfoChip {
                            required property string modelData

                            text: modelData
                        }
                    }
                }

                CheckBox {
                    objectName: "includeDiagnostics"
                    text: L10n.texts.ticketCreateIncludeDiagnostics
                    checked: screen.vm ? screen.vm.includeDiagnostics : true
                    onToggled: screen.vm.includeDiagnostics = checked
                }
            }

            BrandGradientButton {
                objectName: "submitButton"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                label: L10n.texts.ticketCreateSubmit
                loading: screen.vm ? screen.vm.busy : false
                onClicked: screen.vm.submit()
            }

            Item { implicitHeight: 16 }
        }
    }
}
