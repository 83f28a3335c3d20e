import QtQuick
import QtQuick.Layouts
import Marvu

// Confirms a paid order: the badge grows in (0.6 to 1.0, 340 ms, ease-out-back), the title, the
// tier, then the optional bonus, rebate and expiry lines. Only Done closes it.
BottomSheet {
    id: sheet

    property string tierLabel
    property string bonusText
    property string expiresText
    property string rebateText

    accessibleName: L10n.texts.paymentSuccessTitle
    accessibleDescription: tierLabel

    dismissible: false

    Item {
        width: parent.width
        height: 88

        RoundedGradientRect {
            id: badge

            anchors.centerIn: parent
            width: 72
            height: 72
            radius: 36
            startColor: "#16307A"
            endColor: "#1565C0"
            scale: 0.6

            MaterialIcon {
                anchors.centerIn: parent
                name: "check"
                size: 40
                color: "white"
            }

            NumberAnimation on scale {
                from: 0.6
                to: 1.0
                duration: 340
                easing.type: Easing.OutBack
                running: sheet.visible
            }
        }
    }

    Text {
        objectName: "successTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: L10n.texts.paymentSuccessTitle
        textFormat: Text.PlainText
        font.pixelSize: 24
        font.weight: Font.ExtraBold
        color: AppThemeX.colors.onSurface
    }

    Text {
        objectName: "successTier"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: sheet.tierLabel
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.weight: Font.Bold
        color: AppThemeX.colors.primary
    }

    Text {
        objectName: "successBonus"
        width: parent.width
        visible: sheet.bonusText !== ""
        horizontalAlignment: Text.AlignHCenter
        text: L10n.texts.checkoutVipBonus + ": " + sheet.bonusText
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: AppThemeX.colors.onSurfaceVariant
    }

    Row {
        objectName: "successRebate"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: sheet.rebateText !== ""
        spacing: 4

        MaterialIcon {
            name: "star"
            size: 16
            color: AppThemeX.statusText.vip
        }

        Text {
            text: sheet.rebateText
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: AppThemeX.colors.onSurfaceVariant
        }
    }

    Text {
        objectName: "successExpiry"
        width: parent.width
        visible: sheet.expiresText !== ""
        horizontalAlignment: Text.AlignHCenter
        text: L10n.texts.paymentExpires + ": " + sheet.expiresText
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: AppThemeX.colors.onSurfaceVariant
    }

    Item {
        width: parent.width
        height: 8
    }

    BrandGradientButton {
        objectName: "successDone"
        width: parent.width
        label: L10n.texts.paymentDone
        onClicked: sheet.finished(true)
    }
}
