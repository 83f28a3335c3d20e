// From a press on Share to the invite card's PNG on disk: the card rendered at three times its
// size, encoded and written into the private folder, then handed to a share sheet that returns at
// once. Run under xvfb-run (or QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software).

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

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace marvu;

// Everything before the loop is untimed: the scope, the QML card and the fakes are built once, and
// one model serves all the iterations.
void shareToPng(benchmark::State &state)
{
    QTemporaryDir cache;
    // Qt resolves the cache location from this variable, so it is set before anything asks for it;
    // the folder is deleted when the function returns.
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    ProviderContainer scope({preferencesStoreProvider.overrideWithValue(std::make_shared<InMemoryPreferencesStore>()),
                             systemLanguageProvider.overrideWithValue(QStringLiteral("en"))});
    registerAppQmlTypes();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"qml(
        import QtQuick
        import Marvu
        ReferralQrCard {
            qrData: "https://example.org/marvu/download"
            code: "K7M2QX"
            title: "Download MARVU"
            caption: "Sign up with invite code K7M2QX for extra VIP"
            warning: "Scan in your browser (WeChat may block it)"
        })qml", QUrl(QStringLiteral("qrc:/invite_card_bench.qml")));
    std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem *>(component.create()));
    if (!card) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    QQuickWindow window;
    window.resize(360, 640);
    // This sets the visual parent only. The unique_ptr still owns the card, and since it was
    // declared before the window, the window goes first on return.
    card->setParentItem(window.contentItem());
    window.show();

    FakeNavigator navigator;
    HeldDialogPresenter dialogs;
    FakeSnackbarHost snackbar;
    RecordingShareSheet shares;
    ShareQrSheetModel sheet;
    sheet.start({&scope, &navigator, &dialogs, &snackbar, nullptr, &shares});
    for (auto _ : state) {
        // The count of recorded shares is taken before the press because shares accumulate across
        // iterations. An iteration ends once the count has moved and the model is no longer busy,
        // so the next press starts from an idle sheet. The event loop is turned here, in slices of
        // at most 5 ms, because no exec() runs to deliver asynchronous results.
        const qsizetype before = shares.shares.size();
        sheet.share(card.get());
        while (shares.shares.size() == before || sheet.busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.SetLabel(std::to_string(shares.shares.size()) + " shares");
}
BENCHMARK(shareToPng)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char **argv)
{
    // The application object has to exist before the benchmark creates its window and QML items,
    // and it takes Qt's own arguments out of argv before the benchmark library reads the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
