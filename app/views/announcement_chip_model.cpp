/*
 * Presents one announcement from a provider's list and advances through the list on a timer.
 * started subscribes to the list and to the application lifecycle; changes of list, lifecycle and
 * visibility all lead to syncRotation, which starts or drops the timer. The existence of the timer
 * object is itself the rotating state.
 */
#include "views/announcement_chip_model.h"

#include "providers/announcement_providers.h"
#include "providers/timing_providers.h"
#include "state/provider_container.h"

namespace marvu {

AnnouncementChipModel::AnnouncementChipModel(QObject *parent) : ScreenViewModel(parent)
{
    connect(this, &ScreenViewModel::localizationChanged, this, &AnnouncementChipModel::changed);
    // m_lifecycle is set in started and syncRotation may dereference it, so earlier visibility
    // changes are ignored.
    connect(this, &ScreenViewModel::shownChanged, this, [this] {
        if (isStarted())
            syncRotation();
    });
}

void AnnouncementChipModel::started()
{
    // Must come before the subscription: fireImmediately asks for a first call of show, which
    // reaches syncRotation and needs the lifecycle.
    m_lifecycle = container().read(appLifecycleProvider);
    connect(m_lifecycle.get(), &AppLifecycle::stateChanged, this, &AnnouncementChipModel::syncRotation);
    m_subscription = container().listen(
        announcementsProvider, [this](const auto &, const AsyncValue<QList<Announcement>> &next) { show(next); },
        ListenStart::fireImmediately);
}

void AnnouncementChipModel::show(const AsyncValue<QList<Announcement>> &value)
{
    // A reload keeps the previous list, so the pill stays while it runs; an error carries none.
    m_announcements = value.valueOr({});
    syncRotation();
    emit changed();
}

void AnnouncementChipModel::syncRotation()
{
    const qsizetype count = m_announcements.size();
    // When a list shrinks from 4 entries to 2, index 3 goes back to 0, while index 1 is kept.
    if (m_shownIndex >= count)
        m_shownIndex = 0;
    const bool rotates = count > 1 && shown() && m_lifecycle->state() == AppLifecycleState::resumed;
    // A timer already running is left alone, so a list update does not restart the current period.
    if (rotates && !m_rotationTimer)
        m_rotationTimer = container().read(timerSourceProvider)->startPeriodic(rotationPeriod, [this] { rotate(); });
    else if (!rotates)
        m_rotationTimer.reset();
}

void AnnouncementChipModel::rotate()
{
    if (m_announcements.size() <= 1)
        return;
    // Wraps around: three entries give 0, 1, 2, then 0 again.
    m_shownIndex = int((m_shownIndex + 1) % m_announcements.size());
    emit changed();
}

const Announcement *AnnouncementChipModel::shownAnnouncement() const
{
    if (m_announcements.isEmpty())
        return nullptr;
    return &m_announcements.at(m_shownIndex % m_announcements.size());
}

QString AnnouncementChipModel::title() const
{
    const Announcement *announcement = shownAnnouncement();
    return announcement ? announcement->title(languageCode()) : QString();
}

QString AnnouncementChipModel::shownId() const
{
    const Announcement *announcement = shownAnnouncement();
    return announcement ? announcement->id : QString();
}

}  // namespace marvu
