#pragma once

#include "models/announcement.h"
#include "services/app_lifecycle.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "utils/timer_source.h"
#include "views/screen_view_model.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace marvu {

// The home bar's announcement pill: the title of one announcement, moving on to the next every 5 s
// while there are two or more, the pill is shown and its window is the active one (each turn draws
// frames, which nobody sees behind another window). It also takes up the list present when it starts.
class AnnouncementChipModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasAnnouncement READ hasAnnouncement NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString shownId READ shownId NOTIFY changed)
    Q_PROPERTY(int shownIndex READ shownIndex NOTIFY changed)
    Q_PROPERTY(bool rotating READ rotating NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds rotationPeriod{5000};

    explicit AnnouncementChipModel(QObject *parent = nullptr);

    bool hasAnnouncement() const { return !m_announcements.isEmpty(); }
    QString title() const;
    QString shownId() const;
    int shownIndex() const { return m_shownIndex; }
    bool rotating() const { return m_rotationTimer != nullptr; }

    Q_INVOKABLE void tap() { emit tapped(); }

signals:
    void changed();
    void tapped();

protected:
    void started() override;

private:
    void show(const AsyncValue<QList<Announcement>> &value);
    void syncRotation();
    void rotate();
    const Announcement *shownAnnouncement() const;

    QList<Announcement> m_announcements;
    int m_shownIndex = 0;
    std::unique_ptr<Timer> m_rotationTimer;
    std::shared_ptr<AppLifecycle> m_lifecycle;
    ProviderSubscription m_subscription;
};

}  // namespace marvu
