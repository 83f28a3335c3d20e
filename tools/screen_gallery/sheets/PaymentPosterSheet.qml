import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "PaymentQrPoster · Chip"

    RowLayout {
        spacing: 8

        Chip { text: L10n.texts.plansMostPopular; textColor: AppThemeX.palette.vipColor }
        Chip { text: L10n.texts.plansCurrentPlan; textColor: AppThemeX.palette.success }
        Chip { text: L10n.texts.recordsStatusPending; textColor: AppThemeX.palette.warning }
        Chip { text: L10n.texts.recordsStatusFailed; textColor: AppThemeX.palette.danger }
    }

    PaymentQrPoster {
        Layout.alignment: Qt.AlignHCenter
        payUrl: "http://127.0.0.1:8080/demo/pay/demo-order-17"
        methodLabel: L10n.texts.paymentAlipay
        accentColor: "#1677FF"
        amountLabel: "¥45"
        planName: "SVIP 月卡"
        outTradeNo: "MV202600000017"
        scanHint: L10n.texts.checkoutScanAlipay
        size: 220
    }

    Item { Layout.fillHeight: true }
}
