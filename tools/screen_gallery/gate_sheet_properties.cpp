/*
 * Builds the live objects that a few sheets need as properties, chosen by sheet name: a
 * device-choice model for two sheets and a filled snackbar host for one. Texts come from the
 * language asked for, and device times are counted back from the current clock, so their ages stay
 * the same whenever the gallery runs. Each object is returned in a map under the property name its
 * sheet receives.
 */
#include "gate_sheet_properties.h"

#include "l10n/app_localizations.h"
#include "screens/device_conflict/device_conflict_model.h"
#include "views/qml_snackbar_host.h"

#include <chrono>

namespace marvu {
namespace {

// `ago` is how long before now the device was last seen, so hours(24 * 12) means twelve days.
// Without `masked` the address field is left unset.
Device device(const char *id, const char *label, const char *model, std::chrono::hours ago, bool masked = true)
{
    Device entry;
    entry.id = QString::fromLatin1(id);
    entry.label = QString::fromUtf8(label);
    entry.model = QString::fromUtf8(model);
    entry.lastSeenAt = IsoTime::utc(Clock::current().now() - ago);
    if (masked)
        entry.lastSeenIpMasked = QStringLiteral("203.0.*.*");
    return entry;
}

}  // namespace

QVariantMap gateSheetProperties(const QString &sheet, bool chinese, QObject *owner)
{
    using namespace std::chrono;
    const std::unique_ptr<AppLocalizations> texts = lookupAppLocalizations(chinese ? QStringLiteral("zh") : QStringLiteral("en"));
    if (sheet == QLatin1String("device_conflict_free")) {
        auto *model = new DeviceConflictModel({device("d1", "Old laptop", "Windows 10 Home", hours(50))}, 1,
                                              QStringLiteral("free"), *texts, Clock::current().now(), owner);
        return {{QStringLiteral("model"), QVariant::fromValue(model)}};
    }
    if (sheet == QLatin1String("device_conflict_vip")) {
        auto *model = new DeviceConflictModel({device("d1", "Office PC", "Windows 11 Pro", hours(3)),
                                               device("d2", "Home laptop", "Windows 10 Home", hours(30)),
                                               device("d3", "Living room", "Living room", hours(24 * 12)),
                                               device("d4", "<b>Old</b> desktop", "Windows 10 Pro", hours(24 * 45)),
                                               device("d5", "Chrome on a Mac", "Chrome", hours(0), false)},
                                              3, QStringLiteral("vip"), *texts, Clock::current().now(), owner);
        // Two of the five devices are ticked in advance, d4 before d2, so the order of ticking
        // differs from the order of the list.
        model->setChecked(QStringLiteral("d4"), true);
        model->setChecked(QStringLiteral("d2"), true);
        return {{QStringLiteral("model"), QVariant::fromValue(model)}};
    }
    if (sheet == QLatin1String("quota_nudge")) {
        auto *host = new QmlSnackbarHost(owner);
        SnackMessage nudge = SnackMessage::plain(texts->text("gateNudgeText"));
        nudge.actionLabel = texts->text("gateViewMembership");
        nudge.displayMs = 5000;
        // A callback that does nothing, as the sample has no membership page to open.
        nudge.action = [] {};
        host->show(nudge);
        return {{QStringLiteral("host"), QVariant::fromValue(host)}};
    }
    return {};
}

}  // namespace marvu
