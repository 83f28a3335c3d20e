/*
 * Runs a purchase end to end: the checkout screen model creates the order, the QR code is painted
 * and decoded again, a second HTTP client pays at the decoded address, and the checkout's next
 * poll finds the payment. HTTP runs in real time through the event loop, while the client's timers
 * run on a virtual clock that the test moves by hand. The macro has to come before the ZXing
 * header, so that a result's text is a UTF-8 std::string as scanned() expects.
 */
#define ZX_USE_UTF8
#include "fixtures/demo_backend/demo_backend_process.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/ui/held_dialog_presenter.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/timing_providers.h"
#include "screens/checkout/checkout_screen_model.h"
#include "services/auth_service.h"
#include "services/device_identity_service.h"
#include "services/mirror_service.h"
#include "services/qt_http_client.h"
#include "services/system_device_info_source.h"
#include "state/provider_container.h"
#include "support/run_task.h"
#include "utils/build_config.h"
#include "views/qr_code.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <ReadBarcode.h>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// The text a phone would read from the checkout's QR code, painted as the poster paints it.
QString scanned(const QString &payUrl)
{
    QrCode code;
    code.setSize(QSizeF(220, 220));
    code.setText(payUrl);
    // One byte of brightness per pixel, the layout that ZXing's Lum format reads.
    QImage image(220, 220, QImage::Format_Grayscale8);
    QPainter painter(&image);
    code.paint(&painter);
    // Painting has to be finished before the image's bytes are read.
    painter.end();
    // The row length is passed explicitly because QImage pads rows to a multiple of four bytes. At
    // 220 pixels no padding is needed, but another width could skew the picture without it.
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(image.constBits(), 220, 220, ZXing::ImageFormat::Lum, int(image.bytesPerLine())));
    return QString::fromStdString(result.text());
}

// Signs in as "demo" on the demo backend, buys VIP for 30 days, pays through the link in the QR
// code as a phone's payment app would, and waits for the checkout to notice.
TEST(DemoCheckout, PayingTheLinkInTheQrCodeUpgradesTheAccountAtTheNextPoll)
{
    DemoBackendProcess backend{QStringLiteral(MARVU_DEMO_BACKEND)};
    backend.start(5000);
    const QString base = backend.clientEnvironment().value(QStringLiteral("MARVU_API_BASE"));
    BuildConfig config = BuildConfig::builtIn();
    config.defaultBaseUrl = base;
    config.builtInMirrorBases = {};
    BuildConfig::override(config);

    const auto store = std::make_shared<InMemorySecureStore>();
    // Built with no mirror service, so the client has just the configured base address to work
    // with.
    const auto auth = std::make_shared<AuthService>(
        store, std::make_shared<DeviceIdentityService>(store, std::make_shared<SystemDeviceInfoSource>()), nullptr,
        std::make_shared<QtHttpClient>());
    // Kept outside the container so that the test can move the same clock the client's timers use.
    const auto timers = std::make_shared<fake::VirtualTimerSource>();
    {
        ProviderContainer scope({authServiceProvider.overrideWithValue(auth),
                                 secureStoreProvider.overrideWithValue(store),
                                 preferencesStoreProvider.overrideWithValue(std::make_shared<InMemoryPreferencesStore>()),
                                 systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
                                 timerSourceProvider.overrideWithValue(timers),
                                 appLifecycleProvider.overrideWithValue(std::make_shared<fake::FakeAppLifecycle>())});
        const ProviderSubscription signIn = scope.listen(authProvider, [](const auto &, const AuthState &) {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return scope.read(authProvider).status() != AuthStatus::unknown; }, 5000));
        ASSERT_TRUE(runTask(scope.notifier(authProvider).login("demo", "demo-pass")));
        // The starting role, without which "vip" further down would not prove an upgrade.
        ASSERT_EQ(scope.read(authProvider).user()->role, "free");

        FakeNavigator navigator;
        HeldDialogPresenter dialogs;
        FakeSnackbarHost snackbar;
        CheckoutScreenModel checkout;
        checkout.setArguments("vip_30", "alipay", 2500);
        // The context holds plain pointers. The container and the three fakes are declared before
        // the screen model, so they outlive it.
        checkout.start({&scope, &navigator, &dialogs, &snackbar});
        ASSERT_TRUE(QTest::qWaitFor([&] { return checkout.phase() == "payment"; }, 5000)) << checkout.errorText().toStdString();

        const QString link = scanned(checkout.payUrl());
        // Compared before the link is used, so a code that cannot be read stops the test here and
        // not at the payment.
        ASSERT_EQ(link, checkout.payUrl());
        // The payment page lies beside the API and not below it: the last seven characters of the
        // base are cut off before the path is added. A base with another ending needs another
        // count.
        EXPECT_TRUE(link.startsWith(base.chopped(7) + "/demo/pay/")) << link.toStdString();
        // A client of its own, sharing neither session nor store with the app, as a phone would
        // be.
        QtHttpClient phone;
        HttpRequest pay;
        pay.url = QUrl(link);
        EXPECT_EQ(runTask(phone.send(pay)).status, 200);

        // The payment is already complete, so the poll released by these three virtual seconds can
        // find it. The wait that follows is in real time, for the poll's HTTP answer.
        timers->advance(3000ms);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.requests.size() == 1; }, 5000));
        EXPECT_EQ(dialogs.requests.first().properties.value("tierLabel"), "VIP");
        EXPECT_EQ(dialogs.requests.first().properties.value("rebateText"), "+25 credits earned — redeemable for VIP time");
        // The dialog is still open here, so the account has to be upgraded before the user closes
        // it.
        EXPECT_EQ(scope.read(authProvider).user()->role, "vip");
        EXPECT_TRUE(scope.read(authProvider).user()->isPaid());
        dialogs.closeNext();
        // The screen is removed once, and only after the dialog has been closed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return navigator.removals == QList<const QObject *>{&checkout}; }, 5000));
    }
    BuildConfig::reset();
}

}  // namespace
