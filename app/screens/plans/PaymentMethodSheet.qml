import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// Picks how to pay for one plan: finishes with "alipay" or "wxpay"; a tap outside dismisses it.
BottomSheet {
    id: sheet

    property string title

    component PayButton: Rectangle {
        id: button

        property string label
        property string icon
        property string method

        width: parent.width
        height: 52
        radius: 14

        RowLayout {
            anchors.centerIn: parent
            spacing: 8

            MaterialIcon {
                name: button.icon
                size: 20
                color: "white"
            }

            Text {
                text: button.label
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Bold
                color: "white"
            }
        }

        // Takes the press itself: a handler that only watches it let the tap reach the plan card under
        // the sheet as well.
        MouseArea {
            anchors.fill: parent
            onClicked: sheet.finished(button.method)
        }
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: sheet.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 18
        font.weight: Font.Bold
        color: AppThemeX.colors.onSurface
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: L10n.texts.plansChooseMethod
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: AppThemeX.colors.onSurfaceVariant
    }

    PayButton {
        objectName: "payAlipay"
        color: "#1677FF"
        label: L10n.texts.paymentAlipay
        icon: "account_balance_wallet"
        method: "alipay"
    }

    PayButton {
        objectName: "payWechat"
        color: "#07C160"
        label: L10n.texts.paymentWechat
        icon: "chat"
        method: "wxpay"
    }
}
