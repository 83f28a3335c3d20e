/*
 * Renders each sheet once per language and theme and saves what the window shows. For each picture
 * the sample state is set first, then the sheet is created with its properties, then the event
 * loop runs until the window reports it settled, and only then is the picture taken and the sheet
 * cleared. Language, theme and sample state are shared by the whole engine and root scope, so
 * sheets are drawn strictly one after another.
 */
#include "gallery_renderer.h"

#include "gallery_checkout.h"
#include "gallery_connection.h"
#include "gallery_scope.h"
#include "gallery_sheet.h"
#include "gate_sheet_properties.h"
#include "l10n/l10n.h"
#include "providers/locale_notifier.h"
#include "state/provider_container.h"
#include "state/root_scope.h"
#include "theme/app_theme.h"
#include "theme/app_theme_x.h"
#include "views/qml_snackbar_host.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace marvu {

namespace {

constexpr int settleTimeoutMs = 5000;
// The wait checks its conditions after each step, so a sheet takes at least about 50 ms and at
// most about 5000 ms.
constexpr int settleStepMs = 50;

// A popup is shown from its first frame but reaches its look only when its entrance transition ends;
// the picture could otherwise catch it half faded in.
bool aPopupIsEntering(const QObject &root)
{
    // The search is recursive through the QObject tree. Popups are recognised by class name
    // because QQuickPopup is not a public Qt type; "visible" without "opened" means the entrance
    // is still running.
    const QList<QObject *> objects = root.findChildren<QObject *>();
    return std::any_of(objects.begin(), objects.end(), [](const QObject *object) {
        return object->inherits("QQuickPopup") && object->property("visible").toBool()
            && !object->property("opened").toBool();
    });
}

// Sample data for sheets that need C++ objects.
QVariantMap sampleObjects(const QString &sheet, bool chinese, QObject *owner)
{
    // The first source with a non-empty map wins, so a sheet's name should be known to only one of
    // them. An unknown name ends with an empty map.
    if (QVariantMap sample = gateSheetProperties(sheet, chinese, owner); !sample.isEmpty())
        return sample;
    if (QVariantMap sample = checkoutSheetProperties(sheet); !sample.isEmpty())
        return sample;
    if (sheet != QLatin1String("snackbar"))
        return {};
    // The owner is the host's parent and deletes it, so the returned map's pointer is valid only
    // as long as the owner lives.
    auto *host = new QmlSnackbarHost(owner);
    SnackMessage message = SnackMessage::plain(chinese ? QStringLiteral("流量即将用完，升级套餐以继续使用。")
                                                       : QStringLiteral("Your data is almost used up. Upgrade to keep going."));
    message.actionLabel = chinese ? QStringLiteral("升级") : QStringLiteral("Upgrade");
    message.action = [] {};
    host->show(message);
    return {{QStringLiteral("host"), QVariant::fromValue(host)}};
}

// The sheet's own values, with the sample objects it needs.
QVariantMap sheetProperties(const GallerySheet &sheet, bool chinese, QObject *owner)
{
    QVariantMap properties = sheet.properties;
    // On equal keys the sample objects replace the sheet's own values.
    properties.insert(sampleObjects(sheet.name, chinese, owner));
    return properties;
}

}  // namespace

GalleryRenderer::GalleryRenderer(QQmlApplicationEngine &engine, QQuickWindow &window)
    : m_engine(engine), m_window(window)
{
}

QStringList GalleryRenderer::renderAll(const QDir &folder)
{
    QStringList written;
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh")}) {
        // The translations and the scope's locale are separate states, and both must change, or
        // texts from QML and from view models could differ in language.
        L10n::of(&m_engine)->setLanguage(language);
        // The screens' view models follow the scope's locale.
        RootScope::current().notifier(localeProvider).setLocale(language);
        for (const bool dark : {false, true}) {
            AppThemeX::of(&m_engine)->apply(dark ? buildDarkTheme() : buildLightTheme());
            for (const auto &sheet : gallerySheets()) {
                // Declared inside the loop so that it outlives clearSheet below: the sheet is told
                // to go before its sample objects are deleted.
                QObject owner;
                const QVariantMap properties = sheetProperties(sheet, language == QLatin1String("zh"), &owner);
                // Both calls come before showSheet so that the page is created over the right
                // state instead of changing after its first frame.
                showConnectionSample(sheet.name);
                showReferralSample(sheet.name);
                QMetaObject::invokeMethod(&m_window, "showSheet",
                                          Q_ARG(QVariant, sheet.page), Q_ARG(QVariant, properties));
                waitUntilSettled();
                // A sheet that fails to load stops the whole run with its name in the message; the
                // pictures already saved stay on disk.
                if (m_window.property("sheetFailed").toBool())
                    throw std::runtime_error("screen_gallery: sheet " + sheet.name.toStdString() + " did not load");
                const QString path = folder.filePath(QStringLiteral("%1-%2-%3.png")
                                                         .arg(sheet.name, language,
                                                              dark ? QStringLiteral("dark") : QStringLiteral("light")));
                // save reports failure by its result and does not create folders, so the target
                // folder must exist beforehand.
                if (!m_window.grabWindow().save(path))
                    throw std::runtime_error("screen_gallery: cannot write " + path.toStdString());
                written.append(path);
                QMetaObject::invokeMethod(&m_window, "clearSheet");
            }
        }
    }
    return written;
}

void GalleryRenderer::waitUntilSettled()
{
    const QDeadlineTimer deadline(settleTimeoutMs);
    // The loop body runs first, so events are handled at least once before "sheetSettled" is
    // trusted. A failed sheet ends the wait early. Passing the deadline is not an error here: the
    // method returns and the picture is taken as the window stands.
    do {
        QEventLoop loop;
        QTimer::singleShot(settleStepMs, &loop, &QEventLoop::quit);
        loop.exec();
    } while (!m_window.property("sheetFailed").toBool() && !deadline.hasExpired()
             && (!m_window.property("sheetSettled").toBool() || aPopupIsEntering(m_window)));
}

}  // namespace marvu
