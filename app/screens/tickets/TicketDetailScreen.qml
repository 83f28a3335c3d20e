import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Marvu

// The conversation of one ticket with its composer.
Page {
    id: screen

    property string ticketId
    property alias viewModel: model
    // What the page shows and calls: the view model, or sample data in the gallery.
    property var vm: model

    title: vm ? vm.title : ""

    TicketDetailViewModel {
        id: model

        ticketId: screen.ticketId
    }

    background: Rectangle {
        color: AppThemeX.pageBackground
    }

    header: AppBar {
        title: screen.title
        leading: BackButton {
            onClicked: screen.vm.back()
        }
        actions: ToolButton {
            id: closeTicketButton

            objectName: "closeTicketButton"
            focusPolicy: Qt.StrongFocus
            Accessible.name: L10n.texts.ticketDetailCloseTooltip
            visible: screen.vm && screen.vm.hasTicket && !screen.vm.isClosed
            contentItem: MaterialIcon {
                name: "cancel"
                size: 22
                color: AppThemeX.palette.danger
            }
            M.Material.foreground: AppThemeX.palette.danger
            ToolTip.visible: hovered
            ToolTip.text: L10n.texts.ticketDetailCloseTooltip
            onClicked: screen.vm.confirmClose()

            FocusRing {
                control: closeTicketButton
                inset: 2
                radius: width / 2
            }
        }

        TicketStatusBadge {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 2
            visible: screen.vm && screen.vm.hasTicket
            text: screen.vm ? screen.vm.statusText : ""
            tone: screen.vm ? screen.vm.statusTone : "primary"
            color: "transparent"
        }
    }

    Connections {
        target: screen.viewModel
        enabled: screen.vm === screen.viewModel

        function onScrollToBottomRequested() {
            Qt.callLater(screen.scrollToNewest)
        }

        // The composer's text follows the view model (a send clears it) without losing the caret.
        function onChanged() {
            if (composer.text !== screen.viewModel.messageText)
                composer.text = screen.viewModel.messageText
        }
    }

    // Eases to the end of the list over 200 ms, then settles exactly there. The end is read afresh at
    // every step: rows made on the way change the list's height estimate.
    property real scrollStart: 0
    property real scrollProgress: 0

    function scrollToNewest() {
        if (!messageList.visible)
            return
        scrollAnimation.stop()
        scrollStart = messageList.contentY
        scrollProgress = 0
        scrollAnimation.start()
    }

    function listEnd() {
        const top = messageList.originY - messageList.topMargin
        return Math.max(top, messageList.originY + messageList.contentHeight + messageList.bottomMargin - messageList.height)
    }

    // The last rows are made where the list ends; the end is read again once they are.
    function settleAtNewest() {
        messageList.positionViewAtEnd()
        messageList.contentY = listEnd()
    }

    onScrollProgressChanged: {
        if (scrollAnimation.running)
            messageList.contentY = scrollStart + (listEnd() - scrollStart) * scrollProgress
    }

    // The user's own scroll ends the eased one.
    Connections {
        target: messageList

        function onMovementStarted() {
            scrollAnimation.stop()
        }
    }

    NumberAnimation {
        id: scrollAnimation

        objectName: "scrollAnimation"
        target: screen
        property: "scrollProgress"
        from: 0
        to: 1
        duration: 200
        easing.type: Easing.OutCubic
        onFinished: Qt.callLater(screen.settleAtNewest)
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: screen.vm && screen.vm.isLoading
        running: visible
    }

    Text {
        anchors.centerIn: parent
        width: parent.width - 48
        visible: screen.vm && !screen.vm.isLoading && screen.vm.error !== ""
        text: screen.vm ? screen.vm.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: AppThemeX.colors.onSurfaceVariant
    }

    ColumnLayout {
        anchors.fill: parent
        visible: screen.vm && screen.vm.hasTicket
        spacing: 0

        ListView {
            id: messageList

            objectName: "messageList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 4
            topMargin: 12
            bottomMargin: 12
            model: screen.vm ? screen.vm.messages : []
            header: TicketDescriptionCard {
                x: 12
                width: messageList.width - 24
                details: screen.vm ? screen.vm.descriptionCard : ({})
            }

            delegate: MessageBubble {
                required property var modelData

                x: 12
                width: messageList.width - 24
                maxWidth: screen.width * 0.78
                row: modelData
                onReplyRequested: id => screen.vm.reply(id)
                onRecallRequested: id => screen.vm.recall(id)
                onImageTapped: url => {
                    viewer.source = url
                    viewer.open()
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            visible: screen.vm && screen.vm.hasReply
            implicitHeight: 40
            color: AppThemeX.colors.surfaceContainerHighest

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                spacing: 8

                MaterialIcon {
                    name: "reply"
                    size: 18
                    color: AppThemeX.colors.primary
                }

                Text {
                    Layout.fillWidth: true
                    text: screen.vm ? screen.vm.replyText : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppThemeX.colors.onSurfaceVariant
                }

                ToolButton {
                    id: cancelReplyButton

                    objectName: "cancelReplyButton"
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: L10n.texts.ticketDetailCancelReply
                    ToolTip.visible: hovered
                    ToolTip.text: L10n.texts.ticketDetailCancelReply
                    contentItem: MaterialIcon {
                        name: "close"
                        size: 22
                        color: AppThemeX.colors.onSurface
                    }
                    onClicked: screen.vm.clearReply()

                    FocusRing {
                        control: cancelReplyButton
                        inset: 2
                        radius: width / 2
                    }
                }
            }
        }

        Row {
            Layout.fillWidth: true
            Layout.margins: 8
            visible: screen.vm && screen.vm.pendingImageUrls.length > 0
            spacing: 8

            Repeater {
                model: screen.vm ? screen.vm.pendingImageUrls : []

                Item {
                    required property string modelData
                    required property int index

                    width: 64
                    height: 64

                    Image {
                        anchors.fill: parent
                        source: modelData
                        fillMode: Image.PreserveAspectCrop
                        sourceSize.width: 128
                    }

                    RoundButton {
                        id: removeImageButton

                        objectName: "removePendingImage"
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: L10n.texts.ticketDetailRemoveImage
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: -8
                        width: 24
                        height: 24
                        padding: 0
                        contentItem: MaterialIcon {
                            name: "close"
                            size: 14
                            color: AppThemeX.colors.onSurface
                        }
                        onClicked: screen.vm.removePendingImage(index)

                        FocusRing {
                            control: removeImageButton
                            inset: 0
                            radius: width / 2
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "diagnosticBanner"
            Layout.fillWidth: true
            visible: screen.vm && screen.vm.showDiagnosticBanner
            // A narrow window wraps the request onto more lines: the banner grows with it.
            implicitHeight: Math.max(48, bannerRow.implicitHeight + 8)
            color: Qt.rgba(AppThemeX.palette.warning.r, AppThemeX.palette.warning.g, AppThemeX.palette.warning.b, 0.12)

            RowLayout {
                id: bannerRow

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 12
                anchors.rightMargin: 4
                spacing: 8

                MaterialIcon {
                    name: "analytics"
                    size: 20
                    color: AppThemeX.statusText.warning
                }

                Text {
                    Layout.fillWidth: true
                    text: L10n.texts.ticketDetailDiagnosticBanner
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: AppThemeX.colors.onSurface
                }

                Button {
                    id: sendDiagnosticNow

                    objectName: "sendDiagnosticNow"
                    flat: true
                    enabled: screen.vm && !screen.vm.sending
                    text: L10n.texts.ticketDetailDiagnosticSendNow
                    onClicked: screen.vm.sendDiagnostic()

                    ItemAccessibility {
                        item: sendDiagnosticNow
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            visible: screen.vm && !screen.vm.isClosed
            spacing: 6

            AbstractButton {
                id: attachDiagnosticRow

                objectName: "attachDiagnosticRow"
                Layout.fillWidth: true
                implicitHeight: 48
                focusPolicy: Qt.StrongFocus
                enabled: screen.vm && !screen.vm.sending && !screen.vm.diagnosticSent
                Accessible.name: screen.vm && screen.vm.diagnosticSent ? L10n.texts.ticketDetailDiagnosticSent
                                                                       : L10n.texts.ticketDetailAttachDiagnostic
                Accessible.description: screen.vm && !screen.vm.diagnosticSent ? L10n.texts.ticketDetailAttachDiagnosticHint : ""
                onClicked: screen.vm.sendDiagnostic()

                ItemAccessibility {
                    item: attachDiagnosticRow
                }

                background: Rectangle {
                    radius: 10
                    color: "transparent"
                    border.width: 1
                    border.color: screen.vm && screen.vm.diagnosticSent ? AppThemeX.palette.success : AppThemeX.palette.divider

                    FocusRing {
                        control: attachDiagnosticRow
                        inset: -2
                        radius: 12
                    }
                }

                contentItem: Item {}

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 10

                    MaterialIcon {
                        name: screen.vm && screen.vm.diagnosticSent ? "check_circle" : "analytics"
                        size: 20
                        color: screen.vm && screen.vm.diagnosticSent ? AppThemeX.palette.success : AppThemeX.colors.primary
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0

                        Text {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: screen.vm && screen.vm.diagnosticSent ? L10n.texts.ticketDetailDiagnosticSent
                                                                        : L10n.texts.ticketDetailAttachDiagnostic
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: screen.vm && screen.vm.diagnosticSent ? AppThemeX.statusText.success : AppThemeX.colors.onSurface
                        }

                        Text {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            visible: screen.vm && !screen.vm.diagnosticSent
                            text: L10n.texts.ticketDetailAttachDiagnosticHint
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: AppThemeX.colors.onSurfaceVariant
                        }
                    }

                    BusyIndicator {
                        visible: screen.vm && screen.vm.sending
                        running: visible
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                IconButton {
                    objectName: "attachImagesButton"
                    implicitWidth: 48
                    implicitHeight: 48
                    enabled: screen.vm && !screen.vm.sending
                    text: L10n.texts.ticketDetailAttachImages
                    glyph: "image"
                    iconSize: 22
                    iconColor: enabled ? AppThemeX.colors.onSurface : AppThemeX.colors.onSurfaceVariant
                    onClicked: screen.vm.pickImages()
                }

                TextField {
                    id: composer

                    objectName: "composer"
                    Layout.fillWidth: true
                    placeholderText: L10n.texts.ticketDetailComposerHint
                    Accessible.name: placeholderText
                    onTextEdited: screen.vm.messageText = text
                    onAccepted: screen.vm.send()
                }

                RoundButton {
                    id: sendButton

                    objectName: "sendButton"
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: L10n.texts.ticketDetailSend
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: L10n.texts.ticketDetailSend
                    enabled: screen.vm && !screen.vm.sending
                    contentItem: MaterialIcon {
                        name: "send"
                        size: 20
                        visible: !(screen.vm && screen.vm.sending)
                        color: AppThemeX.colors.onPrimary
                    }
                    M.Material.background: AppThemeX.colors.primary
                    M.Material.foreground: AppThemeX.colors.onPrimary
                    onClicked: screen.vm.send()

                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: screen.vm && screen.vm.sending
                        running: visible
                    }

                    FocusRing {
                        control: sendButton
                        inset: 2
                        radius: width / 2
                    }

                    ItemAccessibility {
                        item: sendButton
                    }
                }
            }
        }

        Rectangle {
            objectName: "closedFooter"
            Layout.fillWidth: true
            visible: screen.vm && screen.vm.isClosed
            implicitHeight: 48
            color: AppThemeX.colors.surfaceContainerHighest

            Text {
                anchors.centerIn: parent
                text: screen.vm ? screen.vm.closedText : ""
                textFormat: Text.PlainText
                color: AppThemeX.colors.onSurfaceVariant
            }
        }
    }

    ImageViewer {
        id: viewer
    }

    QmlImagePicker {
        id: picker
    }

    ImagePickerDialog {
        picker: picker
    }

    Component.onCompleted: viewModel.imagePicker = picker
}
