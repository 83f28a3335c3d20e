import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

// The checkout in the phase its plan leads to: creating, failed, or the cashier waiting for payment.
SheetPage {
    id: sheet

    property string planCode
    property string method
    property real amountCents
    property string phase

    title: "CheckoutScreen · " + phase + " · " + method
    settled: checkout.viewModel.phase === phase

    CheckoutScreen {
        id: checkout

        Layout.fillWidth: true
        Layout.fillHeight: true
        planCode: sheet.planCode
        method: sheet.method
        amountCents: sheet.amountCents
    }
}
