/*
 * Reports connection kinds from Qt's network information, with an optional uplink reader as a
 * second trigger. Qt's change signals and a new uplink key both end in notify with freshly read
 * kinds; the key itself is not passed on. listenersChanged starts and stops the poll timer, whose
 * presence also tells pollUplink whether anyone still listens.
 */
#include "services/qt_connectivity_source.h"

#include "utils/spawn_detached.h"
#include "utils/timer_source.h"

#include <QNetworkInformation>
#include <QPointer>

namespace marvu {
namespace {

QNetworkInformation *networkInformation()
{
    // The backend is loaded on first use. The instance stays null when none offers reachability,
    // so callers must test it.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    return QNetworkInformation::instance();
}

QString kindOf(QNetworkInformation::TransportMedium medium)
{
    switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return QStringLiteral("ethernet");
    case QNetworkInformation::TransportMedium::WiFi:
        return QStringLiteral("wifi");
    case QNetworkInformation::TransportMedium::Cellular:
        return QStringLiteral("mobile");
    case QNetworkInformation::TransportMedium::Bluetooth:
        return QStringLiteral("bluetooth");
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return QStringLiteral("other");
}

}  // namespace

QtConnectivitySource::QtConnectivitySource(UplinkKeyReader uplinkKey, std::shared_ptr<TimerSource> timers)
    : m_uplinkKey(std::move(uplinkKey)), m_timers(std::move(timers))
{
    if (QNetworkInformation *information = networkInformation()) {
        const auto changed = [this] { notify(currentKinds()); };
        connect(information, &QNetworkInformation::reachabilityChanged, this, changed);
        connect(information, &QNetworkInformation::transportMediumChanged, this, changed);
    }
}

QtConnectivitySource::~QtConnectivitySource() = default;

void QtConnectivitySource::listenersChanged()
{
    if (!m_uplinkKey)
        return;
    if (!hasListeners()) {
        m_poll.reset();
        // Forgetting the key makes the first reading for the next listeners count as new. While
        // the timer runs, a further listener neither restarts it nor clears the key.
        m_lastUplinkKey.reset();
    } else if (!m_poll) {
        m_poll = m_timers->startPeriodic(uplinkPollInterval, [this] { spawnDetached(pollUplink()); });
    }
}

QStringList QtConnectivitySource::currentKinds() const
{
    QNetworkInformation *information = QNetworkInformation::instance();
    // An empty list means nothing is known, unlike "none", which means Qt reports a disconnection.
    if (!information)
        return {};
    if (information->reachability() == QNetworkInformation::Reachability::Disconnected)
        return {QStringLiteral("none")};
    QStringList kinds{kindOf(information->transportMedium())};
    // Only an unrecognised medium is taken for mobile when metered; a metered Wi-Fi stays "wifi".
    if (information->isMetered() && kinds.first() == QLatin1String("other"))
        kinds = {QStringLiteral("mobile")};
    return kinds;
}

QCoro::Task<void> QtConnectivitySource::pollUplink()
{
    // A reading slower than the poll interval makes later ticks return here instead of starting a
    // second one.
    if (m_polling)
        co_return;
    m_polling = true;
    // The source may be destroyed while the reader is awaited, so no member is touched afterwards
    // until this pointer has been tested.
    QPointer<QtConnectivitySource> self(this);
    std::optional<QString> key;
    try {
        key = co_await m_uplinkKey();
    } catch (...) {
        // A failed reading counts as no key: the last one is kept, nothing is reported and the
        // next tick tries again.
        key.reset();
    }
    if (!self)
        co_return;
    m_polling = false;
    // Nobody listens any more: the reading would only outlive them as a stale baseline.
    if (!m_poll || !key || key == m_lastUplinkKey)
        co_return;
    // The first reading is reported too: the uplink may have moved between a listener's own
    // reading and this one, and only the listener knows which uplink it started from.
    m_lastUplinkKey = key;
    notify(currentKinds());
}

}  // namespace marvu
