import QtQuick
import QtQuick.Layouts
import Marvu

// The invite card in a bottom sheet with its Share button, which hands the card's image to the
// share sheet one share at a time. The user closes the sheet.
BottomSheet {
    id: sheet

    property string qrData
    property string code
    property string title
    property string caption
    property string warning
    property alias viewModel: vm
    readonly property alias card: card

    accessibleName: L10n.texts.shareQrHeading

    ShareQrSheetModel {
        id: vm
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 36
        height: 4
        radius: 2
        color: AppThemeX.palette.divider
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: L10n.texts.shareQrHeading
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.weight: Font.Bold
        color: AppThemeX.colors.onSurface
    }

    ReferralQrCard {
        id: card

        objectName: "inviteCard"
        anchors.horizontalCenter: parent.horizontalCenter
        qrData: sheet.qrData
        code: sheet.code
        title: sheet.title
        caption: sheet.caption
        warning: sheet.warning
    }

    BrandGradientButton {
        objectName: "shareButton"
        width: parent.width
        label: L10n.texts.shareQrAction
        icon: "share"
        loading: vm.busy
        onClicked: vm.share(card)
    }
}
