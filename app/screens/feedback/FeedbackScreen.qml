import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// Rate & suggest: the star rating, the feature wish form and the user's own requests.
Rectangle {
    id: page

    property alias viewModel: vm

    function toneColor(tone) {
        switch (tone) {
        case "warning": return AppThemeX.statusText.warning
        case "brandAccent": return AppThemeX.statusText.accent
        case "success": return AppThemeX.statusText.success
        case "muted": return AppThemeX.colors.onSurfaceVariant
        }
        return AppThemeX.colors.primary
    }

    component Card: Rectangle {
        default property alias content: cardColumn.data

        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 16
        color: AppThemeX.colors.surface
        border.width: 1
        border.color: AppThemeX.palette.divider

        ColumnLayout {
            id: cardColumn

            anchors.fill: parent
            anchors.margins: 16
            spacing: 10
        }
    }

    component Heading: Text {
        Layout.fillWidth: true
        Accessible.role: Accessible.Heading
        Accessible.name: text
        textFormat: Text.PlainText
        font.pixelSize: 17
        font.weight: Font.Bold
        color: AppThemeX.colors.onSurface
    }

    component Question: Text {
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: AppThemeX.colors.onSurfaceVariant
    }

    component SubmitButton: Button {
        id: submit

        property bool busy: false

        Layout.fillWidth: true
        highlighted: true

        ItemAccessibility {
            item: submit
        }

        contentItem: Item {
            implicitHeight: 24

            Text {
                anchors.centerIn: parent
                visible: !submit.busy
                text: submit.text
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: submit.enabled ? AppThemeX.colors.onPrimary : AppThemeX.colors.onSurfaceVariant
            }

            BusyIndicator {
                anchors.centerIn: parent
                visible: submit.busy
                running: visible
                width: 22
                height: 22
            }
        }
    }

    component CountedArea: ColumnLayout {
        id: counted

        property alias text: area.text
        property alias placeholderText: area.placeholderText
        property int maximumLength: 2000
        property string name

        spacing: 2
        Layout.fillWidth: true

        FilledTextArea {
            id: area

            objectName: counted.name
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(implicitHeight, 3 * 20 + 38)
            wrapMode: TextArea.Wrap
            // TextArea has no length limit of its own.
            onTextChanged: if (length > counted.maximumLength) remove(counted.maximumLength, length)
        }

        Text {
            Layout.alignment: Qt.AlignRight
            text: area.length + "/" + counted.maximumLength
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: AppThemeX.colors.onSurfaceVariant
        }
    }

    color: AppThemeX.pageBackground

    FeedbackScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.feedbackTitle
            leading: BackButton {
                onClicked: vm.back()
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                x: 16
                width: parent.width - 32
                spacing: 16

                Item {
                    Layout.preferredHeight: 0
                }

                Card {
                    Heading {
                        text: L10n.texts.feedbackRateHeading
                    }

                    Question {
                        text: L10n.texts.feedbackRateQuestion
                    }

                    Row {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 4

                        Repeater {
                            model: 5

                            // A radio button: a screen reader is told how many stars are given.
                            ChoiceButton {
                                id: star

                                required property int index

                                objectName: "star" + (index + 1)
                                implicitWidth: 48
                                implicitHeight: 48
                                text: (index + 1) + " ★"
                                selected: vm.stars === index + 1
                                onChosen: vm.stars = index + 1
                                background: Item {
                                    FocusRing {
                                        control: star
                                        radius: width / 2
                                    }
                                }
                                contentItem: MaterialIcon {
                                    name: index < vm.stars ? "star" : "star_border"
                                    size: 36
                                    color: index < vm.stars ? AppThemeX.statusText.warning : AppThemeX.colors.onSurfaceVariant
                                }
                            }
                        }
                    }

                    CountedArea {
                        name: "ratingComment"
                        placeholderText: L10n.texts.feedbackCommentHint
                        text: vm.comment
                        onTextChanged: vm.comment = text
                    }

                    SubmitButton {
                        objectName: "submitRating"
                        text: L10n.texts.feedbackRateButton
                        enabled: vm.canSubmitRating
                        busy: vm.submittingRating
                        onClicked: vm.submitRating()
                    }
                }

                Card {
                    Heading {
                        text: L10n.texts.feedbackWishHeading
                    }

                    Question {
                        text: L10n.texts.feedbackWishQuestion
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        FilledTextField {
                            id: summary

                            objectName: "wishTitle"
                            Layout.fillWidth: true
                            placeholderText: L10n.texts.feedbackSummaryHint
                            maximumLength: 120
                            text: vm.wishTitle
                            onTextChanged: vm.wishTitle = text
                        }

                        Text {
                            Layout.alignment: Qt.AlignRight
                            text: summary.length + "/120"
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: AppThemeX.colors.onSurfaceVariant
                        }
                    }

                    CountedArea {
                        name: "wishDetail"
                        placeholderText: L10n.texts.feedbackDetailHint
                        text: vm.wishDetail
                        onTextChanged: vm.wishDetail = text
                    }

                    SubmitButton {
                        objectName: "submitWish"
                        text: L10n.texts.feedbackWishButton
                        enabled: !vm.submittingWish
                        busy: vm.submittingWish
                        onClicked: vm.submitWish()
                    }
                }

                Heading {
                    Layout.topMargin: 4
                    text: L10n.texts.feedbackListHeading
                }

                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    visible: vm.requestsPhase === "loading"
                    running: visible
                }

                Text {
                    Layout.fillWidth: true
                    visible: vm.requestsPhase === "empty"
                    text: L10n.texts.feedbackListEmpty
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 14
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Repeater {
                    model: vm.requestsPhase === "list" ? vm.requests : []

                    Card {
                        id: tile

                        required property var modelData

                        objectName: "wishTile"
                        // One request is read as one text: its summary, status, detail and the team's note.
                        Accessible.role: Accessible.StaticText
                        Accessible.name: [modelData.title, modelData.status, modelData.detail, modelData.adminNote]
                                         .filter(part => part !== "").join(", ")

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8

                            Text {
                                Layout.fillWidth: true
                                text: tile.modelData.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: AppThemeX.colors.onSurface
                            }

                            Chip {
                                text: tile.modelData.status
                                textColor: page.toneColor(tile.modelData.tone)
                            }
                        }

                        Text {
                            Layout.fillWidth: true
                            visible: tile.modelData.detail !== ""
                            text: tile.modelData.detail
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: AppThemeX.colors.onSurfaceVariant
                        }

                        Text {
                            Layout.fillWidth: true
                            visible: tile.modelData.adminNote !== ""
                            text: "💬 " + tile.modelData.adminNote
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            font.italic: true
                            color: AppThemeX.colors.primary
                        }
                    }
                }

                Item {
                    Layout.preferredHeight: 24
                }
            }
        }
    }
}
