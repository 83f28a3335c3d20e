/*
 * Tracks the desktop's dark preference over the session bus. The constructor subscribes to changes
 * and sends one asynchronous read; the reply and later signals both pass through unwrapColorScheme
 * into setColorScheme, which emits changed() when the answer flips. Until a reply arrives, the
 * preference is light.
 */
#include "linux/portal_system_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace marvu {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
constexpr uint preferDark = 1;
constexpr int readTimeoutMs = 2000;

// The portal wraps the value in one more variant than its signature says.
uint unwrapColorScheme(QVariant value)
{
    // Unwraps to any depth, so a value wrapped once or twice gives the same number; one that
    // doesn't convert becomes 0, which counts as light.
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.toUInt();
}

}  // namespace

PortalSystemAppearance::PortalSystemAppearance()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the read is sent, so a change made while the read is pending is not
    // missed. The slot is matched by its text, which must follow the declaration.
    bus.connect(service, path, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));

    auto read = QDBusMessage::createMethodCall(service, path, settingsInterface, QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    // Parented to this object, so a pending call is dropped if the object is destroyed first.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, readTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QVariant> reply = *call;
        // An error, such as no portal or a timeout, leaves the current value in place.
        if (!reply.isError())
            setColorScheme(unwrapColorScheme(reply.value()));
        call->deleteLater();
    });
}

void PortalSystemAppearance::onSettingChanged(const QString &group, const QString &key,
                                              const QDBusVariant &value)
{
    // The signal reports other portal settings as well.
    if (group == appearanceGroup && key == colorSchemeKey)
        setColorScheme(unwrapColorScheme(value.variant()));
}

void PortalSystemAppearance::setColorScheme(uint value)
{
    // Just 1 means dark, so a move from 0 to 2 emits nothing.
    const bool dark = value == preferDark;
    if (dark == m_prefersDark)
        return;
    m_prefersDark = dark;
    emit changed();
}

std::unique_ptr<SystemAppearance> createSystemAppearance()
{
    return std::make_unique<PortalSystemAppearance>();
}

}  // namespace marvu
