/*
 * Renders the invite card, shares it as a PNG and decodes the QR code back out of the written
 * file. The card is created from inline QML, given its link from C++ and put in an exposed window;
 * the sheet model then saves it and passes the path to a recording share sheet, where the test
 * picks it up. The UTF-8 macro has to stand before the ZXing header, because it decides which
 * string type the decoded text has.
 */
#define ZX_USE_UTF8
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/ui/held_dialog_presenter.h"
#include "fixtures/ui/recording_share_sheet.h"
#include "main/app_root_view.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "screens/referral/share_qr_sheet_model.h"
#include "state/provider_container.h"
#include "support/run_task.h"

#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <ReadBarcode.h>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

// The invite card in a real window: Share writes its image at three times its size into the
// private folder and hands that file to the share sheet; a phone reads the download link from it.
TEST(InviteCard, SharesA900PixelPngWhoseCodeReadsAsTheDownloadLink)
{
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    // Set before anything asks for the cache folder, so the image lands in the temporary
    // directory, which is deleted with its contents when the test ends.
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const QString link = QStringLiteral("https://example.org/marvu/download?src=invite&lang=zh");

    ProviderContainer scope({preferencesStoreProvider.overrideWithValue(std::make_shared<InMemoryPreferencesStore>()),
                             systemLanguageProvider.overrideWithValue(QStringLiteral("zh"))});
    useAppControlsStyle();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"qml(
        import QtQuick
        import Marvu
        ReferralQrCard {
            code: "K7M2QX"
            title: "下载 KestavonVPN"
            caption: "注册填写邀请码 K7M2QX 额外领 VIP"
            warning: "建议在浏览器扫描（微信可能拦截）"
        })qml", QUrl(QStringLiteral("qrc:/invite_card_test.qml")));
    // The pointer owns the card. setParentItem further down sets only the visual parent, not the
    // owner.
    std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(card) << component.errorString().toStdString();
    card->setProperty("qrData", link);
    QQuickWindow window;
    window.resize(360, 640);
    card->setParentItem(window.contentItem());
    window.show();
    // The card is drawn by the window's scene graph, so the window has to be on screen before its
    // image is taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    FakeNavigator navigator;
    HeldDialogPresenter dialogs;
    FakeSnackbarHost snackbar;
    RecordingShareSheet shares;
    ShareQrSheetModel sheet;
    sheet.start({&scope, &navigator, &dialogs, &snackbar, nullptr, &shares});
    runTask(sheet.shareCard(card.get()), std::chrono::seconds(20));
    ASSERT_EQ(shares.shares.size(), 1);
    const QString path = shares.shares.first().path;
    EXPECT_TRUE(path.startsWith(cache.path())) << path.toStdString();
    EXPECT_TRUE(path.endsWith("/share/marvu_invite.png")) << path.toStdString();
    // Only the owner may have access: one read or write bit for group or others fails the check.
    EXPECT_FALSE(QFile::permissions(path).testAnyFlags(QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                      | QFileDevice::ReadOther | QFileDevice::WriteOther));

    // One byte of grey per pixel is what the Lum format below expects. QImage may pad its rows,
    // hence the explicit bytesPerLine.
    const QImage image = QImage(path).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 900);
    const ZXing::Result read = ZXing::ReadBarcode(
        ZXing::ImageView(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum, int(image.bytesPerLine())),
        ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(QString::fromStdString(read.text()), link);
    // H is the highest of the four QR error correction levels.
    EXPECT_EQ(read.ecLevel(), "H");
}

}  // namespace
