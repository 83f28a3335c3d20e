import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// Picks how to pay for one plan: finishes with "alipay" or "wxpay"; a tap outside dismisses it.
BottomSheet {
    id: sheet

    property string title

    accessibleName: title
    accessibleDescription: L10n.texts.plansChooseMethod

    // Takes the press itself: a handler that only watched it let the tap reach the plan card under the
    // sheet as well.
    component PayButton: AbstractButton {
        id: button

        property color color
        property string glyph
        property string method

        width: parent.width
        height: 52
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: text
        onClicked: sheet.finished(button.method)

        background: Rectangle {
            radius: 14
            color: button.color

            FocusRing {
                control: button
                radius: 17
            }
        }

        contentItem: Item {
            RowLayout {
                anchors.centerIn: parent
                spacing: 8

                MaterialIcon {
                    name: button.glyph
                    size: 20
                    color: "white"
                }

                Text {
                    text: button.text
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    color: "white"
                }
            }
        }
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: sheet.title
        Accessible.role: Accessible.Heading
        Accessible.name: text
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
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: AppThemeX.colors.onSurfaceVariant
    }

    PayButton {
        objectName: "payAlipay"
        color: "#1677FF"
        text: L10n.texts.paymentAlipay
        glyph: "account_balance_wallet"
        method: "alipay"
    }

    PayButton {
        objectName: "payWechat"
        color: "#07C160"
        text: L10n.texts.paymentWechat
        glyph: "chat"
        method: "wxpay"
    }
}
